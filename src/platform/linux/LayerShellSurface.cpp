/*
 * Draws one overlay into shared memory and hands the frames to a Wayland compositor. The
 * constructor commits the surface without a buffer, and nothing is drawn until the compositor
 * answers with a configure event. From then on every wish for a new frame, be it from the owner, a
 * resize, a change of outputs or an event, goes through present(), which draws at once or leaves
 * pending_ set. A frame callback or a released buffer picks a pending frame up later, so several
 * requests in between end in one drawing of the latest state.
 */
#include "platform/linux/LayerShellSurface.h"

#include "platform/linux/LayerShell.h"
#include "platform/linux/UniqueFd.h"

#include "platform/linux/LayerShellProtocol.h"

#include <wayland-client.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace talkwren {

// A frame's pixels, shared with the compositor, and the buffer it reads them through.
struct LayerShellSurface::Buffer {
    LayerShellSurface* owner = nullptr;
    WaylandObject<wl_buffer> object;
    // mmap reports failure with MAP_FAILED, not null, so that value stands for "not mapped" and
    // lets the destructor run on a half-made buffer.
    void* pixels = MAP_FAILED;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    // Set from the commit that shows the buffer until its release event; meanwhile the compositor
    // may read the pixels, so they must not be written.
    bool busy = false;

    ~Buffer() {
        if (pixels != MAP_FAILED) munmap(pixels, size);
    }
    int bytesPerLine() const { return width * 4; }

    // Null when the system has no memory to share.
    static std::unique_ptr<Buffer> make(wl_shm* shm, int width, int height) {
        auto buffer = std::make_unique<Buffer>();
        buffer->width = width;
        buffer->height = height;
        buffer->size = std::size_t(buffer->bytesPerLine()) * std::size_t(height);
        const UniqueFd memory(memfd_create("talkwren-overlay", MFD_CLOEXEC));
        // A new memfd is empty: it has to be grown before it is mapped, since touching pages past
        // its end would raise SIGBUS.
        if (!memory || ftruncate(memory.get(), off_t(buffer->size)) != 0) return nullptr;
        buffer->pixels = mmap(nullptr, buffer->size, PROT_READ | PROT_WRITE, MAP_SHARED, memory.get(), 0);
        if (buffer->pixels == MAP_FAILED) return nullptr;
        // The buffer keeps the pool's memory; the pool itself is needed no longer.
        wl_shm_pool* pool = wl_shm_create_pool(shm, memory.get(), int(buffer->size));
        buffer->object.reset(
            wl_shm_pool_create_buffer(pool, 0, width, height, buffer->bytesPerLine(), WL_SHM_FORMAT_ARGB8888));
        wl_shm_pool_destroy(pool);
        return buffer;
    }
};

// libwayland keeps a pointer to a listener table rather than a copy, hence the static tables. Each
// function finds its object through the data pointer given when the listener was added.
struct LayerShellSurface::Events {
    static void configure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t, std::uint32_t) {
        static_cast<LayerShellSurface*>(data)->configure(serial);
    }
    static void closed(void* data, zwlr_layer_surface_v1*) { static_cast<LayerShellSurface*>(data)->close(); }
    static void frameDone(void* data, wl_callback*, std::uint32_t) {
        static_cast<LayerShellSurface*>(data)->frameDone();
    }
    static void enter(void* data, wl_surface*, wl_output* output) {
        static_cast<LayerShellSurface*>(data)->enter(output);
    }
    static void leave(void* data, wl_surface*, wl_output* output) {
        static_cast<LayerShellSurface*>(data)->leave(output);
    }
    // The buffer's owner, not the buffer, hears of the release: it may have a frame waiting.
    static void release(void* data, wl_buffer*) {
        auto& buffer = *static_cast<Buffer*>(data);
        buffer.owner->released(buffer);
    }

    static constexpr zwlr_layer_surface_v1_listener layerEvents{.configure = configure, .closed = closed};
    static constexpr wl_callback_listener frameEvents{.done = frameDone};
    static constexpr wl_surface_listener surfaceEvents{.enter = enter, .leave = leave};
    static constexpr wl_buffer_listener bufferEvents{.release = release};
};

LayerShellSurface::LayerShellSurface(std::shared_ptr<LayerShell> shell, const OverlayPlacement& placement, Hooks hooks)
    : shell_(std::move(shell)), hooks_(std::move(hooks)), width_(placement.width), height_(placement.height) {
    surface_.reset(wl_compositor_create_surface(shell_->compositor()));
    wl_surface_add_listener(surface_.get(), &Events::surfaceEvents, this);
    // Clicks go through to the windows below.
    const WaylandObject<wl_region> nothing(wl_compositor_create_region(shell_->compositor()));
    // The compositor copies the region, so it may be destroyed when the constructor ends. A null
    // region would mean the opposite: the whole surface takes input.
    wl_surface_set_input_region(surface_.get(), nothing.get());
    layer_.reset(zwlr_layer_shell_v1_get_layer_surface(shell_->layerShell(), surface_.get(), nullptr,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "talkwren"));
    zwlr_layer_surface_v1_add_listener(layer_.get(), &Events::layerEvents, this);
    const bool top = placement.edge == OverlayPlacement::Edge::top;
    zwlr_layer_surface_v1_set_anchor(layer_.get(),
                                     top ? ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP : ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
    // The order is top, right, bottom, left, and a margin counts only from an anchored edge: 20 at
    // the bottom is sent as 0, 0, 20, 0.
    zwlr_layer_surface_v1_set_margin(layer_.get(), top ? placement.margin : 0, 0, top ? 0 : placement.margin, 0);
    zwlr_layer_surface_v1_set_size(layer_.get(), std::uint32_t(width_), std::uint32_t(height_));
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_.get(), 0);
    // The first commit, without a buffer, asks the compositor where the surface goes.
    wl_surface_commit(surface_.get());
    shell_->connection().flush();
}

