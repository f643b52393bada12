#pragma once

#include "core/Message.h"
#include "core/Shortcut.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace talkwren {

enum class InputEventType {
    keyDown,
    keyUp,
    // A modifier key went down or up; the event's flags hold the modifiers now held.
    flagsChanged,
    leftMouseDown,
    rightMouseDown,
    otherMouseDown,
    scrollWheel,
    // The system switched the tap off: it stays installed but receives nothing more until it is
    // started again.
    tapDisabledByTimeout,
    tapDisabledByUserInput,
};

// One keyboard or mouse event of the user's session, in the codes shortcuts are stored with.
struct InputEvent {
    InputEventType type = InputEventType::keyDown;
    // The macOS virtual key code (KeyCode in core/Shortcut.h) of key and flags-changed events;
    // 0 for the others.
    std::int64_t keyCode = 0;
    // The modifiers held, as ModifierFlag bits (core/Shortcut.h). Other bits may be set; readers
    // mask what they need.
    std::uint64_t flags = 0;
    // A key-down the keyboard repeats while the key stays held.
    bool isAutorepeat = false;

    bool operator==(const InputEvent&) const = default;
};

// A key press that reached this program's own window, as a shortcut would store it.
struct OwnKeyPress {
    // The press as a key-down event in stored codes; absent for a key without a stored code and for
    // a press that cannot be a shortcut.
    std::optional<InputEvent> event;
    // Why the press cannot be a shortcut, for the user; empty when it can, or when its key simply
    // has no stored code.
    std::string refusal;
};

// Why a session cannot give this program the user's global shortcuts at all, in plain words.
struct SessionLimitation {
    // The status line: what is wrong and, after it, what to do.
    std::string headline;
    std::optional<std::string> detail;
    // For the session log: what does not work, what still does, and what the user can do.
    std::string explanation;
};

// What hears the recording shortcut for this program, for the words that tell the user where it is
// set up and what to do when it does not reach Talkwren.
enum class ShortcutService {
    // The display server shares the session's keys with every program (X11).
    displayServer,
    // The compositor's own key bindings, added for this program while it runs (sway).
    compositorBindings,
    // The desktop's global shortcuts service, which binds the keys for this program (KDE Plasma).
    desktopShortcuts,
    // Nothing: the session lets no program hear a key (Wayland without either).
    none,
};

// The session-wide keyboard and mouse event tap behind the recording shortcut: every key down and
// up, modifier change, mouse-button press and wheel scroll of the session, delivered on the main
// thread, optionally consuming the shortcut key so that it does not type into other applications.
//
// The modifier-only shortcut (Fn / Globe, KeyCode::function) arrives as flags-changed events with
// key code 63 and ModifierFlag::secondaryFn set while the key is held and clear once released.
// Linux: that key is Right Control; it sets secondaryFn only, never ModifierFlag::control.
class EventTap {
public:
    // Called on the main thread for every event; answers true to consume it.
    using Handler = std::function<bool(const InputEvent& event)>;

    virtual ~EventTap() = default;

    // Whether this program may listen to the session's events (macOS: Input Monitoring is
    // granted). Never asks the user. Linux: the X server offers XInput2.
    virtual bool preflightListenAccess() const = 0;

    // The modifier-only shortcut's key as the user knows it on this system ("Fn / Globe" on macOS,
    // "Right Ctrl" on Linux). Its stored form, and so its stored title, is the same everywhere.
    virtual std::string modifierOnlyKeyTitle() const = 0;

    // A key press that reached this program's own window, in the stored codes: the windowing
    // system's native key code and modifier state as a key-down event with its key code and
    // modifier flags. Linux: the X key code and state; a press with AltGr (or another level or
    // group shift) held is refused, since no stored modifier says AltGr.
    virtual OwnKeyPress ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const = 0;

    // Why no tap can work in this session, decided once when the program starts; absent when one
    // can. Linux: a Wayland session, where an X11 client sees neither global keys nor the focus of
    // Wayland windows.
    virtual std::optional<SessionLimitation> sessionLimitation() const = 0;

    // What hears the shortcut in this session.
    virtual ShortcutService shortcutService() const = 0;

    // Installs the tap, replacing a running one; answers whether it is installed and enabled.
    // Without `consumed` the tap is listen-only and every answer of the handler is ignored. With
    // it, the handler may consume the key-downs, repeats and key-up of that shortcut's key; what
    // the handler does not consume reaches the other applications unchanged.
    //
    // Linux: listening reads XInput2 raw events, which other applications receive as well.
    // Consuming grabs exactly the shortcut's key with exactly its modifiers (Caps Lock and Num Lock
    // ignored). Every such press is withheld from the other applications for its whole length,
    // whatever the handler answers; all other events always reach them. A grab held by another
    // client makes start answer false. The tap-disabled reports come when the X connection or the
    // XInput2 selection is lost. A held shortcut key repeats as key-downs only, never as
    // release/press pairs. While the shortcut key is down X gives the whole keyboard to the grab:
    // other keys typed meanwhile are reported to the handler but do not reach the focused
    // application.
    virtual bool start(std::optional<Shortcut> consumed, Handler handler) = 0;

    // After start() answered false: whether that was because another program (the window manager,
    // for example) already holds the shortcut, rather than listening being unavailable.
    virtual bool shortcutTaken() const = 0;

    // After start() answered false: why the desktop binds no such shortcut for this program although
    // it binds others, for the user, with what to do; absent for any other reason.
    virtual std::optional<Message> shortcutRefusal() const { return std::nullopt; }

    // Why the modifier-only shortcut cannot record in this session although a key shortcut can, in
    // plain words for the shortcut settings; absent where it can.
    virtual std::optional<Message> modifierOnlyUnavailable() const { return std::nullopt; }

    // Removes the tap; safe to call when stopped. No event is delivered after it returns.
    virtual void stop() = 0;
};

} // namespace talkwren
