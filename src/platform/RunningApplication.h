#pragma once

#include "platform/ProcessID.h"

#include <optional>
#include <string>

namespace talkwren {

// An application of the user's session, as the workspace reports it.
struct RunningApplication {
    ProcessID pid = 0;
    // The macOS bundle identifier. On Linux the freedesktop app id: the window's
    // _GTK_APPLICATION_ID, else the .desktop id matched from WM_CLASS, else the WM_CLASS instance.
    // Absent when the application has none.
    std::optional<std::string> bundleIdentifier;
    // The name the user knows the application by; absent when it has none.
    std::optional<std::string> localizedName;
    // True for this program's own process.
    bool isCurrentProcess = false;

    bool operator==(const RunningApplication&) const = default;
};

} // namespace talkwren
