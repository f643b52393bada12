#pragma once

#include "platform/WindowList.h"

#include <vector>

namespace talkwren {

// The on-screen windows as the test lists them, front to back.
class FakeWindowList final : public WindowList {
public:
    std::vector<WindowInfo> windows;

    std::vector<WindowInfo> onScreenWindows() const override { return windows; }
};

} // namespace talkwren
