#include "platform/linux/X11SecureInput.h"

#include "platform/linux/X11Properties.h"
#include "platform/linux/XDisplay.h"

#include <X11/Xatom.h>

namespace talkwren {

namespace {

// Far enough ahead that the grab is refused, well within the server's half-month time horizon.
constexpr unsigned long futureMilliseconds = 60'000;

Bool isPropertyChange(Display*, XEvent* event, XPointer window) {
    return event->type == PropertyNotify && event->xproperty.window == *reinterpret_cast<Window*>(window);
}

} // namespace

X11SecureInput::X11SecureInput(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<const OwnInput> ownInput)
    : display_(std::move(display)), ownInput_(std::move(ownInput)) {
    if (!display_) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    clock_ = XCreateWindow(display_->get(), display_->rootWindow(), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                           CopyFromParent, CWEventMask, &attributes);
}

X11SecureInput::~X11SecureInput() {
    if (display_ && clock_ != 0) XDestroyWindow(display_->get(), clock_);
}

bool X11SecureInput::isEnabled() const {
    if (!display_ || display_->isLost() || ownInput_->shortcutGrabActive) return false;
    const auto now = serverTime();
    if (!now) return false;
    int status = GrabSuccess;
    display_->succeeds([&] {
        status = XGrabKeyboard(display_->get(), display_->rootWindow(), False, GrabModeAsync, GrabModeAsync,
                               static_cast<Time>(*now + futureMilliseconds));
    });
    // Should a server ever grant it, give it back at once.
    if (status == GrabSuccess) XUngrabKeyboard(display_->get(), CurrentTime);
    return status == AlreadyGrabbed || status == GrabFrozen;
}

std::optional<unsigned long> X11SecureInput::serverTime() const {
    if (clock_ == 0) return std::nullopt;
    Display* display = display_->get();
    // Appending nothing changes no data but makes the server stamp a PropertyNotify with its time,
    // which is queued by the time the round trip returns.
    XChangeProperty(display, clock_, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XSync(display, False);
    XEvent event;
    Window window = clock_;
    if (!XCheckIfEvent(display, &event, &isPropertyChange, reinterpret_cast<XPointer>(&window))) return std::nullopt;
    return event.xproperty.time;
}

} // namespace talkwren
