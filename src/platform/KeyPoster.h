#pragma once

#include "platform/ProcessID.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace talkwren {

// How posting the paste key press ended.
enum class PasteKeyOutcome {
    posted,
    notPermitted,
    modifierHeld,
    // The captured window no longer has the keyboard focus.
    focusLeftWindow,
    // The user pressed a key or a mouse button while the paste was under way.
    userPressed,
    failed,
};

// Posts the paste key press into another application. Main thread only.
//
// macOS: Command-V is delivered to that process only, wherever the keyboard focus is.
// Linux: XTest types Ctrl+V into whichever window has the keyboard focus, since X cannot address a
// process or a window; it posts only while the window captured with keyWindow() is still the active
// window holding the input focus, and only if the user pressed no key or mouse button since the
// paste began, since a click in the last moment may move the focus after any check. It is not
// posted while the user still holds any modifier key, which would turn it into another key
// combination: callers wait for modifiersHeld() to turn false first, without blocking the main
// thread.
class KeyPoster {
public:
    // Notes the user's key and mouse-button presses from its creation on.
    class PressWatch {
    public:
        virtual ~PressWatch() = default;
        // Whether the user pressed a key or a mouse button since the watch began, up to this moment.
        virtual bool sawPress() = 0;
    };

    virtual ~KeyPoster() = default;

    // Whether this program may post key events and can make them now.
    virtual bool mayPost() const = 0;

    // Whether the user holds a modifier key (Shift, Control, Alt, Super, ...) right now.
    virtual bool modifiersHeld() const = 0;

    // The window that a key press would reach now, when it belongs to the process; absent when the
    // keys would go elsewhere. Linux: the active window, when it also holds the input focus.
    virtual std::optional<std::uint32_t> keyWindow(ProcessID pid) const = 0;

    // Starts noting the user's presses, for a paste that begins now.
    virtual std::unique_ptr<PressWatch> watchPresses() = 0;

    // Posts one paste key press, key down then key up, for the process's captured window; answers
    // posted, or why nothing was. Right before posting it checks that posting is permitted, that no
    // modifier is held, that the window is still keyWindow(pid) and that `since` saw no press. It
    // never types anything else. It does not wait.
    virtual PasteKeyOutcome postPaste(ProcessID pid, std::uint32_t window, PressWatch& since) = 0;
};

} // namespace talkwren
