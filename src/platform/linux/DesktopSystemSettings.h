#pragma once

#include "platform/SystemSettings.h"

#include <QElapsedTimer>

#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// The settings this program points the user to.
enum class SettingsPanel { microphone, accessibility, keyboard };

// A settings program and its arguments.
struct SettingsCommand {
    std::string program;
    std::vector<std::string> arguments;

    bool operator==(const SettingsCommand&) const = default;
};

// The programs that open a panel on the running desktop, named by $XDG_CURRENT_DESKTOP (a
// colon-separated list, the most specific first), in order of preference. Only the desktop's own
// settings, never another desktop's, and PulseAudio's volume control, which belongs to none, for
// the microphone. None on a desktop this program does not know.
std::vector<SettingsCommand> settingsCommands(std::string_view currentDesktops, SettingsPanel panel);

// The running desktop's settings application at the matching panel, where it is installed. X11 has
// no list of programs allowed to listen to the keyboard, so that pane never opens. Reduced motion
// is GNOME's "enable-animations" switched off.
class DesktopSystemSettings final : public SystemSettings {
public:
    bool openPrivacyPane(PrivacyPane pane) override;
    bool openKeyboardSettings() override;
    // A GNOME custom shortcut, on Ctrl+Alt+Space, which GNOME itself leaves free.
    std::string toggleShortcutKeys() const override;
    bool canAddToggleShortcut() const override;
    bool addToggleShortcut() override;
    std::string accessibilityPaneName() const override { return "Accessibility"; }
    bool isReduceMotionEnabled() const override;
    bool isCompositing() const override;

private:
    mutable QElapsedTimer mediaKeysAsked_;
    mutable bool mediaKeysRunning_ = false;
    mutable QElapsedTimer compositingAsked_;
    mutable bool compositing_ = true;
};

// GNOME's interface setting, read apart from Qt (GLib's and Qt's names clash).
bool gnomeAnimationsDisabled();

} // namespace talkwren
