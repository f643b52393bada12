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

void FakeSystemSettings::showAlert(std::string_view message, std::string_view informativeText) {
    alerts_.push_back(Alert{std::string(message), std::string(informativeText)});
}

} // namespace talkwren
