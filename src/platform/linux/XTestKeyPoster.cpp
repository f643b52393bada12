#include "platform/linux/XTestKeyPoster.h"

#include "core/Shortcut.h"
#include "platform/linux/KeyCodes.h"
#include "platform/linux/X11Properties.h"
#include "platform/linux/XDisplay.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>

namespace talkwren {

namespace {

bool anyModifierHeld(Display* display) {
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    XModifierKeymap* modifiers = XGetModifierMapping(display);
    if (!modifiers) return false;
    bool held = false;
    for (int index = 0; index < 8 * modifiers->max_keypermod; ++index) {
        const ::KeyCode code = modifiers->modifiermap[index];
        if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) held = true;
    }
    XFreeModifiermap(modifiers);
    return held;
}

using KeyboardMap = std::unique_ptr<XkbDescRec, decltype([](XkbDescPtr map) { XkbFreeKeyboard(map, 0, True); })>;

// The key that types `symbol` without modifiers in a group; the server wraps a group a key lacks.
std::optional<unsigned> keyTyping(XkbDescPtr keyboard, KeySym symbol, int group) {
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
        const int groups = XkbKeyNumGroups(keyboard, code);
        if (groups > 0 && XkbKeySymEntry(keyboard, code, 0, group % groups) == symbol) return code;
    }
    return std::nullopt;
}

// The key that types v in the active group. A layout without a Latin v there (Cyrillic, Greek)
// gets the key that types it in another group, by which toolkits match their shortcuts; the key
// in V's position when no group has v.
unsigned keyCodeOfV(Display* display) {
    // Read afresh: the user may have switched layouts since the last paste.
    const KeyboardMap keyboard(XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd));
    XkbStateRec state{};
    if (keyboard && XkbGetState(display, XkbUseCoreKbd, &state) == Success) {
        if (const auto code = keyTyping(keyboard.get(), XK_v, state.group)) return *code;
        for (int group = 0; group < XkbNumKbdGroups; ++group) {
            if (const auto code = keyTyping(keyboard.get(), XK_v, group)) return *code;
        }
    }
    return x11::xKeyCode(KeyCode::v).value_or(0);
}

// The input focus is on the window or on one inside it (some toolkits focus a child window).
bool holdsInputFocus(Display* display, Window window) {
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    // PointerRoot and None are no window; the walk ends at the root, whose parent is None.
    while (focus != None && focus != PointerRoot && focus != window) {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
        if (children) XFree(children);
        focus = parent;
    }
    return focus == window && focus != None;
}

// Raw key and button presses of every device, on a connection of its own so that none is lost to
// another reader. Without a connection it cannot tell, and answers that it saw a press: nothing
// is posted blind. Once it ends, the connection selects nothing again and waits in `spare` for the
// next watch: opening one costs more than all the other X checks of a paste together.
class RawPressWatch final : public KeyPoster::PressWatch {
public:
    using Spare = std::shared_ptr<x11::XDisplay>;

    RawPressWatch(std::shared_ptr<x11::XDisplay> display, std::weak_ptr<Spare> spare)
        : display_(std::move(display)), spare_(std::move(spare)) {
        if (!display_ || !selectRawPresses(true)) {
            display_.reset();
            return;
        }
        display_->setHandlers([this](XEvent& event) { note(event); }, nullptr);
    }
    ~RawPressWatch() override {
        if (!display_ || display_->isLost()) return;
        display_->setHandlers(nullptr, nullptr);
        if (!selectRawPresses(false)) return;
        XEvent event;
        while (XCheckTypedEvent(display_->get(), GenericEvent, &event)) {
        }
        if (const auto spare = spare_.lock(); spare && !*spare) *spare = std::move(display_);
    }
    RawPressWatch(const RawPressWatch&) = delete;
    RawPressWatch& operator=(const RawPressWatch&) = delete;

