#include "platform/linux/XInputEventTap.h"

#include "platform/linux/KeyCodes.h"
#include "platform/linux/XDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <array>
#include <cstring>
#include <utility>

namespace talkwren {

namespace {

constexpr std::string_view levelShiftRefusal = "AltGr cannot be part of a shortcut; use Ctrl, Alt, Shift or Super";

// Caps Lock and Num Lock (Mod2) must not keep the shortcut from being taken.
constexpr std::array<unsigned, 4> lockCombinations{0, LockMask, Mod2Mask, LockMask | Mod2Mask};

int syntheticKeyboardOf(Display* display) {
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    int found = -1;
    for (int index = 0; index < count; ++index) {
        if (devices[index].use == XISlaveKeyboard && std::strstr(devices[index].name, "XTEST")) {
            found = devices[index].deviceid;
        }
    }
    XIFreeDeviceInfo(devices);
    return found;
}

std::set<unsigned> keysHeldNow(Display* display) {
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    std::set<unsigned> held;
    for (unsigned code = 0; code < 256; ++code) {
        if (keys[code / 8] & (1 << (code % 8))) held.insert(code);
    }
    return held;
}

Bool isPressOf(Display*, XEvent* event, XPointer keyCode) {
    return event->type == KeyPress && event->xkey.keycode == *reinterpret_cast<unsigned*>(keyCode);
}

bool offersXInput2(Display* display, int* opcode) {
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", opcode, &event, &error)) return false;
    int major = 2, minor = 2;
    return XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 2));
}

} // namespace

struct XInputEventTap::RawKey {
    unsigned keyCode;
    bool press;
    int source;
};

XInputEventTap::XInputEventTap(std::string displayName, std::shared_ptr<OwnInput> ownInput,
                               std::shared_ptr<const MainThread> clock)
    : displayName_(std::move(displayName)), ownInput_(std::move(ownInput)), clock_(std::move(clock)) {}

XInputEventTap::~XInputEventTap() { stop(); }

bool XInputEventTap::preflightListenAccess() const {
    const auto display = x11::XDisplay::open(displayName_.empty() ? nullptr : displayName_.c_str());
    int opcode = 0;
    return display && offersXInput2(display->get(), &opcode);
}

OwnKeyPress XInputEventTap::ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const {
    const std::optional<std::int64_t> keyCode = x11::storedKeyCode(nativeKeyCode);
    if (!keyCode) return {};
    // Read now: the tap is stopped while a shortcut is captured, and the layout may have changed.
    const auto display = x11::XDisplay::open(displayName_.empty() ? nullptr : displayName_.c_str());
    const auto mapping = x11::ModifierMapping::of(display ? display->get() : nullptr);
    if (nativeModifiers & mapping.levelShiftMask()) return {std::nullopt, std::string(levelShiftRefusal)};
    return {InputEvent{InputEventType::keyDown, *keyCode, mapping.storedFlags(nativeModifiers), false}, {}};
}

std::optional<SessionLimitation> XInputEventTap::sessionLimitation() const { return sessionLimitationOf(sessionType_); }

bool XInputEventTap::start(std::optional<Shortcut> consumed, Handler handler) {
    stop();
    shortcutTaken_ = false;
    display_ = x11::XDisplay::open(displayName_.empty() ? nullptr : displayName_.c_str());
    if (display_) modifiers_ = x11::ModifierMapping::of(display_->get());
    if (!display_ || !offersXInput2(display_->get(), &inputOpcode_) || !selectRawEvents() || !detectAutoRepeat() ||
        (consumed && !grab(*consumed))) {
        stop();
        return false;
    }
    syntheticKeyboard_ = syntheticKeyboardOf(display_->get());
    rightControl_ = x11::xKeyCode(KeyCode::rightControl).value_or(0);
    heldKeys_ = keysHeldNow(display_->get());
    handler_ = std::move(handler);
    display_->setHandlers([this](XEvent& event) { receive(event); }, [this] { connectionLost(); });
    return true;
}

void XInputEventTap::stop() {
    if (display_) {
        display_->setHandlers(nullptr, nullptr);
        // Released now, not when the connection closes: stop may run inside this connection's own
        // event, which keeps it open until the event is handled, and a restart grabs again at once.
        if (!display_->isLost()) releaseGrabAndSelection();
    }
    display_.reset();
    handler_ = nullptr;
    grabbedKeyCode_ = 0;
    heldKeys_.clear();
    ownInput_->shortcutGrabActive = false;
}

bool XInputEventTap::detectAutoRepeat() {
    // Otherwise a held shortcut key arrives through the grab as release/press pairs, and a hold
    // would end after the repeat delay.
    Bool supported = False;
    return XkbSetDetectableAutoRepeat(display_->get(), True, &supported) && supported;
}

bool XInputEventTap::selectRawEvents() {
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawKeyPress);
    XISetMask(bits.data(), XI_RawKeyRelease);
    XISetMask(bits.data(), XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    return display_->succeeds([&] { XISelectEvents(display_->get(), display_->rootWindow(), &mask, 1); });
}

void XInputEventTap::releaseGrabAndSelection() {
    Display* display = display_->get();
    if (grabbedKeyCode_ != 0)
        XUngrabKey(display, static_cast<int>(grabbedKeyCode_), AnyModifier, display_->rootWindow());
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> none{};
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(none.size()), none.data()};
    XISelectEvents(display, display_->rootWindow(), &mask, 1);
    XSync(display, False);
}

