#include "res/ownicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <iterator>

// Outside any namespace: the resource's registration function is global.
static void RegisterIcons()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

constexpr int kSizes[] = {OWN_ICON_SIZES};

class RasterIconEngine final : public QIconEngine {
public:
    explicit RasterIconEngine(const QString& name) : m_name(name) {}

    QIconEngine* clone() const override { return new RasterIconEngine(m_name); }
    // The program's own image is installed in the icon theme under this name: a panel that
    // draws icons by name (a StatusNotifier host) finds it there. The others are ours only.
    QString iconName() override { return m_name == QLatin1String("vextrane") ? m_name : QString(); }
    QString key() const override { return QStringLiteral("VextraneRaster"); }
    bool isNull() override { return false; }

    // Square, and never larger than asked or than the largest drawing.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), *std::rbegin(kSizes)});
        return side > 0 ? QSize(side, side) : QSize();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int size : kSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize side = actualSize(size, mode, state);
        if (side.isEmpty())
            return {};
        const QString cacheKey = QStringLiteral("vextrane-icon/%1/%2/%3").arg(m_name).arg(side.width()).arg(int(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(cacheKey, &pixmap))
            return pixmap;
        // The smallest drawing that is large enough, scaled down when no size matches.
        const int* source = std::lower_bound(std::begin(kSizes), std::end(kSizes), side.width());
        const QResource drawing(QStringLiteral(":/icons/%1-%2.argb").arg(m_name).arg(*source));
        const QByteArray pixels = drawing.uncompressedData();
        if (pixels.size() != qsizetype(*source) * *source * 4)
            return {};
        // The image only borrows the bytes: the pixmap takes its own copy.
        pixmap = QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(pixels.constData()), *source, *source,
                                           QImage::Format_ARGB32_Premultiplied).copy());
        if (pixmap.size() != side)
            pixmap = pixmap.scaled(side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        QPixmapCache::insert(cacheKey, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatio();
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, image);
    }

private:
    const QString m_name;
};

}

QIcon OwnIcon(const QString& name)
{
    static const bool registered = (RegisterIcons(), true);
    Q_UNUSED(registered);
    return QIcon(new RasterIconEngine(name));
}

QIcon ThemedIcon(const QString& themeName, const QString& ownName)
{
    // Without a theme of the desktop's choosing there is only the shared base theme, which holds
    // other programs' images, not a matching set; asking it first loads every image plugin.
    const QIcon own = OwnIcon(ownName);
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        return own;
    return QIcon::fromTheme(themeName, own);
}
