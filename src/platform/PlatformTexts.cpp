#include "platform/PlatformTexts.h"

#include <array>
#include <utility>

namespace talkwren {

namespace {

#ifndef __APPLE__
// Linux: the tray holds the status item, the paste chord is Ctrl+V, launch at login is an XDG
// autostart entry that needs no approval, and the program is installed with CMake.
constexpr auto linuxTexts = std::to_array<std::pair<std::string_view, std::string_view>>({
    {"resume from the menu bar", "resume from the tray"},
    {"Manual retry; draft available in menu bar", "Manual retry; draft available in the tray"},
    {"Mac is going to sleep", "Computer is going to sleep"},
    {"Command-V dispatched to captured application process. No Return or Send action.",
     "Ctrl+V dispatched to captured application process. No Return or Send action."},
    {"Approve Talkwren in Login Items to finish setup.", "Approve Talkwren in your desktop's autostart settings to finish setup."},
    {"Install the app in Applications before enabling login startup.",
     "Install Talkwren (cmake --install) before enabling login startup."},
    {"\u2318Q", "Ctrl+Q"},
    {"Talkwren is a macOS menu bar app that turns spoken ideas into prompts you can use in ChatGPT and other AI tools.",
     "Talkwren is a tray app for the Linux desktop that turns spoken ideas into prompts you can use in ChatGPT and "
     "other AI tools."},
    {"After changing access in System Settings, return here to refresh. Relaunch if macOS asks you to.",
     "After changing access in your desktop\u2019s settings, return here: this page follows them by itself. Log out "
     "and in again if programs still show no text fields to Talkwren."},
    // X11 gives a held key shortcut the whole keyboard; Right Ctrl is only listened to.
    {"Set Fn / Globe to Do Nothing to avoid conflicts.",
     "Keep Right Ctrl free of other shortcuts to avoid conflicts. While you hold a key shortcut, other keys you "
     "type do not reach the program you are typing in."},
    {"Use Fn / Globe", "Use Right Ctrl"},
    {"Login Items\u2026", "Autostart\u2026"},
});
#endif

} // namespace

std::string platformText(std::string_view macText) {
#ifndef __APPLE__
    for (const auto& [mac, shown] : linuxTexts) {
        if (mac == macText) return std::string(shown);
    }
#endif
    return std::string(macText);
}

} // namespace talkwren
