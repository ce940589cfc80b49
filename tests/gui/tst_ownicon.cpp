/*
 * Tests that the program's icons, meaning OwnIcon drawings, the folder, drive and file shell icons
 * and each command's own icon, really draw something. It also checks that pixmaps come out at the
 * expected physical size for a given density, that painting on a double-density surface gives the
 * sharp larger drawing, and that the disabled state looks different. The theme test builds
 * throwaway icon themes in a temporary folder and points Qt's global theme search path and name at
 * them. It puts both settings back afterwards so later tests see the originals. ShowsSomething is
 * the shared check that an image is not blank.
 */
#include "res/commands.h"
#include "res/ownicon.h"
#include "views/shellicons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An icon theme folder holding one 16-pixel image; false when any part could not be written.
bool WriteTheme(const QString& root, const QString& theme, const QString& icon)
{
    const QString dir = root + QLatin1Char('/') + theme;
    // The 16x16/places folder must match the Directories entry written into index.theme, or
    // lookups in this theme will not reach the image.
    if (!QDir().mkpath(dir + QStringLiteral("/16x16/places")))
        return false;
    QFile index(dir + QStringLiteral("/index.theme"));
    if (!index.open(QIODevice::WriteOnly))
        return false;
    index.write("[Icon Theme]\nName=" + theme.toUtf8()
                + "\nDirectories=16x16/places\n\n[16x16/places]\nSize=16\nType=Fixed\n");
    // Flushing turns a failed write into a false return here, before the image is written.
    if (!index.flush())
        return false;
    QImage image(16, 16, QImage::Format_ARGB32);
    // Solid opaque red, so ShowsSomething finds visible pixels in whatever comes from this theme.
    image.fill(Qt::red);
    return image.save(dir + QStringLiteral("/16x16/places/") + icon + QStringLiteral(".png"));
}

// True as soon as any pixel has non-zero alpha, so a fully transparent or zero-sized image counts
// as empty.
bool ShowsSomething(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}
}

class TestOwnIcon : public QObject {
    Q_OBJECT
private slots:
    // A misspelt name or a drawing the build left out would show an empty space.
    void everyIconTheProgramShowsIsDrawn()
    {
        QList<QPair<QString, QIcon>> icons = {{QStringLiteral("vextrane"), OwnIcon(QStringLiteral("vextrane"))},
                                              {QStringLiteral("folder"), FolderIcon()},
                                              {QStringLiteral("drive"), DriveIcon()},
                                              {QStringLiteral("file"), FileIcon()}};
        // Only commands with an ownIcon are checked, listed under their symbol so a failure names
        // the command.
        for (const CommandInfo& command : Commands())
            if (command.ownIcon)
                icons.append({QLatin1String(command.symbol), OwnIcon(QLatin1String(command.ownIcon))});
        // Every icon is checked at 16 and 32; a failure message reads like "folder at 32".
        for (const auto& [name, icon] : icons)
            for (int size : {16, 32})
                QVERIFY2(ShowsSomething(icon.pixmap(size).toImage()), qPrintable(QStringLiteral("%1 at %2").arg(name).arg(size)));
    }

    void pixmapSizes_data()
    {
        // asked is the logical size, ratio the device pixel ratio and pixels the expected physical
        // width; for example, 24 at 1.5 gives 36.
        QTest::addColumn<int>("asked");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("pixels");
        QTest::newRow("a drawn size") << 16 << 1.0 << 16;
        QTest::newRow("between drawn sizes") << 20 << 1.0 << 20;
        QTest::newRow("double density") << 32 << 2.0 << 64;
        QTest::newRow("fractional density") << 24 << 1.5 << 36;
        // Above the largest drawing the pixmap stops at 128 pixels instead of scaling up to 300.
        QTest::newRow("larger than any drawing") << 300 << 1.0 << 128;
    }
    void pixmapSizes()
    {
        QFETCH(int, asked);
        QFETCH(qreal, ratio);
        QFETCH(int, pixels);
        const QPixmap pixmap = OwnIcon(QStringLiteral("start")).pixmap(QSize(asked, asked), ratio);
        QCOMPARE(pixmap.size(), QSize(pixels, pixels));
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QVERIFY(ShowsSomething(pixmap.toImage()));
    }

    // Painted on a double-density surface, the icon is the sharp drawing of twice the size.
    void paintsAtTheSurfacesDensity()
    {
        const QIcon icon = OwnIcon(QStringLiteral("start"));
        // 64 physical pixels at ratio 2 make a 32-unit logical surface, so the 32-unit paint
        // rectangle covers all of it.
        QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
        surface.setDevicePixelRatio(2);
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        icon.paint(&painter, QRect(0, 0, 32, 32));
        painter.end();
        // With the ratio reset, the surface is compared purely as a plain 64-pixel image.
        surface.setDevicePixelRatio(1);
        // Converted to the surface's format so that both sides are compared in the same format.
        const QImage drawing = icon.pixmap(64).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(surface, drawing);
    }

    // The desktop's chosen theme is asked first; the shared base theme every desktop has is not a
    // chosen look, and no theme at all leaves our own.
    void themeIcons_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromTheme");
        QTest::newRow("chosen theme that has it") << QStringLiteral("chosen") << QStringLiteral("folder") << true;
        QTest::newRow("chosen theme without it") << QStringLiteral("chosen") << QStringLiteral("go-up") << false;
        QTest::newRow("base theme only") << QStringLiteral("hicolor") << QStringLiteral("folder") << false;
        QTest::newRow("no theme") << QString() << QStringLiteral("folder") << false;
    }
    void themeIcons()
    {
        QFETCH(QString, theme);
        QFETCH(QString, name);
        QFETCH(bool, fromTheme);
        QTemporaryDir themes;
        // Both themes hold only "folder", so "go-up" is missing from the chosen theme.
        QVERIFY(WriteTheme(themes.path(), QStringLiteral("hicolor"), QStringLiteral("folder")));
        QVERIFY(WriteTheme(themes.path(), QStringLiteral("chosen"), QStringLiteral("folder")));
        const QStringList searchPaths = QIcon::themeSearchPaths();
        const QString themeName = QIcon::themeName();
        // The guard restores Qt's global theme settings even when a QVERIFY or QCOMPARE returns
        // early.
        const auto restore = qScopeGuard([&] {
            QIcon::setThemeName(themeName);
            QIcon::setThemeSearchPaths(searchPaths);
        });
        // Only the temporary folder is searched, so themes installed on the machine cannot change
        // the outcome.
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(theme);
        const QIcon icon = ThemedIcon(name, QStringLiteral("folder"));
        // An empty name means the icon did not come from the theme, yet the next check still
        // requires it to draw.
        QCOMPARE(icon.name(), fromTheme ? name : QString());
        QVERIFY(ShowsSomething(icon.pixmap(16).toImage()));
    }

    void disabledLooksDifferent()
    {
        const QIcon icon = OwnIcon(QStringLiteral("start"));
        const QImage normal = icon.pixmap(32).toImage();
        const QImage disabled = icon.pixmap(32, QIcon::Disabled).toImage();
        // With equal sizes, the inequality that follows can only come from differing pixels.
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(disabled != normal);
    }
};

// QTEST_MAIN creates the QApplication that pixmaps and painting need.
QTEST_MAIN(TestOwnIcon)
#include "tst_ownicon.moc"
