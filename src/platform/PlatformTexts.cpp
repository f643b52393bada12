#include "platform/PlatformTexts.h"

#include <array>
#include <utility>

namespace talkwren {

namespace {

#ifndef __APPLE__
// Linux: the tray holds the status item, the paste chord is Ctrl+V, launch at login is an XDG
// autostart entry that needs no approval, and the program is installed with CMake.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> linuxTexts{{
    {"Paused \u00b7 resume from the menu bar", "Paused \u00b7 resume from the tray"},
    {"Manual retry; draft available in menu bar", "Manual retry; draft available in the tray"},
    {"Mac is going to sleep", "Computer is going to sleep"},
    {"Command-V dispatched to captured application process. No Return or Send action.",
     "Ctrl+V dispatched to captured application process. No Return or Send action."},
    {"Approve Talkwren in Login Items to finish setup.", "Approve Talkwren in your desktop's autostart settings to finish setup."},
    {"Install the app in Applications before enabling login startup.",
     "Install Talkwren (cmake --install) before enabling login startup."},
    {"\u2318Q", "Ctrl+Q"},
    {"Command-Q", "Ctrl+Q"},
    // Secret Service failures: what happened and what the user can do about it.
    {"No keychain is available.",
     "No keyring is running. Start your desktop\u2019s keyring (GNOME Keyring or KWallet) and try again."},
    {"A default keychain could not be found.",
     "The keyring has no default collection. Create one in your keyring manager (Passwords and Keys on GNOME) "
     "and try again."},
    {"User canceled the operation.",
     "The keyring stayed locked. Unlock it when it asks for its password, or in your keyring manager, and try "
     "again."},
    {"User interaction is not allowed.",
     "The keyring is locked and cannot ask for its password now. Unlock it in your keyring manager and try again."},
}};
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
