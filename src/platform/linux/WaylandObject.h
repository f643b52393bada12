/*
 * Provides owning pointers for Wayland client objects that release each one through its own
 * interface. A single stateless deleter carries one overload per interface, so using WaylandObject
 * with an interface that lacks one fails to compile when the pointer is destroyed.
 */
#pragma once

#include <memory>

// Declared in the global namespace to name the same types as the C headers; inside talkwren they
// would be different ones.
struct wl_registry;
struct wl_seat;
struct wl_compositor;
struct wl_shm;
struct wl_output;
struct wl_surface;
struct wl_buffer;
struct wl_callback;
struct wl_region;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_offer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct org_kde_plasma_window_management;
struct org_kde_plasma_window;

namespace talkwren {

// Destroys a Wayland object of this program's own connections, each with its interface's own
// request.
struct WaylandObjectDeleter {
    // unique_ptr does not call its deleter for a null pointer, so the overloads need no null
    // check.
    void operator()(wl_registry* object) const;
    void operator()(wl_seat* object) const;
    void operator()(wl_compositor* object) const;
    void operator()(wl_shm* object) const;
    void operator()(wl_output* object) const;
    void operator()(wl_surface* object) const;
    void operator()(wl_buffer* object) const;
    void operator()(wl_callback* object) const;
    void operator()(wl_region* object) const;
    void operator()(zwlr_layer_shell_v1* object) const;
    void operator()(zwlr_layer_surface_v1* object) const;
    void operator()(zwlr_data_control_manager_v1* object) const;
    void operator()(zwlr_data_control_device_v1* object) const;
    void operator()(zwlr_data_control_source_v1* object) const;
    void operator()(zwlr_data_control_offer_v1* object) const;
    void operator()(zwp_virtual_keyboard_manager_v1* object) const;
    void operator()(zwp_virtual_keyboard_v1* object) const;
    void operator()(org_kde_plasma_window_management* object) const;
    void operator()(org_kde_plasma_window* object) const;
};

// Destroying a proxy uses its connection, so these must go before the display is disconnected: a
// class owning both declares the connection first.
template <typename Object>
using WaylandObject = std::unique_ptr<Object, WaylandObjectDeleter>;

} // namespace talkwren
