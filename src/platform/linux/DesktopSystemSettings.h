#pragma once

#include "platform/SystemSettings.h"

namespace talkwren {

// The desktop's settings application at the matching panel: GNOME's Settings, KDE's System
// Settings, and for the microphone PulseAudio's volume control or Xfce's keyboard settings where
// those are installed. X11 has no list of programs allowed to listen to the keyboard, so that pane
// never opens. Reduced motion is GNOME's "enable-animations" switched off.
class DesktopSystemSettings final : public SystemSettings {
public:
    bool openPrivacyPane(PrivacyPane pane) override;
    bool openKeyboardSettings() override;
    void showAlert(std::string_view message, std::string_view informativeText) override;
    std::string accessibilityPaneName() const override { return "Accessibility"; }
    bool isReduceMotionEnabled() const override;
};

// GNOME's interface setting, read apart from Qt (GLib's and Qt's names clash).
bool gnomeAnimationsDisabled();

} // namespace talkwren
