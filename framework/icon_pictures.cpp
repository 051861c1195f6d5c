#include "framework/icon_pictures.h"

#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "framework/icon_handle.h"

namespace {

class ResourceIconEngine : public QIconEngine {
public:
    explicit ResourceIconEngine(const IconResource& icon) : m_icon(icon) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QPixmap::fromImage(IconPicture(m_icon, side)) : QPixmap();
    }

    // Drawn at the device's own pixels, so nothing scales the picture after it is made.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : qreal(1);
        // A 32 unit rectangle at ratio 1.5 needs 48 pixels; setting the ratio on the picture makes
        // it cover 32 units again.
        const int side =
            static_cast<int>(std::lround(std::min(rect.width(), rect.height()) * ratio));
        QPixmap picture = pixmap(QSize(side, side), mode, state);
        if (picture.isNull())
            return;
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), picture);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : kIconSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new ResourceIconEngine(m_icon); }

private:
    IconResource m_icon;
};

} // namespace

QImage IconPicture(const IconResource& icon, int pixels) {
    if (pixels <= 0 || icon.large.size <= 0 || icon.small.size <= 0)
        return QImage();
    // The small drawing has less detail: only below the large one's size does it show better.
    const bool small = pixels % icon.small.size == 0 && pixels < icon.large.size;
    const QImage drawing = IconImageToQImage(small ? icon.small : icon.large);
    // Each pixel takes the drawing's pixel under its centre, so that a whole multiple gives equal
    // squares and any other size spreads the drawing's pixels evenly.
    QImage picture(pixels, pixels, drawing.format());
    for (int y = 0; y < pixels; ++y) {
        const int v = (2 * y + 1) * drawing.height() / (2 * pixels);
        for (int x = 0; x < pixels; ++x)
            picture.setPixel(x, y, drawing.pixel((2 * x + 1) * drawing.width() / (2 * pixels), v));
    }
    return picture;
}

QIcon ResourceIcon(const IconResource& icon) {
    return QIcon(new ResourceIconEngine(icon));
}
