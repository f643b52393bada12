#pragma once

#include <functional>
#include <memory>
#include <optional>

// Xlib stays out of this header: Qt and Xlib macros clash.
struct _XDisplay;
union _XEvent;

namespace talkwren::x11 {

// One Xlib connection to the X server, serviced by the Qt event loop. A failing request never
// ends the program: its error is recorded for whoever asked (see succeeds()), and a lost
// connection is reported once instead of exiting the process. Main thread only.
class XDisplay : public std::enable_shared_from_this<XDisplay> {
public:
    using EventHandler = std::function<void(_XEvent& event)>;

    // A connection to the display named by $DISPLAY; absent when there is none.
    static std::shared_ptr<XDisplay> open();
    // A connection to the named display.
    static std::shared_ptr<XDisplay> open(const char* name);

    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    _XDisplay* get() const { return display_; }
    unsigned long rootWindow() const;

    // True once the connection to the server is gone; every later request is ignored.
    bool isLost() const { return lost_; }

    // Runs requests and waits for the server: true when none of them failed.
    bool succeeds(const std::function<void()>& requests);
    // Runs requests and waits for the server: the error code of the first that failed, or absent.
    std::optional<int> errorOf(const std::function<void()>& requests);
    // As succeeds(), for requests the last of which waits for its reply (a property read): the
    // errors of all of them have arrived with it, so no further round trip is made.
    bool succeedsByReply(const std::function<void()>& requests);

    // Every event of this connection goes to `onEvent`, from the event loop; `onLost` runs once
    // when the connection breaks. Empty handlers stop the delivery.
    void setHandlers(EventHandler onEvent, std::function<void()> onLost);

private:
    explicit XDisplay(_XDisplay* display);
    // The error code of the first failed request, waiting for the server first when asked to.
    std::optional<int> trapErrors(const std::function<void()>& requests, bool waitForServer);
    void dispatchPending();
    void noteLost();

    struct Watch;
    _XDisplay* display_;
    bool lost_ = false;
    std::optional<int> trappedError_;
    EventHandler onEvent_;
    std::function<void()> onLost_;
    std::unique_ptr<Watch> watch_;

    // The Xlib error callbacks, which reach the connection they concern.
    friend struct XDisplayCallbacks;
};

} // namespace talkwren::x11
