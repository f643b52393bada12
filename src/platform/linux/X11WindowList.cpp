/*
 * Turns the window manager's stacking list into window records, asking the server afresh on each
 * call. Each window's types and states first decide whether it is listed at all and then which
 * layer it gets. Windows can vanish during the walk: their properties then read as empty, and the
 * viewability check drops those already gone by then.
 */
#include "platform/linux/X11WindowList.h"

#include "platform/linux/X11Properties.h"
#include "platform/linux/XDisplay.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace talkwren {

namespace {

// Ordinary windows get this layer; the floating one serves windows kept above as well as toolbars
// and utility windows.
constexpr std::int64_t normalLayer = 0;
constexpr std::int64_t floatingLayer = 3;

// Window types that stay above ordinary windows, with the layer macOS gives the same kind.
constexpr std::array<std::pair<std::string_view, std::int64_t>, 8> typeLayers{{
    {"_NET_WM_WINDOW_TYPE_DOCK", 20},
    {"_NET_WM_WINDOW_TYPE_TOOLBAR", floatingLayer},
    {"_NET_WM_WINDOW_TYPE_UTILITY", floatingLayer},
    {"_NET_WM_WINDOW_TYPE_MENU", 24},
    {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", 101},
    {"_NET_WM_WINDOW_TYPE_POPUP_MENU", 101},
    {"_NET_WM_WINDOW_TYPE_TOOLTIP", 102},
    {"_NET_WM_WINDOW_TYPE_NOTIFICATION", 25},
}};

bool hasAtom(const std::vector<Atom>& list, Atom wanted) {
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

// IsViewable requires all ancestors to be mapped too, so a client window mapped inside an unmapped
// frame does not count. A failed request counts as not viewable.
bool isViewable(x11::XDisplay& display, Window window) {
    XWindowAttributes attributes{};
    return display.succeeds([&] { XGetWindowAttributes(display.get(), window, &attributes); }) &&
           attributes.map_state == IsViewable;
}

} // namespace

X11WindowList::X11WindowList(std::shared_ptr<x11::XDisplay> display) : display_(std::move(display)) {}

std::vector<WindowInfo> X11WindowList::onScreenWindows() const {
    if (!display_) return {};
    auto& display = *display_;
    const Atom desktopType = x11::atom(display, "_NET_WM_WINDOW_TYPE_DESKTOP");
    const Atom hidden = x11::atom(display, "_NET_WM_STATE_HIDDEN");
    const Atom above = x11::atom(display, "_NET_WM_STATE_ABOVE");
    auto stacking = x11::windows(display, display.rootWindow(), "_NET_CLIENT_LIST_STACKING");
    // The list runs bottom to top.
    std::reverse(stacking.begin(), stacking.end());
    std::vector<WindowInfo> onScreen;
    for (const Window window : stacking) {
        const auto types = x11::atoms(display, window, "_NET_WM_WINDOW_TYPE");
        const auto states = x11::atoms(display, window, "_NET_WM_STATE");
        if (hasAtom(types, desktopType) || hasAtom(states, hidden) || !isViewable(display, window)) continue;
        // A listed type overrides the state: a dock that is also kept above gets 20, not 3. With
        // several listed types the last match in table order wins, so toolbar plus menu gives 24.
        std::int64_t layer = hasAtom(states, above) ? floatingLayer : normalLayer;
        for (const auto& [type, typeLayer] : typeLayers) {
            if (hasAtom(types, x11::atom(display, type))) layer = typeLayer;
        }
        WindowInfo info;
        info.layer = layer;
        // Without a usable process id the window is still listed, and ownerPID keeps its default.
        if (const auto pid = x11::windowProcess(display, window)) info.ownerPID = *pid;
        // X resource ids fit in 32 bits although Window is an unsigned long, so the cast loses
        // nothing.
        info.windowNumber = static_cast<std::uint32_t>(window);
        onScreen.push_back(info);
    }
    return onScreen;
}

} // namespace talkwren
