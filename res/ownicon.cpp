#include "res/ownicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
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
        // Named as PNG: the reader would otherwise load every image plugin to ask each about the file.
        QImageReader reader(QStringLiteral(":/icons/%1-%2.png").arg(m_name).arg(*source), "png");
        reader.setAutoDetectImageFormat(false);
        pixmap = QPixmap::fromImageReader(&reader);
        if (pixmap.isNull())
            return {};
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
