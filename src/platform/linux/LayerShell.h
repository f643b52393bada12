#pragma once

#include "platform/OverlayLayer.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace talkwren {

// The overlay layer of a Wayland compositor that offers wlroots' layer shell (sway, KWin; not
// GNOME's mutter), on a connection of its own: its surfaces are drawn into shared memory by this
// program, since Qt 6.4 gives a widget no layer-shell role.
class LayerShell final : public OverlayLayer, public std::enable_shared_from_this<LayerShell> {
public:
    // Null when there is no compositor or it offers no layer shell (or no shared memory).
    static std::shared_ptr<LayerShell> connect(const char* display = nullptr);

    std::unique_ptr<OverlaySurface> open(const OverlayPlacement& placement, OverlaySurface::Hooks hooks) override;

    WaylandConnection& connection() { return *connection_; }
    wl_compositor* compositor() const { return compositor_.get(); }
    wl_shm* shm() const { return shm_.get(); }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_.get(); }
    // Device pixels to the point on this output; the largest of all when null or unknown.
    int scaleOf(const wl_output* output) const;

private:
    struct Output {
        std::uint32_t name = 0;
        WaylandObject<wl_output> object;
        int scale = 1;
    };
    // The protocol's events, handed to the shell.
    struct Events;

    explicit LayerShell(std::unique_ptr<WaylandConnection> connection);
    bool bind();
    void addOutput(std::uint32_t name, wl_output* output);
    void removeOutput(std::uint32_t name);

    std::unique_ptr<WaylandConnection> connection_;
    WaylandObject<wl_registry> registry_;
    WaylandObject<wl_compositor> compositor_;
    WaylandObject<wl_shm> shm_;
    WaylandObject<zwlr_layer_shell_v1> layerShell_;
    std::vector<std::unique_ptr<Output>> outputs_;
};

} // namespace talkwren