// The role goes before the surface it was given to.
LayerShellSurface::~LayerShellSurface() {
    frame_.reset();
    layer_.reset();
    surface_.reset();
    buffers_ = {};
    shell_->connection().flush();
}

void LayerShellSurface::configure(std::uint32_t serial) {
    // The acknowledgement must come before the first commit that carries a buffer, which present()
    // may make right here.
    zwlr_layer_surface_v1_ack_configure(layer_.get(), serial);
    configured_ = true;
    present();
}

// Nothing of the surface is of use any more. The owner may drop it from the hook, which goes last.
void LayerShellSurface::close() {
    // With this cleared, a later present() returns before it touches the destroyed surface.
    configured_ = false;
    frame_.reset();
    layer_.reset();
    surface_.reset();
    shell_->connection().flush();
    // The hook is moved out before it runs, because the owner may destroy this object, and hooks_
    // with it, during the call.
    if (auto closed = std::exchange(hooks_.closed, nullptr)) closed();
}

void LayerShellSurface::frameDone() {
    // Cleared first, as present() takes a callback still held to mean that the compositor is not
    // ready.
    frame_.reset();
    if (pending_) present();
}

void LayerShellSurface::released(Buffer& buffer) {
    buffer.busy = false;
    // Needed when both buffers were busy at the last attempt. If a callback is still outstanding,
    // frameDone() draws the pending frame instead.
    if (pending_ && !frame_) present();
}

void LayerShellSurface::enter(wl_output* output) {
    outputs_.push_back(output);
    redraw();
}

void LayerShellSurface::leave(wl_output* output) {
    std::erase(outputs_, output);
    redraw();
}

void LayerShellSurface::redraw() { present(); }

void LayerShellSurface::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // The layer surface is gone after close(). The size takes effect only with the next commit,
    // which present() makes together with the frame drawn for it.
    if (layer_) zwlr_layer_surface_v1_set_size(layer_.get(), std::uint32_t(width), std::uint32_t(height));
    present();
}

// The sharpest of the outputs the surface is on; before it is on any, the sharpest of all.
int LayerShellSurface::scale() const {
    int sharpest = outputs_.empty() ? shell_->scaleOf(nullptr) : 1;
    for (const wl_output* output : outputs_) sharpest = std::max(sharpest, shell_->scaleOf(output));
    return sharpest;
}

// Takes the first buffer the compositor is not using and replaces it if its size is wrong: an
// overlay of 300 by 80 going from scale 1 to 2 needs 600 by 160. A busy buffer of an old size is
// left alone until its release. Null when both are busy or no memory is to be had.
LayerShellSurface::Buffer* LayerShellSurface::freeBuffer(int width, int height) {
    for (auto& buffer : buffers_) {
        if (buffer && buffer->busy) continue;
        if (!buffer || buffer->width != width || buffer->height != height) {
            buffer = Buffer::make(shell_->shm(), width, height);
            if (!buffer) return nullptr;
            buffer->owner = this;
            wl_buffer_add_listener(buffer->object.get(), &Events::bufferEvents, buffer.get());
        }
        return buffer.get();
    }
    return nullptr;
}

void LayerShellSurface::present() {
    // Set before the checks, so that each early return leaves the request standing for a later
    // call.
    pending_ = true;
    if (!configured_ || frame_ || width_ <= 0 || height_ <= 0) return;
    const int factor = scale();
    Buffer* buffer = freeBuffer(width_ * factor, height_ * factor);
    if (!buffer) return;
    pending_ = false;
    // A reused buffer still holds an older frame; zero is a fully transparent pixel.
    std::memset(buffer->pixels, 0, buffer->size);
    OverlayFrame frame{.pixels = static_cast<std::uint32_t*>(buffer->pixels),
                       .width = buffer->width,
                       .height = buffer->height,
                       .bytesPerLine = buffer->bytesPerLine(),
                       .scale = factor};
    hooks_.draw(frame);
    wl_surface_set_buffer_scale(surface_.get(), factor);
    wl_surface_attach(surface_.get(), buffer->object.get(), 0, 0);
    wl_surface_damage(surface_.get(), 0, 0, INT32_MAX, INT32_MAX);
    // The callback belongs to the commit that follows, so it has to be requested before it.
    frame_.reset(wl_surface_frame(surface_.get()));
    wl_callback_add_listener(frame_.get(), &Events::frameEvents, this);
    wl_surface_commit(surface_.get());
    buffer->busy = true;
    shell_->connection().flush();
    if (!std::exchange(shown_, true) && hooks_.shown) hooks_.shown();
}

} // namespace talkwren
