#pragma once

class QWidget;

namespace talkwren {

// Makes a widget a floating overlay: frameless, above other windows, letting clicks through, and
// never taking the keyboard focus or becoming the active window, so the field that had the focus
// when a recording began stays the active one.
void makeOverlay(QWidget& window);

// Whether an overlay can show without taking the keyboard focus here. Wayland compositors make a
// toolkit window that shows the active one (KWin, sway and mutter all did), which would move the
// focus out of the field the draft is for: there they show on the desktop's overlay layer where it
// has one (LayerOverlay), else the tray item and the status line tell the state.
bool overlaysLeaveTheFocus();

} // namespace talkwren
