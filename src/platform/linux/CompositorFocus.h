#pragma once

#include "platform/ProcessID.h"

#include <functional>
#include <optional>
#include <string>

namespace talkwren {

// Which window has the keyboard focus, as a Wayland compositor tells it to a client of its own
// (sway's IPC, KWin's window management). It knows every window, also those of programs that
// publish no accessibility tree. Main thread.
class CompositorFocus {
public:
    struct Window {
        ProcessID pid = 0;
        // The window's application id (xdg-shell's app_id: on most desktops the .desktop id); empty
        // when the window has none.
        std::string appID;
    };

    virtual ~CompositorFocus() = default;

    // The window with the keyboard focus now; absent when none has it (an empty workspace, a
    // locked screen) or the compositor did not answer.
    virtual std::optional<Window> focusedWindow() const = 0;

    // Called on the main thread after the focus moved to another window, never from inside a call
    // to this interface. Empty: no reports.
    virtual void setFocusChanged(std::function<void()> changed) = 0;
};

} // namespace talkwren
