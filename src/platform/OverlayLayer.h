#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace talkwren {

// Where an overlay sits: centred on the top or bottom edge of the screen, `margin` points from it
// (and clear of the desktop's panels), `width` by `height` points.
struct OverlayPlacement {
    enum class Edge { top, bottom };
    Edge edge = Edge::top;
    int margin = 0;
    int width = 0;
    int height = 0;
};

// One frame to draw: device pixels, premultiplied ARGB in native byte order, all transparent at
// first; `scale` device pixels to the point.
struct OverlayFrame {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    int scale = 1;
};

// An overlay of the desktop's own layer above every window, drawn by this program. It takes no
// click and never the keyboard focus. Frames are drawn when the desktop is ready for one, at most
// one per frame the screen shows.
class OverlaySurface {
public:
    struct Hooks {
        std::function<void(OverlayFrame& frame)> draw;
        // Once the overlay's first frame is on the screen.
        std::function<void()> shown;
        // The desktop took the overlay away (its screen went): it shows nothing more, and a new
        // surface shows it again. The owner may drop the surface from here.
        std::function<void()> closed;
    };

    virtual ~OverlaySurface() = default;

    // Asks for a new frame: `draw` is called as soon as the desktop is ready for it.
    virtual void redraw() = 0;
    // A new size in points, and a frame of it.
    virtual void resize(int width, int height) = 0;
};

// The desktop's layer for overlays that show without taking the focus, where it offers one.
class OverlayLayer {
public:
    virtual ~OverlayLayer() = default;

    // A new overlay, hidden until its first frame; null when the desktop is gone.
    virtual std::unique_ptr<OverlaySurface> open(const OverlayPlacement& placement, OverlaySurface::Hooks hooks) = 0;
};

} // namespace talkwren
