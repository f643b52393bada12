#pragma once

#include <span>
#include <string_view>

namespace talkwren {

// An application as the settings show it and as the workspace identifies it. The identifier is a
// macOS bundle identifier or, on Linux, a freedesktop app id or window class, in lower case.
struct KnownApplication {
    std::string_view displayName;
    std::string_view identifier;
};

// The common Linux terminal emulators, by every id they are seen under (.desktop id, GTK
// application id, Flatpak id, window class).
std::span<const KnownApplication> linuxTerminalEmulators();

} // namespace talkwren
