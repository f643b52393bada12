#pragma once

#include "platform/ProcessID.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace talkwren {

// One on-screen window. Each value may be missing when the window does not report it.
struct WindowInfo {
    // 0 for ordinary application windows; windows that stay above them (docks, panels,
    // notifications, menus) have another layer.
    std::optional<std::int64_t> layer;
    std::optional<ProcessID> ownerPID;
    // Identifies the window for as long as it exists (Linux: the X window id).
    std::optional<std::uint32_t> windowNumber;

    bool operator==(const WindowInfo&) const = default;
};

// The windows on screen. Main thread only.
//
// Linux: _NET_CLIENT_LIST_STACKING with each window's _NET_WM_PID; docks, panels and notifications
// get a layer other than 0.
class WindowList {
public:
    virtual ~WindowList() = default;

    // The on-screen windows from front to back, without the desktop itself.
    virtual std::vector<WindowInfo> onScreenWindows() const = 0;
};

} // namespace talkwren
