#include "platform/linux/XTestKeyPoster.h"

#include "platform/linux/KeyCodes.h"
#include "platform/linux/X11Properties.h"
#include "platform/linux/XDisplay.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>

namespace talkwren {

namespace {

constexpr std::int64_t storedKeyV = 9;

bool anyModifierHeld(Display* display) {
    std::array<char, 32> keys{};
    XQueryKeymap(display, keys.data());
    XModifierKeymap* modifiers = XGetModifierMapping(display);
    if (!modifiers) return false;
    bool held = false;
    for (int index = 0; index < 8 * modifiers->max_keypermod; ++index) {
        const KeyCode code = modifiers->modifiermap[index];
        if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) held = true;
    }
    XFreeModifiermap(modifiers);
    return held;
}

// The V key of the current layout, else the key in V's position (which toolkits match as a
// fallback in layouts without a Latin V).
unsigned keyCodeOfV(Display* display) {
    if (const KeyCode code = XKeysymToKeycode(display, XK_v)) return code;
    return x11::xKeyCode(storedKeyV).value_or(0);
}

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

bool XTestKeyPoster::postPaste(ProcessID pid) {
    if (!mayPost()) return false;
    // X types into the focused window, whoever owns it.
    const auto active = x11::activeWindow(*display_);
    if (!active || x11::windowProcess(*display_, *active) != pid) return false;
    if (modifiersHeld()) return false;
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
