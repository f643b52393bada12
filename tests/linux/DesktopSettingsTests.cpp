#include "platform/linux/DesktopSystemSettings.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(DesktopSettings, OpensOnlyTheRunningDesktopsOwnSettings) {
    const SettingsCommand volumeControl{"pavucontrol", {"--tab=4"}};
    struct Case {
        const char* desktops;
        SettingsPanel panel;
        std::vector<SettingsCommand> expected;
    };
    const Case cases[] = {
        {"GNOME", SettingsPanel::keyboard, {{"gnome-control-center", {"keyboard"}}}},
        {"ubuntu:GNOME", SettingsPanel::accessibility, {{"gnome-control-center", {"universal-access"}}}},
        {"KDE", SettingsPanel::microphone, {{"systemsettings", {"kcm_pulseaudio"}}, volumeControl}},
        {"XFCE", SettingsPanel::keyboard, {{"xfce4-keyboard-settings", {}}}},
        // Xfce has no sound settings of its own: the desktop-neutral volume control, never GNOME's.
        {"XFCE", SettingsPanel::microphone, {volumeControl}},
        {"X-Cinnamon", SettingsPanel::keyboard, {{"cinnamon-settings", {"keyboard"}}}},
        // LXQt has no accessibility settings: nothing opens, so the user gets the explanation.
        {"LXQt", SettingsPanel::accessibility, {}},
        {"", SettingsPanel::keyboard, {}},
        {"Openbox", SettingsPanel::keyboard, {}},
        {"Openbox", SettingsPanel::microphone, {volumeControl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktops);
        EXPECT_EQ(settingsCommands(c.desktops, c.panel), c.expected);
    }
}

} // namespace
} // namespace talkwren
