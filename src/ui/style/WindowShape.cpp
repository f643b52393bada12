#include "ui/style/WindowShape.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace talkwren {

namespace {

// The pixels whose centres lie inside the shape, as an aliased fill takes them: the closest a cut
// without partial pixels comes to the shape.
QRegion pixelsInside(const QPainterPath& shape, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillPath(shape, Qt::black);
    painter.end();
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}

} // namespace

void shapeTranslucentWindow(QWidget& window, const QPainterPath& shape, bool compositing) {
    if (compositing) {
        if (!window.mask().isEmpty()) window.clearMask();
        return;
    }
    const QRegion inside = pixelsInside(shape, window.size());
    const QRegion region = inside.isEmpty() ? QRegion(0, 0, 1, 1) : inside;
    if (window.mask() != region) window.setMask(region);
}

} // namespace talkwren