    bool sawPress() override {
        if (!display_ || display_->isLost()) return true;
        // Every press the server handled before this round trip is queued once it returns.
        XSync(display_->get(), False);
        XEvent event;
        while (XCheckTypedEvent(display_->get(), GenericEvent, &event)) note(event);
        return pressed_;
    }

private:
    // Waits for the server: the selection holds for every press after it.
    bool selectRawPresses(bool on) {
        int major = 2, minor = 2;
        if (XIQueryVersion(display_->get(), &major, &minor) != Success) return false;
        std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
        if (on) {
            XISetMask(bits.data(), XI_RawKeyPress);
            XISetMask(bits.data(), XI_RawButtonPress);
        }
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
        return display_->succeeds([&] { XISelectEvents(display_->get(), display_->rootWindow(), &mask, 1); });
    }

    // Only raw presses are selected.
    void note(const XEvent& event) {
        if (event.type == GenericEvent) pressed_ = true;
    }

    std::shared_ptr<x11::XDisplay> display_;
    std::weak_ptr<Spare> spare_;
    bool pressed_ = false;
};

} // namespace

XTestKeyPoster::XTestKeyPoster(std::shared_ptr<x11::XDisplay> display, std::shared_ptr<OwnInput> ownInput,
                               std::shared_ptr<const MainThread> clock)
    : display_(std::move(display)), ownInput_(std::move(ownInput)), clock_(std::move(clock)) {}

bool XTestKeyPoster::mayPost() const {
    if (!display_ || display_->isLost()) return false;
    if (!hasXTest_) {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        hasXTest_ = XTestQueryExtension(display_->get(), &eventBase, &errorBase, &major, &minor) != False;
    }
    return *hasXTest_;
}

bool XTestKeyPoster::modifiersHeld() const {
    return display_ && !display_->isLost() && anyModifierHeld(display_->get());
}

std::optional<std::uint32_t> XTestKeyPoster::keyWindow(ProcessID pid) const {
    if (!display_ || display_->isLost()) return std::nullopt;
    const auto active = x11::activeWindow(*display_);
    if (!active || x11::windowProcess(*display_, *active) != pid) return std::nullopt;
    if (!holdsInputFocus(display_->get(), *active)) return std::nullopt;
    return static_cast<std::uint32_t>(*active);
}

std::unique_ptr<KeyPoster::PressWatch> XTestKeyPoster::watchPresses() {
    std::shared_ptr<x11::XDisplay> connection = std::move(*spareWatchConnection_);
    if (!connection || connection->isLost()) {
        const char* name = display_ && !display_->isLost() ? DisplayString(display_->get()) : nullptr;
        connection = name ? x11::XDisplay::open(name) : nullptr;
    }
    return std::make_unique<RawPressWatch>(std::move(connection), spareWatchConnection_);
}

PasteKeyOutcome XTestKeyPoster::postPaste(ProcessID pid, std::uint32_t window, PressWatch& since) {
    if (!mayPost()) return PasteKeyOutcome::notPermitted;
    if (modifiersHeld()) return PasteKeyOutcome::modifierHeld;
    // X types into the focused window, whoever owns it.
    if (keyWindow(pid) != window) return PasteKeyOutcome::focusLeftWindow;
    // Last: a click answered by the window manager after the check above would move the focus.
    if (since.sawPress()) return PasteKeyOutcome::userPressed;
    return postChord() ? PasteKeyOutcome::posted : PasteKeyOutcome::failed;
}

bool XTestKeyPoster::postChord() {
    Display* display = display_->get();
    const unsigned control = XKeysymToKeycode(display, XK_Control_L);
    const unsigned v = keyCodeOfV(display);
    if (control == 0 || v == 0) return false;
    ownInput_->pasteChordPosted({{control, true}, {v, true}, {v, false}, {control, false}}, clock_->now());
    return display_->succeeds([&] {
        XTestFakeKeyEvent(display, control, True, CurrentTime);
        XTestFakeKeyEvent(display, v, True, CurrentTime);
        XTestFakeKeyEvent(display, v, False, CurrentTime);
        XTestFakeKeyEvent(display, control, False, CurrentTime);
    });
}

} // namespace talkwren
