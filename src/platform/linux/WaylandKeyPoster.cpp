/*
 * Types the paste chord through one of two keyboards, settled at construction: a virtual keyboard
 * if one could be plugged in, otherwise a portal session if the caller allows one. The process id
 * stands in for a window id, so the checks before typing compare the front process with the value
 * the caller passes in.
 */
#include "platform/linux/WaylandKeyPoster.h"

#include <utility>

namespace talkwren {

namespace {

// Wayland shows this program none of the user's presses.
class UnseenPresses final : public KeyPoster::PressWatch {
public:
    bool sawPress() override { return false; }
};

} // namespace

WaylandKeyPoster::WaylandKeyPoster(std::shared_ptr<const Workspace> workspace, std::shared_ptr<MainThread> mainThread,
                                   bool askPortal)
    : workspace_(std::move(workspace)), keyboard_(VirtualKeyboard::plugIn()) {
    // The portal is started only when no virtual keyboard came up; with one, portal_ stays null
    // and mainThread is left unused.
    if (!keyboard_ && askPortal) portal_ = std::make_unique<RemoteDesktopPortal>(std::move(mainThread));
}

bool WaylandKeyPoster::mayPost() const { return (keyboard_ && keyboard_->usable()) || (portal_ && portal_->usable()); }

std::optional<std::uint32_t> WaylandKeyPoster::keyWindow(ProcessID pid) const {
    const std::optional<RunningApplication> front = workspace_->frontmostApplication();
    if (!front || front->pid != pid || front->isCurrentProcess) return std::nullopt;
    return static_cast<std::uint32_t>(pid);
}

std::unique_ptr<KeyPoster::PressWatch> WaylandKeyPoster::watchPresses() { return std::make_unique<UnseenPresses>(); }

// An empty keyWindow() differs from every number, so having no front application, or this program
// in front, also comes out as focusLeftWindow.
PasteKeyOutcome WaylandKeyPoster::postPaste(ProcessID pid, std::uint32_t window, PressWatch& since) {
    if (!mayPost()) return PasteKeyOutcome::notPermitted;
    // Right before posting: the compositor types into whatever has the focus now.
    if (keyWindow(pid) != window) return PasteKeyOutcome::focusLeftWindow;
    if (since.sawPress()) return PasteKeyOutcome::userPressed;
    if (keyboard_ && keyboard_->usable())
        return keyboard_->typePaste() ? PasteKeyOutcome::posted : PasteKeyOutcome::failed;
    const bool typed = portal_->typePaste([this, pid, window] { return keyWindow(pid) == window; });
    return typed ? PasteKeyOutcome::posted : PasteKeyOutcome::failed;
}

} // namespace talkwren
