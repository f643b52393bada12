#pragma once

class QPainterPath;
class QWidget;

namespace talkwren {

// A window with rounded or free-form edges draws its own transparency, which needs a compositing
// manager (SystemSettings::isCompositing). Without one the transparent parts would show black: the
// window is cut to the pixels whose centres lie inside its shape instead, and the window then shows
// every pixel of the cut as opaque, so it paints the whole cut in its fill (no glow, shadow or
// antialiased outline, which would show as a dark fringe). Call on every paint: without a
// compositing manager the shape is drawn again into a small image.
void shapeTranslucentWindow(QWidget& window, const QPainterPath& shape, bool compositing);

} // namespace talkwren
