/*
 * Mirrors a widget that Qt never puts on the screen onto a surface of the desktop's overlay layer.
 * An event filter follows the widget: showing opens a surface, hiding drops it, and resizes and
 * updates are passed on. The surface calls draw back for a frame. The widget must outlive this
 * object, which holds it by reference.
 */
#include "ui/hud/LayerOverlay.h"

#include <QEvent>
#include <QImage>
#include <QWidget>

namespace talkwren {

LayerOverlay::LayerOverlay(QWidget& widget, std::shared_ptr<OverlayLayer> layer, Placement placement,
                           std::function<void()> shown)
    : widget_(widget), layer_(std::move(layer)), placement_(std::move(placement)), shown_(std::move(shown)) {
    widget_.setAttribute(Qt::WA_DontShowOnScreen);
    widget_.installEventFilter(this);
}

LayerOverlay::~LayerOverlay() { widget_.removeEventFilter(this); }

bool LayerOverlay::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show: open(); break;
    case QEvent::Hide: surface_.reset(); break;
    case QEvent::Resize:
        if (surface_) surface_->resize(widget_.width(), widget_.height());
        break;
    // The widget is never on the screen, so Qt paints nothing for an update; the surface does.
    case QEvent::UpdateRequest:
        if (surface_) surface_->redraw();
        break;
    default: break;
    }
    // Not consumed, so the widget still handles the event itself.
    return false;
}

void LayerOverlay::open() {
    const OverlayPlacement placement{
        .edge = placement_.edge, .margin = placement_.margin(), .width = widget_.width(), .height = widget_.height()};
    // The close comes while the desktop's events are handled: the widget hides after them.
    const auto closed = [this, surface = ++opened_] {
        QMetaObject::invokeMethod(
            this,
            [this, surface] {
                if (surface == opened_) widget_.hide();
            },
            Qt::QueuedConnection);
    };
    surface_ = layer_->open(placement,
                            {.draw = [this](OverlayFrame& frame) { draw(frame); }, .shown = shown_, .closed = closed});
    // May be null when the layer opens none; the widget then counts as shown without being seen.
    if (surface_) surface_->redraw();
}

void LayerOverlay::draw(OverlayFrame& frame) {
    // Wraps the frame's own memory, so rendering writes straight into it.
    QImage image(reinterpret_cast<uchar*>(frame.pixels), frame.width, frame.height, frame.bytesPerLine,
                 QImage::Format_ARGB32_Premultiplied);
    // At scale 2, a frame 200 pixels wide holds a widget of 100 points.
    image.setDevicePixelRatio(frame.scale);
    widget_.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}

} // namespace talkwren
