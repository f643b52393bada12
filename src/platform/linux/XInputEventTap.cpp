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

// The stored key codes of the modifier keys, with the flag each one holds.
constexpr std::int64_t storedRightControl = 0x3E;
constexpr std::int64_t storedCapsLock = 0x39;
constexpr std::array<std::pair<std::int64_t, std::uint64_t>, 8> modifierKeys{{
    {0x38, ModifierFlag::shift},
    {0x3C, ModifierFlag::shift},
    {0x3B, ModifierFlag::control},
    {storedRightControl, ModifierFlag::secondaryFn},
    {0x3A, ModifierFlag::option},
    {0x3D, ModifierFlag::option},
    {0x37, ModifierFlag::command},
    {0x36, ModifierFlag::command},
}};

std::optional<std::uint64_t> modifierFlagOf(std::int64_t storedKeyCode) {
    for (const auto& [key, flag] : modifierKeys) {
        if (key == storedKeyCode) return flag;
    }
    return std::nullopt;
}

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

std::optional<InputEvent> XInputEventTap::ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const {
    const std::optional<std::int64_t> keyCode = x11::storedKeyCode(nativeKeyCode);
    if (!keyCode) return std::nullopt;
    return InputEvent{InputEventType::keyDown, *keyCode, x11::storedModifierFlags(nativeModifiers), false};
}

std::optional<SessionLimitation> XInputEventTap::sessionLimitation() const {
    return sessionLimitationOf(sessionType_);
}

bool XInputEventTap::start(std::optional<Shortcut> consumed, Handler handler) {
    stop();
    shortcutTaken_ = false;
    display_ = x11::XDisplay::open(displayName_.empty() ? nullptr : displayName_.c_str());
    if (!display_ || !offersXInput2(display_->get(), &inputOpcode_) || !selectRawEvents() ||
        !detectAutoRepeat() || (consumed && !grab(*consumed))) {
        stop();
        return false;
    }
    syntheticKeyboard_ = syntheticKeyboardOf(display_->get());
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
    grabbedModifiers_ = 0;
    grabbedPressReported_ = false;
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
    if (grabbedKeyCode_ != 0) XUngrabKey(display, static_cast<int>(grabbedKeyCode_), AnyModifier, display_->rootWindow());
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> none{};
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(none.size()), none.data()};
    XISelectEvents(display, display_->rootWindow(), &mask, 1);
    XSync(display, False);
}

bool XInputEventTap::grab(const Shortcut& shortcut) {
    const auto keyCode = x11::xKeyCode(shortcut.keyCode);
    if (!keyCode) return false;
    const unsigned modifiers = x11::xModifierMask(shortcut.modifiers);
    const std::optional<int> error = display_->errorOf([&] {
        for (const unsigned locks : lockCombinations) {
            XGrabKey(display_->get(), static_cast<int>(*keyCode), modifiers | locks, display_->rootWindow(), False,
                     GrabModeAsync, GrabModeAsync);
        }
    });
    // BadAccess: another client holds the same combination.
    shortcutTaken_ = error == BadAccess;
    const bool grabbed = !error;
    if (grabbed) {
        grabbedKeyCode_ = *keyCode;
        grabbedModifiers_ = shortcut.modifiers;
    }
    return grabbed;
}

void XInputEventTap::receive(XEvent& event) {
    if (event.type == KeyPress || event.type == KeyRelease) {
        receiveGrabbedKey(event.xkey.keycode, event.type == KeyPress);
        return;
    }
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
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
    // This press activates the shortcut's grab; marked before it is reported, so that the check for
    // other programs holding the keyboard, which the press may trigger, does not count it.
    if (key.press && key.keyCode == grabbedKeyCode_ &&
        (heldModifierFlags() & ModifierFlag::keyShortcutMask) == grabbedModifiers_) {
        ownInput_->shortcutGrabActive = true;
        grabbedPressReported_ = true;
    }
    receiveKey(key.keyCode, key.press);
}

void XInputEventTap::receiveGrabbedKey(unsigned keyCode, bool press) {
    // The grab's own copy of the press that was reported raw.
    if (keyCode == grabbedKeyCode_ && press && std::exchange(grabbedPressReported_, false)) return;
    if (keyCode == grabbedKeyCode_ && press && !ownInput_->shortcutGrabActive) {
        // The grab starts; the raw event of this press came first.
        ownInput_->shortcutGrabActive = true;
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
    if (modifierFlagOf(stored) || stored == storedCapsLock) {
        if (repeat) return;
        const std::int64_t reported = stored == storedRightControl ? KeyCode::function : stored;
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
    std::uint64_t flags = 0;
    for (const unsigned key : heldKeys_) {
        if (const auto stored = x11::storedKeyCode(key)) flags |= modifierFlagOf(*stored).value_or(0);
    }
    return flags;
}

void XInputEventTap::deliver(const InputEvent& event) {
    // A copy: the handler may stop or restart the tap.
    if (auto handler = handler_) handler(event);
}

} // namespace talkwren
