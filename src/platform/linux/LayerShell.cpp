/*
 * Connects to a Wayland compositor and gathers what overlay surfaces need: the compositor, shared
 * memory, the layer shell and the outputs with their scales. Registry events bind these globals
 * during the opening round trips, and connecting fails if one of the first three is missing.
 * Outputs may come and go later, and the list follows them. Surfaces are then opened with a shared
 * pointer to this object.
 */
#include "platform/linux/LayerShell.h"

#include "platform/linux/LayerShellSurface.h"

#include "platform/linux/LayerShellProtocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace talkwren {

namespace {

// Buffer scales came with version 3 of the compositor, output scales with version 2 of the output;
// the layer shell's first version has all an overlay needs.
constexpr std::uint32_t compositorVersion = 3;
constexpr std::uint32_t outputVersion = 2;
constexpr std::uint32_t layerShellVersion = 1;

template <typename Object>
Object* bindGlobal(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
                   std::uint32_t wanted) {
    // Asking for more than the compositor offers is a protocol error, and taking more than wanted
    // would bring unhandled events. Offered 4 and wanted 1 binds 1.
    return static_cast<Object*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

} // namespace

struct LayerShell::Events {
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto& shell = *static_cast<LayerShell*>(data);
        // A compositor older than wanted is not bound, so its pointer stays null and bind()
        // reports failure.
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= compositorVersion) {
            shell.compositor_.reset(
                bindGlobal<wl_compositor>(registry, name, wl_compositor_interface, version, compositorVersion));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            shell.shm_.reset(bindGlobal<wl_shm>(registry, name, wl_shm_interface, version, 1));
        } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
            shell.layerShell_.reset(bindGlobal<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface,
                                                                    version, layerShellVersion));
        } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= outputVersion) {
            // The global's numeric name is kept with the output, since a removal event carries
            // nothing else to find it by.
            shell.addOutput(name, bindGlobal<wl_output>(registry, name, wl_output_interface, version, outputVersion));
        }
    }
    static void globalRemove(void* data, wl_registry*, std::uint32_t name) {
        // Removals of other kinds of globals arrive here too; their names match no output and
        // change nothing.
        static_cast<LayerShell*>(data)->removeOutput(name);
    }
    static void scale(void* data, wl_output*, std::int32_t factor) {
        // The data pointer here is the single Output, not the LayerShell as in the registry
        // events. The scale is held at 1 or more.
        static_cast<Output*>(data)->scale = std::max(1, int(factor));
    }
    static void geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         const char*, const char*, std::int32_t) {}
    static void mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
    // Nothing waits for this end mark: a scale counts as soon as its own event arrives.
    static void done(void*, wl_output*) {}

    static constexpr wl_registry_listener registryEvents{.global = global, .global_remove = globalRemove};
    // An output bound at version 2 sends no name nor description.
    static constexpr wl_output_listener outputEvents{
        .geometry = geometry, .mode = mode, .done = done, .scale = scale, .name = nullptr, .description = nullptr};
};

std::shared_ptr<LayerShell> LayerShell::connect(const char* display) {
    auto connection = WaylandConnection::open(display);
    if (!connection) return nullptr;
    // Shared ownership is required from the start, because open() calls shared_from_this().
    std::shared_ptr<LayerShell> shell(new LayerShell(std::move(connection)));
    if (!shell->bind()) return nullptr;
    // A compositor that goes away takes the overlays with it; nothing more is shown.
    shell->connection_->dispatchOnMainThread([] {});
    return shell;
}

LayerShell::LayerShell(std::unique_ptr<WaylandConnection> connection) : connection_(std::move(connection)) {}

// The second round trip brings the outputs' scales.
bool LayerShell::bind() {
    registry_.reset(wl_display_get_registry(connection_->display()));
    wl_registry_add_listener(registry_.get(), &Events::registryEvents, this);
    // The first round trip delivers the globals and binds them. Outputs send their properties only
    // after being bound, hence the second.
    if (!connection_->roundtrip() || !connection_->roundtrip()) return false;
    // Having no output is no failure; scaleOf() then answers 1.
    return compositor_ && shm_ && layerShell_;
}

void LayerShell::addOutput(std::uint32_t name, wl_output* output) {
    // Each Output has its own allocation, so the address given to its listener holds while the
    // list grows or shrinks around it.
    auto& added = outputs_.emplace_back(std::make_unique<Output>());
    added->name = name;
    added->object.reset(output);
    wl_output_add_listener(output, &Events::outputEvents, added.get());
}

void LayerShell::removeOutput(std::uint32_t name) {
    std::erase_if(outputs_, [name](const auto& output) { return output->name == name; });
}

// An output that is not in the list, or null, gets the largest known scale: with outputs at 1 and
// 2 the answer is 2, so content is drawn sharp enough for either.
int LayerShell::scaleOf(const wl_output* output) const {
    int largest = 1;
    for (const auto& known : outputs_) {
        if (known->object.get() == output) return known->scale;
        largest = std::max(largest, known->scale);
    }
    return largest;
}

std::unique_ptr<OverlaySurface> LayerShell::open(const OverlayPlacement& placement, OverlaySurface::Hooks hooks) {
    // On a lost connection there is nothing to show a surface on, so callers must expect null even
    // after a successful connect().
    if (connection_->isLost()) return nullptr;
    return std::make_unique<LayerShellSurface>(shared_from_this(), placement, std::move(hooks));
}

} // namespace talkwren
