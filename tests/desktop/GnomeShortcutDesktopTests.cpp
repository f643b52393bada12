// The toggle command on a GNOME custom shortcut, stored where GNOME's keyboard settings keep theirs
// (the desktop's settings store on the session bus), read back with GNOME's own command-line tool.
// A stand-in takes the settings daemon's name on the bus: the daemon runs the custom shortcuts.

#include "platform/linux/DesktopSystemSettings.h"
#include "platform/linux/GnomeCustomShortcuts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>

#include <gtest/gtest.h>

namespace talkwren::desktop {
namespace {

const QString listSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
const QString entrySchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding");
const QString usersEntry = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");
const QString ownEntry =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/talkwren-toggle/");

// GNOME's tool in this process's own session: the store's readers find its file by their settings
// directory, which the programs the tests start have apart.
std::string gsettings(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("gsettings"), arguments);
    if (!tool.waitForFinished(5000) || tool.exitCode() != 0) return "(gsettings failed)";
    return tool.readAllStandardOutput().toStdString();
}

TEST(GnomeToggleShortcut, IsOfferedWhileTheSettingsDaemonRunsAndAddedOnceBesideTheUsersOwn) {
    if (!gnome::customShortcutsInstalled()) GTEST_SKIP() << "GNOME's shortcut settings are not installed";
    gsettings({"set", entrySchema + ":" + usersEntry, "command", "gnome-calculator"});
    gsettings({"set", listSchema, "custom-keybindings", "['" + usersEntry + "']"});
    EXPECT_FALSE(DesktopSystemSettings().canAddToggleShortcut()) << "no settings daemon runs them";

    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys")));
    DesktopSystemSettings settings;
    EXPECT_TRUE(settings.canAddToggleShortcut());
    EXPECT_EQ(settings.toggleShortcutKeys(), "");
    for (int add = 0; add < 2; ++add) {
        SCOPED_TRACE(add);
        ASSERT_TRUE(settings.addToggleShortcut());
        EXPECT_EQ(settings.toggleShortcutKeys(), "Ctrl+Alt+Space");
        const std::string listed = "['" + usersEntry.toStdString() + "', '" + ownEntry.toStdString() + "']\n";
        EXPECT_EQ(gsettings({"get", listSchema, "custom-keybindings"}), listed)
            << "the user's shortcut stays, Talkwren's is listed once";
    }
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const struct {
        const char* key;
        std::string value;
    } stored[] = {
        {"command", "'" + program + " --toggle'\n"},
        {"binding", "'<Control><Alt>space'\n"},
        {"name", "'Talkwren: Start or End a Recording'\n"},
    };
    for (const auto& [key, value] : stored) EXPECT_EQ(gsettings({"get", entrySchema + ":" + ownEntry, key}), value);
    QDBusConnection::sessionBus().unregisterService(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"));
}

} // namespace
} // namespace talkwren::desktop
