#include "ui/style/WindowShape.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace talkwren {

void shapeTranslucentWindow(QWidget& window, const QPainterPath& shape, bool compositing) {
    if (compositing) {
        if (!window.mask().isEmpty()) window.clearMask();
        return;
    }
    const QRegion region = shape.isEmpty() ? QRegion(0, 0, 1, 1) : QRegion(shape.toFillPolygon().toPolygon());
    if (window.mask() != region) window.setMask(region);
}

} // namespace talkwren
