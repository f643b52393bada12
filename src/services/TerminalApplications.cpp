/*
 * Recognises terminals by looking the identifier up in two lists on either platform: the macOS one
 * here, letter for letter, then the shared Linux one.
 */
#include "services/TerminalApplications.h"

#include "core/KnownApplication.h"
#include "core/Unicode.h"

#include <algorithm>
#include <array>
#include <string>

namespace talkwren {

namespace {

constexpr std::array<std::string_view, 7> macOSTerminals{
    "com.apple.Terminal",   "com.googlecode.iterm2", "com.mitchellh.ghostty",  "dev.warp.Warp-Stable",
    "net.kovidgoyal.kitty", "org.alacritty",         "com.github.wez.wezterm",
};

bool isLinuxTerminalEmulator(std::string_view identifier) {
    // Only the given identifier is lowercased, so an entry of the shared list can match only if it
    // is itself in lower case: `Kitty` is compared as `kitty`.
    const std::string lowercased = unicode::lowercased(identifier);
    const auto emulators = linuxTerminalEmulators();
    return std::any_of(emulators.begin(), emulators.end(),
                       [&](const KnownApplication& emulator) { return emulator.identifier == lowercased; });
}

} // namespace

bool isTerminalApplication(std::string_view bundleIdentifier) {
    const bool macOSTerminal =
        std::find(macOSTerminals.begin(), macOSTerminals.end(), bundleIdentifier) != macOSTerminals.end();
    return macOSTerminal || isLinuxTerminalEmulator(bundleIdentifier);
}

} // namespace talkwren
