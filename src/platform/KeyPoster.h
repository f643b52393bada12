#pragma once

#include "platform/ProcessID.h"

namespace talkwren {

// Posts the paste key press into another application. Main thread only.
//
// macOS: Command-V is delivered to that process only, wherever the keyboard focus is.
// Linux: XTest types Ctrl+V into whichever window has the keyboard focus, since X cannot address a
// process; callers check, right before posting, that the focus is still the captured field of
// that process. It is not posted while the user still holds any modifier key, which would turn it
// into another key combination: callers wait for modifiersHeld() to turn false first, without
// blocking the main thread.
class KeyPoster {
public:
    virtual ~KeyPoster() = default;

    // Whether this program may post key events and can make them now.
    virtual bool mayPost() const = 0;

    // Whether the user holds a modifier key (Shift, Control, Alt, Super, ...) right now.
    virtual bool modifiersHeld() const = 0;

    // Posts one paste key press, key down then key up, for the application with this process;
    // answers whether it was posted. It never types anything else, and posts nothing while a
    // modifier is held. It does not wait.
    virtual bool postPaste(ProcessID pid) = 0;
};

} // namespace talkwren
