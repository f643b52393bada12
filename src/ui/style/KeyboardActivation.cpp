/*
 * Clicks the window's focused button on Return or Enter; for any other key, or without a visible
 * and enabled button in focus, it does nothing and returns false.
 */
#include "ui/style/KeyboardActivation.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace talkwren {

bool pressFocusedButton(const QWidget& window, const QKeyEvent& event) {
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return false;
    auto* button = qobject_cast<QAbstractButton*>(window.focusWidget());
    if (!button || !button->isVisible() || !button->isEnabled()) return false;
    button->click();
    return true;
}

} // namespace talkwren
