/*
 * Checks two conversions for GNOME's custom shortcuts: an accelerator into readable keys, and a
 * program with its option into a command line.
 */
#include "platform/linux/GnomeCustomShortcuts.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

// Both <Control> and <Primary> read as Ctrl.
TEST(GnomeCustomShortcuts, ShowsAnAcceleratorAsGnomesKeyboardSettingsDo) {
    const struct {
        const char* accelerator;
        const char* shown;
    } cases[] = {
        {"<Control><Alt>space", "Ctrl+Alt+Space"},
        {"<Primary><Shift>d", "Ctrl+Shift+D"},
        {"<Super>F9", "Super+F9"},
        {"Pause", "Pause"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(gnome::shownKeys(c.accelerator), c.shown) << c.accelerator;
}

TEST(GnomeCustomShortcuts, QuotesAProgramWhosePathTheDesktopWouldSplit) {
    EXPECT_EQ(gnome::commandLine("/usr/bin/talkwren", "--toggle"), "/usr/bin/talkwren --toggle");
    // The quotes enclose the path alone, so the option stays an argument of its own.
    EXPECT_EQ(gnome::commandLine("/home/me/My Builds/talkwren", "--toggle"), "'/home/me/My Builds/talkwren' --toggle");
}

} // namespace
} // namespace talkwren
