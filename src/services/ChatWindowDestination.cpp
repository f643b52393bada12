/*
 * Identifies a paste target by process and window number alone. Capture and the later check share
 * frontWindow, so both judge "in front" by the same rule.
 */
#include "services/ChatWindowDestination.h"

#include <utility>

namespace talkwren {

namespace {

// Ordinary application windows; docks, panels and menus sit on other layers.
constexpr std::int64_t normalWindowLayer = 0;

} // namespace

ChatWindowDestination::ChatWindowDestination(PlatformServices services, ProcessID pid, std::uint32_t windowID)
    : PasteDestination(std::move(services), pid), pid_(pid), windowID_(windowID) {}

std::optional<std::uint32_t> ChatWindowDestination::frontWindow(const PlatformServices& services, ProcessID pid) {
    const auto frontmost = services.workspace->frontmostApplication();
    if (!frontmost || frontmost->pid != pid) return std::nullopt;
    // Relies on the list running front to back: the first window on the normal layer decides, and
    // another process's window there ends the search.
    for (const WindowInfo& window : services.windowList->onScreenWindows()) {
        if (window.layer != normalWindowLayer) continue;
        if (window.ownerPID != pid) return std::nullopt;
        return window.windowNumber;
    }
    return std::nullopt;
}

bool ChatWindowDestination::matches() const {
    const PlatformServices& platform = services();
    return platform.accessibility->isProcessTrusted() && !platform.secureInput->isEnabled() &&
           frontWindow(platform, pid_) == windowID_;
}

} // namespace talkwren
