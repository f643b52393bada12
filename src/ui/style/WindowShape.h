#pragma once

class QPainterPath;
class QWidget;

namespace talkwren {

// A window with rounded or free-form edges draws its own transparency, which needs a compositing
// manager (SystemSettings::isCompositing). Without one the transparent parts would show black: the
// window is cut to its shape instead (a soft glow outside the shape is then lost). Call on every
// paint; cheap when nothing changes.
void shapeTranslucentWindow(QWidget& window, const QPainterPath& shape, bool compositing);

} // namespace talkwren
