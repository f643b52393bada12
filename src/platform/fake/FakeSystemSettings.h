#pragma once

#include "platform/SystemSettings.h"

#include <string>
#include <vector>

namespace talkwren {

// System settings that record what was opened.
class FakeSystemSettings final : public SystemSettings {
public:
    // Whether the panes and the keyboard settings open.
    bool opens = true;
    std::string paneName = "Accessibility";
    bool reduceMotion = false;
    bool compositing = true;
    // Whether the desktop takes a toggle shortcut of this program's, and its keys once it has one.
    bool takesToggleShortcut = false;
    std::string toggleKeys;

    const std::vector<PrivacyPane>& openedPanes() const { return openedPanes_; }
    int keyboardSettingsOpened() const { return keyboardSettingsOpened_; }

    bool openPrivacyPane(PrivacyPane pane) override;
    bool openKeyboardSettings() override;
    std::string toggleShortcutKeys() const override { return toggleKeys; }
    bool canAddToggleShortcut() const override { return takesToggleShortcut; }
    bool addToggleShortcut() override;
    std::string accessibilityPaneName() const override { return paneName; }
    bool isReduceMotionEnabled() const override { return reduceMotion; }
    bool isCompositing() const override { return compositing; }

private:
    std::vector<PrivacyPane> openedPanes_;
    int keyboardSettingsOpened_ = 0;
};

} // namespace talkwren
