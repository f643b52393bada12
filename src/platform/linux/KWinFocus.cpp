/*
 * Follows which window is in front by listening to KWin's window management events. The registry
 * event binds the manager, the manager announces windows by uuid, and each announced window gets a
 * proxy with a listener of its own. Those listeners feed the shared window states, from which the
 * focused window is answered. Changes of the front window go to the owner's callback, which can be
 * set only after the opening round trips are over.
 */
#include "platform/linux/KWinFocus.h"

#include "plasma-window-management-client.h"

#include <wayland-client.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace talkwren {

// The listeners are C tables of function pointers, so these are static functions that get the
// KWinFocus back from the data pointer given at registration.
struct KWinFocus::Events {
    static KWinFocus& of(void* data) { return *static_cast<KWinFocus*>(data); }

    // Events that say nothing about the focus.
    template <typename... Arguments>
    static void ignore(void*, Arguments...) {}

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        KWinFocus& focus = of(data);
        // A second announcement is passed over once a manager is bound, and an older protocol
        // leaves the manager null, which makes bind() fail.
        if (std::string_view(interface) != org_kde_plasma_window_management_interface.name || focus.manager_ ||
            version < protocolVersion)
            return;
        // Bound at the fixed version even if more is offered, so the compositor sends no events
        // newer than the listener tables cover.
        focus.manager_.reset(static_cast<org_kde_plasma_window_management*>(
            wl_registry_bind(registry, name, &org_kde_plasma_window_management_interface, protocolVersion)));
        org_kde_plasma_window_management_add_listener(focus.manager_.get(), &managerEvents, data);
    }

    static void windowWithUuid(void* data, org_kde_plasma_window_management*, std::uint32_t, const char* uuid) {
        of(data).track(uuid);
    }

    static void appIDChanged(void* data, org_kde_plasma_window* window, const char* appID) {
        of(data).states_.setAppID(window, appID);
    }
    static void pidChanged(void* data, org_kde_plasma_window* window, std::uint32_t pid) {
        of(data).states_.setPid(window, ProcessID(pid));
    }
    static void stateChanged(void* data, org_kde_plasma_window* window, std::uint32_t flags) {
        KWinFocus& focus = of(data);
        // The flags carry the window's whole state as a bit mask; only the active bit matters
        // here.
        focus.report(focus.states_.setActive(window, flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE));
    }
    static void initialState(void* data, org_kde_plasma_window* window) {
        KWinFocus& focus = of(data);
        focus.report(focus.states_.complete(window));
    }
    static void unmapped(void* data, org_kde_plasma_window* window) { of(data).forget(window); }

    static constexpr wl_registry_listener registryEvents{.global = global, .global_remove = ignore};
    // Each slot is filled, since libwayland aborts when an event arrives for a null one. The
    // ignore template takes on the signature of each slot.
    static constexpr org_kde_plasma_window_management_listener managerEvents{
        .show_desktop_changed = ignore,
        .window = ignore,
        .stacking_order_changed = ignore,
        .stacking_order_uuid_changed = ignore,
        .window_with_uuid = windowWithUuid,
    };
    static constexpr org_kde_plasma_window_listener windowEvents{
        .title_changed = ignore,
        .app_id_changed = appIDChanged,
        .state_changed = stateChanged,
        .virtual_desktop_changed = ignore,
        .themed_icon_name_changed = ignore,
        .unmapped = unmapped,
        .initial_state = initialState,
        .parent_window = ignore,
        .geometry = ignore,
        .icon_changed = ignore,
        .pid_changed = pidChanged,
        .virtual_desktop_entered = ignore,
        .virtual_desktop_left = ignore,
        .application_menu = ignore,
        .activity_entered = ignore,
        .activity_left = ignore,
        .resource_name_changed = ignore,
    };
};

std::unique_ptr<KWinFocus> KWinFocus::open(const char* display) {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(display);
    if (!connection) return nullptr;
    // The listeners keep the raw address of this object, so it lives on the heap and must not
    // move.
    std::unique_ptr<KWinFocus> focus(new KWinFocus(std::move(connection)));
    if (!focus->bind()) return nullptr;
    return focus;
}

KWinFocus::KWinFocus(std::unique_ptr<WaylandConnection> connection) : connection_(std::move(connection)) {}

// Members go in reverse order of declaration, so the window, manager and registry proxies go
// before the connection they were made on.
KWinFocus::~KWinFocus() = default;

// Blocks for three round trips with the compositor, once, as it starts: the globals, the windows
// open now, and what the compositor knows of each.
bool KWinFocus::bind() {
    registry_.reset(wl_display_get_registry(connection_->display()));
    wl_registry_add_listener(registry_.get(), &Events::registryEvents, this);
    // The manager is bound inside this first round trip, so it can be tested only afterwards. The
    // second brings the window announcements, whose handlers request the proxies; the third brings
    // the events of those proxies.
    if (!connection_->roundtrip() || !manager_) return false;
    if (!connection_->roundtrip() || !connection_->roundtrip()) return false;
    // Lost: the compositor tells nothing more, so no window is known to be in front.
    connection_->dispatchOnMainThread([this] {
        windows_.clear();
        states_.clear();
    });
    return true;
}

std::optional<CompositorFocus::Window> KWinFocus::focusedWindow() const { return states_.front(); }

void KWinFocus::setFocusChanged(std::function<void()> changed) { changed_ = std::move(changed); }

void KWinFocus::track(const char* uuid) {
    WaylandObject<org_kde_plasma_window> window(
        org_kde_plasma_window_management_get_window_by_uuid(manager_.get(), uuid));
    // Attached right after the request, before any further events are dispatched, so the window's
    // first description is not missed.
    org_kde_plasma_window_add_listener(window.get(), &Events::windowEvents, this);
    states_.add(window.get());
    // Moving the owner into the vector leaves the proxy's address unchanged, so the pointer the
    // states were given still identifies the window.
    windows_.push_back(std::move(window));
}

// The window closed; what is still on its way about it is dropped with the object.
void KWinFocus::forget(org_kde_plasma_window* window) {
    // The states let go of the pointer before the proxy is destroyed. The report comes last, so a
    // callback that asks for the focused window finds the closed one gone from both.
    const bool frontChanged = states_.remove(window);
    std::erase_if(windows_, [window](const auto& owned) { return owned.get() == window; });
    report(frontChanged);
}

void KWinFocus::report(bool frontChanged) const {
    if (frontChanged && changed_) changed_();
}

} // namespace talkwren
