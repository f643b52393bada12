#pragma once

#include "platform/RunningApplication.h"

#include <functional>
#include <optional>
#include <string_view>

namespace talkwren {

// What the workspace reports about the user's session. Any handler may be empty.
struct WorkspaceHandlers {
    // Another application became the frontmost one; absent when the report names none.
    std::function<void(const std::optional<RunningApplication>& application)> applicationActivated{};
    // The computer is about to sleep.
    std::function<void()> willSleep{};
    // The screen locked, or another user took over the session.
    std::function<void()> sessionResignedActive{};
    // The computer woke from sleep.
    std::function<void()> didWake{};
};

// The user's session: which application is in front, the session's events, opening links.
// Called and calling back on the main thread; reports arrive after the change they report, never
// from inside a call to this interface.
//
// Linux: the frontmost application is the process (_NET_WM_PID) of the active window
// (_NET_ACTIVE_WINDOW); activations are reported when that process changes, after the window
// manager settles. Sleep and wake come from logind (PrepareForSleep), the session events from the
// screen saver and session lock signals.
class Workspace {
public:
    virtual ~Workspace() = default;

    // The application that has the keyboard focus; absent when there is none.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // Its process alone, which the checks before a paste ask several times: cheaper to find where
    // naming the application costs more questions to the display server.
    virtual std::optional<ProcessID> frontmostProcess() const {
        const std::optional<RunningApplication> frontmost = frontmostApplication();
        return frontmost ? std::optional(frontmost->pid) : std::nullopt;
    }

    // Replaces the handlers. Pass empty handlers to stop the reports.
    virtual void setHandlers(WorkspaceHandlers handlers) = 0;

    // Opens a URL with the user's default handler; answers whether it was opened.
    virtual bool openURL(std::string_view url) = 0;
};

} // namespace talkwren
