#pragma once

#include <string>
#include <string_view>

namespace talkwren {

// The privacy lists in which the user allows this program what it needs.
enum class PrivacyPane { microphone, accessibility, inputMonitoring };

// The system's settings as this program points the user to them. Main thread only.
//
// Linux: the desktop's settings application, opened at the matching panel where it has one (sound
// input for the microphone, the keyboard); where it has none, nothing opens and the call answers
// false, and the interface explains where to look instead.
class SystemSettings {
public:
    virtual ~SystemSettings() = default;

    // Opens the privacy list in the system's settings; answers whether it was opened.
    virtual bool openPrivacyPane(PrivacyPane pane) = 0;
    // Opens the keyboard settings; answers whether they were opened.
    virtual bool openKeyboardSettings() = 0;

    // The desktop's own shortcut that runs the toggle command, where the desktop keeps custom
    // shortcuts this program may add (GNOME, whose Wayland session lets no program hear a held
    // key): its keys as the desktop shows them ("Ctrl+Alt+Space"); empty when none runs it.
    virtual std::string toggleShortcutKeys() const = 0;
    // Whether addToggleShortcut() can add one on this desktop.
    virtual bool canAddToggleShortcut() const = 0;
    // Adds that shortcut, on keys the user can change in the desktop's keyboard settings; answers
    // whether it was added.
    virtual bool addToggleShortcut() = 0;

    // The name the system's settings give the list of programs allowed to use accessibility:
    // "Accessibility" ("Device Control and Data Access" on macOS 27.0 to 27.2).
    virtual std::string accessibilityPaneName() const = 0;
    // Whether the user asked the system for reduced motion in animations.
    virtual bool isReduceMotionEnabled() const = 0;
    // Whether a compositing manager draws the windows, so that a window's transparent parts show
    // what lies behind it. Cheap enough to ask on every paint.
    virtual bool isCompositing() const = 0;
};

} // namespace talkwren
