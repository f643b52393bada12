#pragma once

#include "platform/linux/CompositorFocus.h"
#include "platform/linux/PlasmaWindows.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace talkwren {

// The focused window from KDE's window management protocol (org_kde_plasma_window_management), on
// a Wayland connection of its own: KWin describes every window with its process, application id
// and state, and reports each change; the window in front is answered from that account, without
// asking the compositor. KWin offers the protocol only to programs whose installed .desktop entry
// names it in X-KDE-Wayland-Interfaces, and names the entry's program by its absolute path.
class KWinFocus final : public CompositorFocus {
public:
    // Windows are introduced by uuid from this version on.
    static constexpr std::uint32_t protocolVersion = 13;

    // Null when there is no compositor or it offers this program no window management.
    static std::unique_ptr<KWinFocus> open(const char* display = nullptr);
    ~KWinFocus() override;

    std::optional<Window> focusedWindow() const override;
    void setFocusChanged(std::function<void()> changed) override;

private:
    // The protocol's events, handed to the focus.
    struct Events;

    explicit KWinFocus(std::unique_ptr<WaylandConnection> connection);
    bool bind();
    void track(const char* uuid);
    void forget(org_kde_plasma_window* window);
    // Tells the owner when the window in front is another one.
    void report(bool frontChanged) const;

    std::unique_ptr<WaylandConnection> connection_;
    WaylandObject<wl_registry> registry_;
    WaylandObject<org_kde_plasma_window_management> manager_;
    std::vector<WaylandObject<org_kde_plasma_window>> windows_;
    PlasmaWindows states_;
    std::function<void()> changed_;
};

} // namespace talkwren
