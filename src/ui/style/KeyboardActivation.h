#pragma once

class QKeyEvent;
class QWidget;

namespace talkwren {

// Return and Enter press the button that has the keyboard focus in the window, as Space does: the
// way buttons answer on the Linux desktops. True when a button was pressed; windows ask it first in
// their own key handling, so Return elsewhere keeps its meaning there.
bool pressFocusedButton(const QWidget& window, const QKeyEvent& event);

} // namespace talkwren
