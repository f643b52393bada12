#pragma once

class QPainterPath;
class QWidget;

namespace talkwren {

// Makes a widget a floating overlay: frameless, above other windows, on every workspace, letting
// clicks through, and never taking the keyboard focus or becoming the active window, so the field
// that had the focus when a recording began stays the active one.
void makeOverlay(QWidget& window);

// Without a compositing manager a window cannot be see-through: cut it to its shape instead (its
// soft glow then stays inside the shape). With one, the whole window stays and draws its own alpha.
void shapeOverlay(QWidget& window, const QPainterPath& shape);

} // namespace talkwren