bool XInputEventTap::grab(const Shortcut& shortcut) {
    const auto keyCode = x11::xKeyCode(shortcut.keyCode);
    const auto modifiers = modifiers_.xMask(shortcut.modifiers);
    if (!keyCode || !modifiers) return false;
    const std::optional<int> error = display_->errorOf([&] {
        for (const unsigned locks : lockCombinations) {
            XGrabKey(display_->get(), static_cast<int>(*keyCode), *modifiers | locks, display_->rootWindow(), False,
                     GrabModeAsync, GrabModeAsync);
        }
    });
    // BadAccess: another client holds the same combination.
    shortcutTaken_ = error == BadAccess;
    if (!error) grabbedKeyCode_ = *keyCode;
    return !error;
}

void XInputEventTap::receive(XEvent& event) {
    if (event.type == KeyPress || event.type == KeyRelease) {
        receiveGrabbedKey(event.xkey.keycode, event.type == KeyPress);
        return;
    }
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        modifiers_ = x11::ModifierMapping::of(display_->get());
        return;
    }
    if (event.type != GenericEvent || event.xcookie.extension != inputOpcode_) return;
    // Kept: the handler may stop the tap, and the connection stays open until this event is done.
    Display* display = display_->get();
    if (!XGetEventData(display, &event.xcookie)) return;
    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
    const int type = event.xcookie.evtype;
    if (type == XI_RawKeyPress || type == XI_RawKeyRelease) {
        receiveRawKey({static_cast<unsigned>(raw->detail), type == XI_RawKeyPress, raw->sourceid});
    } else if (type == XI_RawButtonPress) {
        receiveButton(raw->detail);
    }
    XFreeEventData(display, &event.xcookie);
}

void XInputEventTap::receiveRawKey(const RawKey& key) {
    if (key.source == syntheticKeyboard_ && ownInput_->isEchoOfPasteChord({key.keyCode, key.press}, clock_->now())) {
        return;
    }
    // The server keeps raw key events from everyone while a grab is active; the grab's own key
    // events stand in for them.
    if (ownInput_->shortcutGrabActive) return;
    // Marked before the press is reported, so that the check for other programs holding the
    // keyboard, which the press may trigger, does not count the shortcut's own grab.
    if (key.press && key.keyCode == grabbedKeyCode_ && takeGrabActivation()) ownInput_->shortcutGrabActive = true;
    receiveKey(key.keyCode, key.press);
}

bool XInputEventTap::takeGrabActivation() {
    // The server sends the grab's own press right after the raw one, when the press activates the
    // grab; the round trip makes sure it has arrived. Whether it did, not which modifiers seemed to
    // be held, says whether the key was kept from the focused program.
    XSync(display_->get(), False);
    XEvent event;
    return XCheckIfEvent(display_->get(), &event, &isPressOf, reinterpret_cast<XPointer>(&grabbedKeyCode_));
}

void XInputEventTap::receiveGrabbedKey(unsigned keyCode, bool press) {
    if (keyCode == grabbedKeyCode_ && press && !ownInput_->shortcutGrabActive) {
        // The grab started without its raw press having been seen.
        ownInput_->shortcutGrabActive = true;
        receiveKey(keyCode, press);
        return;
    }
    if (!ownInput_->shortcutGrabActive) return;
    if (keyCode == grabbedKeyCode_ && !press) ownInput_->shortcutGrabActive = false;
    receiveKey(keyCode, press);
}

void XInputEventTap::receiveKey(unsigned keyCode, bool press) {
    const bool repeat = press && heldKeys_.contains(keyCode);
    if (press) {
        heldKeys_.insert(keyCode);
    } else {
        heldKeys_.erase(keyCode);
    }
    const std::int64_t stored = x11::storedKeyCode(keyCode).value_or(unknownKeyCode);
    if (modifiers_.maskOfKey(keyCode) != 0) {
        if (repeat) return;
        const std::int64_t reported = keyCode == rightControl_ ? KeyCode::function : stored;
        deliver({InputEventType::flagsChanged, reported, heldModifierFlags(), false});
        return;
    }
    deliver({press ? InputEventType::keyDown : InputEventType::keyUp, stored, heldModifierFlags(), repeat});
}

void XInputEventTap::receiveButton(int button) {
    InputEventType type = InputEventType::otherMouseDown;
    if (button == Button1) type = InputEventType::leftMouseDown;
    if (button == Button3) type = InputEventType::rightMouseDown;
    // Buttons 4 to 7 are the wheel's four directions.
    if (button >= Button4 && button <= Button5 + 2) type = InputEventType::scrollWheel;
    deliver({type, 0, heldModifierFlags(), false});
}

void XInputEventTap::connectionLost() {
    auto handler = std::exchange(handler_, nullptr);
    ownInput_->shortcutGrabActive = false;
    if (handler) handler({InputEventType::tapDisabledByUserInput, 0, 0, false});
}

std::uint64_t XInputEventTap::heldModifierFlags() const {
    // Right Control is the Fn key here, not a Control key.
    unsigned mask = 0;
    for (const unsigned key : heldKeys_) {
        if (key != rightControl_) mask |= modifiers_.maskOfKey(key);
    }
    const std::uint64_t fn = heldKeys_.contains(rightControl_) ? ModifierFlag::secondaryFn : 0;
    return modifiers_.storedFlags(mask) | fn;
}

void XInputEventTap::deliver(const InputEvent& event) {
    // A copy: the handler may stop or restart the tap.
    if (auto handler = handler_) handler(event);
}

} // namespace talkwren
