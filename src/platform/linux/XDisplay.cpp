#include "platform/linux/XDisplay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace talkwren::x11 {

namespace {

std::mutex registryMutex;
std::vector<XDisplay*> registry;
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIOErrorHandler = nullptr;

XDisplay* registered(Display* display) {
    const std::lock_guard lock(registryMutex);
    const auto found =
        std::find_if(registry.begin(), registry.end(), [&](XDisplay* entry) { return entry->get() == display; });
    return found == registry.end() ? nullptr : *found;
}

} // namespace

struct XDisplayCallbacks {
    // Process-wide, as Xlib allows only one: errors of other connections go to the handler that
    // was there before.
    static int recordError(Display* display, XErrorEvent* error) {
        if (XDisplay* owner = registered(display)) {
            if (!owner->trappedError_) owner->trappedError_ = error->error_code;
            return 0;
        }
        return previousErrorHandler ? previousErrorHandler(display, error) : 0;
    }

    // Also process-wide; the one that was there before may end the process (Qt's does), so it
    // only hears of other connections.
    static int reportBrokenConnection(Display* display) {
        if (registered(display)) return 0;
        return previousIOErrorHandler ? previousIOErrorHandler(display) : 0;
    }

    // Returning instead of exiting leaves the connection marked broken; Xlib ignores later requests.
    static void connectionBroke(Display*, void* owner) { static_cast<XDisplay*>(owner)->lost_ = true; }
};

// Reads the connection whenever the server sends something, and also before the event loop
// sleeps, since a reply read by a request may bring events along that the socket no longer shows.
struct XDisplay::Watch {
    QSocketNotifier notifier;
    QMetaObject::Connection beforeSleep;

    Watch(XDisplay& owner, int socket) : notifier(socket, QSocketNotifier::Read) {
        QObject::connect(&notifier, &QSocketNotifier::activated, [&owner] { owner.dispatchPending(); });
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            beforeSleep = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&owner] {
                if (!owner.lost_ && XEventsQueued(owner.display_, QueuedAlready) > 0) owner.dispatchPending();
            });
        }
    }
    ~Watch() { QObject::disconnect(beforeSleep); }
};

std::shared_ptr<XDisplay> XDisplay::open() { return open(nullptr); }

std::shared_ptr<XDisplay> XDisplay::open(const char* name) {
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    return std::shared_ptr<XDisplay>(new XDisplay(display));
}

XDisplay::XDisplay(Display* display) : display_(display) {
    {
        const std::lock_guard lock(registryMutex);
        if (registry.empty()) {
            XErrorHandler previous = XSetErrorHandler(&XDisplayCallbacks::recordError);
            if (previous != &XDisplayCallbacks::recordError) previousErrorHandler = previous;
            XIOErrorHandler previousIO = XSetIOErrorHandler(&XDisplayCallbacks::reportBrokenConnection);
            if (previousIO != &XDisplayCallbacks::reportBrokenConnection) previousIOErrorHandler = previousIO;
        }
        registry.push_back(this);
    }
    XSetIOErrorExitHandler(display_, &XDisplayCallbacks::connectionBroke, this);
    watch_ = std::make_unique<Watch>(*this, ConnectionNumber(display_));
}

XDisplay::~XDisplay() {
    watch_.reset();
    XCloseDisplay(display_);
    const std::lock_guard lock(registryMutex);
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

unsigned long XDisplay::rootWindow() const { return DefaultRootWindow(display_); }

bool XDisplay::succeeds(const std::function<void()>& requests) { return !errorOf(requests) && !lost_; }

std::optional<int> XDisplay::errorOf(const std::function<void()>& requests) { return trapErrors(requests, true); }

bool XDisplay::succeedsByReply(const std::function<void()>& requests) { return !trapErrors(requests, false) && !lost_; }

std::optional<int> XDisplay::trapErrors(const std::function<void()>& requests, bool waitForServer) {
    if (lost_) return BadImplementation;
    const auto outer = std::exchange(trappedError_, std::nullopt);
    requests();
    if (waitForServer) XSync(display_, False);
    const auto error = std::exchange(trappedError_, outer);
    if (lost_) {
        noteLost();
        return BadImplementation;
    }
    return error;
}

void XDisplay::setHandlers(EventHandler onEvent, std::function<void()> onLost) {
    onEvent_ = std::move(onEvent);
    onLost_ = std::move(onLost);
}

void XDisplay::dispatchPending() {
    // A handler may drop the last other reference to this connection.
    const auto keepAlive = shared_from_this();
    while (!lost_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        // A copy: the handler may replace itself.
        if (auto handler = onEvent_) handler(event);
    }
    if (lost_) noteLost();
}

void XDisplay::noteLost() {
    if (!watch_) return;
    // Disabled, not deleted: this may run inside the notifier's own signal.
    watch_->notifier.setEnabled(false);
    QObject::disconnect(watch_->beforeSleep);
    if (auto handler = std::exchange(onLost_, nullptr)) handler();
}

} // namespace talkwren::x11
