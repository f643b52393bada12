#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

struct wl_display;

namespace talkwren {

// A connection of this program's own to the Wayland compositor (not Qt's), its events dispatched
// on the main thread as they arrive. A compositor that goes away, or closes the connection over
// a protocol error, loses it for good: requests are then dropped and flush() answers false.
class WaylandConnection {
public:
    // Connects to the named display ($WAYLAND_DISPLAY when null); null when there is none.
    static std::unique_ptr<WaylandConnection> open(const char* name = nullptr);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return display_.get(); }

    // Waits for the compositor to answer every request made so far, handling the events it sends
    // meanwhile; for setting up only, before dispatching starts. Answers whether it answered.
    bool roundtrip();
    // From now on handles events on the main thread as they arrive; `lost` is called once when the
    // connection is lost.
    void dispatchOnMainThread(std::function<void()> lost);
    // Sends the requests made so far without waiting; what the socket cannot take now goes as soon
    // as it can. Answers false once the connection is lost.
    bool flush();
    bool isLost() const;

private:
    struct Disconnect {
        void operator()(wl_display* display) const;
    };
    explicit WaylandConnection(wl_display* display);
    void readEvents();
    void noticeLoss();

    std::unique_ptr<wl_display, Disconnect> display_;
    std::unique_ptr<QSocketNotifier> readable_;
    // Enabled only while requests wait for room in the socket.
    std::unique_ptr<QSocketNotifier> writable_;
    std::function<void()> onLost_;
    bool lost_ = false;
};

} // namespace talkwren
