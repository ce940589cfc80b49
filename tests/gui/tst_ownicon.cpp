#include "res/commands.h"
#include "res/ownicon.h"
#include "views/shellicons.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

namespace {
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
        for (const CommandInfo& command : Commands())
            if (command.ownIcon)
                icons.append({QLatin1String(command.symbol), OwnIcon(QLatin1String(command.ownIcon))});
        for (const auto& [name, icon] : icons)
            for (int size : {16, 32})
                QVERIFY2(ShowsSomething(icon.pixmap(size).toImage()), qPrintable(QStringLiteral("%1 at %2").arg(name).arg(size)));
    }

    void pixmapSizes_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("pixels");
        QTest::newRow("a drawn size") << 16 << 1.0 << 16;
        QTest::newRow("between drawn sizes") << 20 << 1.0 << 20;
        QTest::newRow("double density") << 32 << 2.0 << 64;
        QTest::newRow("fractional density") << 24 << 1.5 << 36;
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
        QImage surface(64, 64, QImage::Format_ARGB32_Premultiplied);
        surface.setDevicePixelRatio(2);
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        icon.paint(&painter, QRect(0, 0, 32, 32));
        painter.end();
        surface.setDevicePixelRatio(1);
        const QImage drawing = icon.pixmap(64).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(surface, drawing);
    }

    void disabledLooksDifferent()
    {
        const QIcon icon = OwnIcon(QStringLiteral("start"));
        const QImage normal = icon.pixmap(32).toImage();
        const QImage disabled = icon.pixmap(32, QIcon::Disabled).toImage();
        QCOMPARE(disabled.size(), normal.size());
        QVERIFY(disabled != normal);
    }
};

QTEST_MAIN(TestOwnIcon)
#include "tst_ownicon.moc"
