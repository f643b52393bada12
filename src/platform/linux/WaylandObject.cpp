/*
 * Holds the one place where the complete Wayland interfaces are needed to release handles, so that
 * code owning a WaylandObject can do without the generated protocol headers. Each overload
 * forwards to the destroy function of the matching interface, and the pointer's static type
 * selects it at compile time.
 */
#include "platform/linux/WaylandObject.h"

#include "platform/linux/LayerShellProtocol.h"

#include "plasma-window-management-client.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <wayland-client.h>

namespace talkwren {

// The core protocol gives a registry no destructor request, so this frees the client's proxy and
// the compositor is told nothing.
void WaylandObjectDeleter::operator()(wl_registry* object) const { wl_registry_destroy(object); }
void WaylandObjectDeleter::operator()(wl_seat* object) const { wl_seat_destroy(object); }
void WaylandObjectDeleter::operator()(wl_compositor* object) const { wl_compositor_destroy(object); }
void WaylandObjectDeleter::operator()(wl_shm* object) const { wl_shm_destroy(object); }
void WaylandObjectDeleter::operator()(wl_output* object) const { wl_output_destroy(object); }
void WaylandObjectDeleter::operator()(wl_surface* object) const { wl_surface_destroy(object); }
// This gives up the buffer object only; the shared memory behind its pixels has to be unmapped
// separately.
void WaylandObjectDeleter::operator()(wl_buffer* object) const { wl_buffer_destroy(object); }
// A callback fires once and is then finished for the compositor, but the client's proxy stays
// allocated until this call.
void WaylandObjectDeleter::operator()(wl_callback* object) const { wl_callback_destroy(object); }
void WaylandObjectDeleter::operator()(wl_region* object) const { wl_region_destroy(object); }
void WaylandObjectDeleter::operator()(zwlr_layer_shell_v1* object) const { zwlr_layer_shell_v1_destroy(object); }
// A layer surface is a role on a wl_surface and has to go before that surface. Members are
// destroyed in reverse order, so an owner declares the wl_surface first.
void WaylandObjectDeleter::operator()(zwlr_layer_surface_v1* object) const { zwlr_layer_surface_v1_destroy(object); }
void WaylandObjectDeleter::operator()(zwlr_data_control_manager_v1* object) const {
    zwlr_data_control_manager_v1_destroy(object);
}
void WaylandObjectDeleter::operator()(zwlr_data_control_device_v1* object) const {
    zwlr_data_control_device_v1_destroy(object);
}
void WaylandObjectDeleter::operator()(zwlr_data_control_source_v1* object) const {
    zwlr_data_control_source_v1_destroy(object);
}
void WaylandObjectDeleter::operator()(zwlr_data_control_offer_v1* object) const {
    zwlr_data_control_offer_v1_destroy(object);
}
void WaylandObjectDeleter::operator()(zwp_virtual_keyboard_manager_v1* object) const {
    zwp_virtual_keyboard_manager_v1_destroy(object);
}
void WaylandObjectDeleter::operator()(zwp_virtual_keyboard_v1* object) const {
    zwp_virtual_keyboard_v1_destroy(object);
}
void WaylandObjectDeleter::operator()(org_kde_plasma_window_management* object) const {
    org_kde_plasma_window_management_destroy(object);
}
void WaylandObjectDeleter::operator()(org_kde_plasma_window* object) const { org_kde_plasma_window_destroy(object); }

} // namespace talkwren
