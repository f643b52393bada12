#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// The argument the login item starts the program with, so that a start at login can be told from a
// start by the user (the first shows no window).
inline constexpr std::string_view loginLaunchArgument = "--login-item";

enum class LoginItemStatus {
    notRegistered,
    enabled,
    // Registered, but the user still has to approve it in the system's settings.
    requiresApproval,
    // The program cannot be registered from where it is installed.
    notFound,
};

// Starting this program when the user logs in. Main thread only.
//
// Linux: the XDG autostart entry ~/.config/autostart/talkwren.desktop; nothing needs approval.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual LoginItemStatus status() const = 0;

    // Each answers absent on success, else the system's description of the failure.
    virtual std::optional<std::string> registerItem() = 0;
    virtual std::optional<std::string> unregisterItem() = 0;

    // Opens the system's settings of the programs started at login.
    virtual void openSettings() = 0;
};

} // namespace talkwren
