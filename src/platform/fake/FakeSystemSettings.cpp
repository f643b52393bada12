#include "platform/fake/FakeSystemSettings.h"

namespace talkwren {

bool FakeSystemSettings::openPrivacyPane(PrivacyPane pane) {
    if (opens) openedPanes_.push_back(pane);
    return opens;
}

bool FakeSystemSettings::openKeyboardSettings() {
    if (opens) ++keyboardSettingsOpened_;
    return opens;
}

bool FakeSystemSettings::addToggleShortcut() {
    if (!takesToggleShortcut) return false;
    toggleKeys = "Ctrl+Alt+Space";
    return true;
}

} // namespace talkwren
