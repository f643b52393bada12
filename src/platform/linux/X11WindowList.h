#pragma once

#include "platform/WindowList.h"

#include <memory>

namespace talkwren {

namespace x11 {
class XDisplay;
}

// The client windows the window manager stacks (_NET_CLIENT_LIST_STACKING), front to back. Hidden
// (minimised) and unmapped windows are left out, and so is the desktop. Ordinary windows are on
// layer 0; docks, windows kept above, menus and notifications on the layers macOS gives them.
class X11WindowList final : public WindowList {
public:
    explicit X11WindowList(std::shared_ptr<x11::XDisplay> display);

    std::vector<WindowInfo> onScreenWindows() const override;

private:
    std::shared_ptr<x11::XDisplay> display_;
};

} // namespace talkwren
