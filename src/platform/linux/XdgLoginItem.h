#pragma once

#include "platform/LoginItem.h"

#include <string>

namespace talkwren {

// Starting at login through the XDG autostart entry talkwren.desktop in $XDG_CONFIG_HOME/autostart
// (~/.config/autostart). The entry starts this program's executable; a path with spaces or other
// reserved characters is quoted and escaped by freedesktop's desktop entry rules, so that it
// always names exactly this file.
class XdgLoginItem final : public LoginItem {
public:
    // The running executable and the user's configuration directory.
    XdgLoginItem();
    XdgLoginItem(std::string executable, std::string configurationDirectory);

    // The Exec value that runs `executable` with no arguments.
    static std::string execValue(const std::string& executable);

    LoginItemStatus status() const override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;
    void openSettings() override;

    std::string entryPath() const;

private:
    std::string executable_;
    std::string configurationDirectory_;
};

} // namespace talkwren
