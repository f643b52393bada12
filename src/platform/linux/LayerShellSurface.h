#pragma once

#include "platform/OverlayLayer.h"
#include "platform/linux/WaylandObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace talkwren {

class LayerShell;

// One overlay on the layer shell's overlay layer: keyboard interactivity none and an empty input
// region, so it takes neither the focus nor a click. Frames are drawn into two shared-memory
// buffers in turn, each reused once the compositor has released it, and at most one per frame
// callback; the buffers follow the scale of the outputs the overlay is on.
class LayerShellSurface final : public OverlaySurface {
public:
    LayerShellSurface(std::shared_ptr<LayerShell> shell, const OverlayPlacement& placement, Hooks hooks);
    ~LayerShellSurface() override;
    LayerShellSurface(const LayerShellSurface&) = delete;
    LayerShellSurface& operator=(const LayerShellSurface&) = delete;

    void redraw() override;
    void resize(int width, int height) override;

private:
    struct Buffer;
    // The protocol's events, handed to the surface.
    struct Events;

    void configure(std::uint32_t serial);
    void close();
    void frameDone();
    void released(Buffer& buffer);
    void enter(wl_output* output);
    void leave(wl_output* output);
    // Draws and commits a frame now if the compositor is ready for one; else once it is.
    void present();
    Buffer* freeBuffer(int width, int height);
    int scale() const;

    std::shared_ptr<LayerShell> shell_;
    Hooks hooks_;
    int width_;
    int height_;
    WaylandObject<wl_surface> surface_;
    WaylandObject<zwlr_layer_surface_v1> layer_;
    WaylandObject<wl_callback> frame_;
    std::array<std::unique_ptr<Buffer>, 2> buffers_;
    std::vector<wl_output*> outputs_;
    bool configured_ = false;
    bool pending_ = false;
    bool shown_ = false;
};

} // namespace talkwren
