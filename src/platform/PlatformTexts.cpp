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
    {"Approve Talkwren in Login Items to finish setup.",
     "Approve Talkwren in your desktop's autostart settings to finish setup."},
    {"Install the app in Applications before enabling login startup.",
     "Install Talkwren (cmake --install) before enabling login startup."},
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
