#pragma once

class QWidget;

namespace talkwren {

// Makes a widget a floating overlay: frameless, above other windows, letting clicks through, and
// never taking the keyboard focus or becoming the active window, so the field that had the focus
// when a recording began stays the active one.
void makeOverlay(QWidget& window);

} // namespace talkwren
