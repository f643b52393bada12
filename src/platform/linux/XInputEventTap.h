#pragma once

#include "platform/EventTap.h"
#include "platform/MainThread.h"
#include "platform/linux/KeyCodes.h"
#include "platform/linux/OwnInput.h"
#include "platform/linux/SessionType.h"

#include <memory>
#include <set>
#include <string>

// Xlib stays out of this header.
union _XEvent;

namespace talkwren {

namespace x11 {
class XDisplay;
}

// The session's input as XInput2 raw events on the root window, on a connection of its own that
// lives from start to stop. The keys of the server's modifier mapping are reported as flag
// changes, with the flags that mapping gives them (AltGr sets none); held Right Control is the
// modifier-only shortcut's key (KeyCode::function with ModifierFlag::secondaryFn). A consumed
// shortcut is taken with a passive key grab, with and without Caps Lock and Num Lock; while the
// grab is active the keyboard's events come through the grab instead of as raw events. Keys that
// have no stored key code are reported with `unknownKeyCode`. A press with AltGr held is no
// shortcut for this program's own windows either. Auto-repeat is made detectable on the
// connection, so a held key repeats as presses without the server's invented releases. The paste
// chord this program types itself is not reported. Losing the connection is reported as the tap
// being disabled.
class XInputEventTap final : public EventTap {
public:
    static constexpr std::int64_t unknownKeyCode = -1;

    // `displayName` empty: the display of $DISPLAY.
    XInputEventTap(std::string displayName, std::shared_ptr<OwnInput> ownInput,
                   std::shared_ptr<const MainThread> clock);
    ~XInputEventTap() override;

    bool preflightListenAccess() const override;
    // Held Right Control is the modifier-only shortcut here.
    std::string modifierOnlyKeyTitle() const override { return "Right Ctrl"; }
    std::optional<SessionLimitation> sessionLimitation() const override;
    ShortcutService shortcutService() const override {
        return sessionLimitation() ? ShortcutService::none : ShortcutService::displayServer;
    }
    OwnKeyPress ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const override;
    bool start(std::optional<Shortcut> consumed, Handler handler) override;
    void stop() override;
    bool shortcutTaken() const override { return shortcutTaken_; }

private:
    struct RawKey;
    bool selectRawEvents();
    bool detectAutoRepeat();
    bool grab(const Shortcut& shortcut);
    void releaseGrabAndSelection();
    void receive(_XEvent& event);
    void receiveRawKey(const RawKey& key);
    // Takes the grab's own press of the shortcut key off the queue: true when the raw press just
    // seen activated the grab.
    bool takeGrabActivation();
    void receiveGrabbedKey(unsigned keyCode, bool press);
    void receiveKey(unsigned keyCode, bool press);
    void receiveButton(int button);
    void connectionLost();
    std::uint64_t heldModifierFlags() const;
    void deliver(const InputEvent& event);

    std::string displayName_;
    std::shared_ptr<OwnInput> ownInput_;
    std::shared_ptr<const MainThread> clock_;
    // Read once: the environment says what the session is when the program starts.
    SessionType sessionType_ = currentSessionType();
    std::shared_ptr<x11::XDisplay> display_;
    Handler handler_;
    int inputOpcode_ = 0;
    // XTest's keyboard, the source of synthetic keys.
    int syntheticKeyboard_ = -1;
    unsigned grabbedKeyCode_ = 0;
    unsigned rightControl_ = 0;
    // Read when the tap starts and whenever the server's mapping changes.
    x11::ModifierMapping modifiers_;
    bool shortcutTaken_ = false;
    // X key codes held down, as the raw events report them.
    std::set<unsigned> heldKeys_;
};

} // namespace talkwren
