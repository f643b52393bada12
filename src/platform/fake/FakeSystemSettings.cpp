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

} // namespace talkwren
