#pragma once

#include "platform/KeyPoster.h"
#include "platform/Workspace.h"
#include "platform/linux/RemoteDesktopPortal.h"
#include "platform/linux/VirtualKeyboard.h"

#include <memory>
#include <optional>

namespace talkwren {

// The paste key press in a Wayland session, through what the desktop lends: a virtual keyboard of
// this program's own where the compositor offers the protocol (wlroots: sway), else a keyboard of
// the RemoteDesktop portal where it starts a session (KDE, silently for a program that is not
// sandboxed); neither: nothing may be posted.
//
// Wayland addresses no key press to a window: the compositor hands it to whichever window has the
// keyboard focus. So keyWindow() is the process itself while the workspace (the compositor's window
// tree, else the accessibility bus) shows it in front, asked afresh each time, and postPaste() asks
// once more right before it posts (the portal's keys go a few milliseconds apart: it asks again
// before the V); the guarded paste checks before that that the captured field is still the focus. Wayland shows no
// program the keys of another, so the user's held modifiers and presses cannot be seen: modifiersHeld() answers false
// and a press watch sees no press, and the focus and field checks, made after every wait, carry the gate.
class WaylandKeyPoster final : public KeyPoster {
public:
    // `askPortal`: whether a portal session may be started where there is no virtual keyboard; a
    // desktop that asks its user (GNOME) would ask at every start.
    WaylandKeyPoster(std::shared_ptr<const Workspace> workspace, std::shared_ptr<MainThread> mainThread,
                     bool askPortal);

    bool mayPost() const override;
    // Never known on Wayland: false.
    bool modifiersHeld() const override { return false; }
    // The process's own id while it is in front: the compositor names no windows to a client.
    std::optional<std::uint32_t> keyWindow(ProcessID pid) const override;
    // Sees no press: Wayland shows none to this program.
    std::unique_ptr<PressWatch> watchPresses() override;
    PasteKeyOutcome postPaste(ProcessID pid, std::uint32_t window, PressWatch& since) override;

private:
    std::shared_ptr<const Workspace> workspace_;
    std::unique_ptr<VirtualKeyboard> keyboard_;
    std::unique_ptr<RemoteDesktopPortal> portal_;
};

} // namespace talkwren
