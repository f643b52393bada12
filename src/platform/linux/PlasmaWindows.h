#pragma once

#include "platform/linux/CompositorFocus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talkwren {

// The windows KDE's window management protocol describes, each known by the handle it came with,
// and which of them is active. A window counts once the compositor has sent all it knows of it.
// While the focus moves, the window that loses it and the one that gains it may report in either
// order: the last one to become active is the one in front. Each change answers whether another
// window came to the front than the last one there; none in front, as between the two reports, is
// no such change, nor is the same window coming back.
class PlasmaWindows {
public:
    using Handle = const void*;

    void add(Handle window);
    void setPid(Handle window, ProcessID pid);
    void setAppID(Handle window, std::string appID);
    bool setActive(Handle window, bool active);
    // The compositor's account of the window is complete.
    bool complete(Handle window);
    bool remove(Handle window);
    void clear();

    std::optional<CompositorFocus::Window> front() const;

private:
    struct Entry {
        Handle handle = nullptr;
        CompositorFocus::Window window;
        bool complete = false;
        bool active = false;
        // When it last became active, counted in activations.
        std::uint64_t activatedAt = 0;
    };

    Entry* find(Handle window);
    const Entry* frontEntry() const;
    // Answers whether a window other than the last one there is in front.
    bool refront();

    std::vector<Entry> entries_;
    std::uint64_t activations_ = 0;
    // The last window in front, while it is open.
    Handle front_ = nullptr;
};

} // namespace talkwren
