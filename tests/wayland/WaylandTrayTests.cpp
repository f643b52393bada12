// Talkwren's tray item on a Wayland desktop, where a tray is the desktop's status-notifier service:
// the item registers with the panel's watcher, shows the status line as its tool tip and a visible
// icon, opens and closes the status popover when the panel clicks it, and leaves the panel with
// the program.
#include "DesktopTesting.h"
#include "ProgramTesting.h"

#include "session/DiagnosticApp.h"
#include "ui/DesktopSessionView.h"
#include "ui/tray/StatusPopover.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

namespace talkwren::desktop {
namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// One registered item as the panel addresses it: its service and object path.
struct TrayEntry {
    QString service;
    QString path;
};

class TrayOnWayland : public ProgramTest {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().interface()->isServiceRegistered(
                QStringLiteral("org.kde.StatusNotifierWatcher")))
            GTEST_SKIP() << "this desktop runs no status-notifier watcher";
        startProgram([](const DiagnosticApp& app) { return !app.statusText().empty(); });
    }

    // This process's item among those the panel's watcher holds.
    static std::optional<TrayEntry> ownEntry() {
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                               QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"));
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
            const auto slash = item.indexOf(QLatin1Char('/'));
            TrayEntry entry{item.left(slash), item.mid(slash)};
            if (bus->servicePid(entry.service).value() == unsigned(getpid())) return entry;
        }
        return std::nullopt;
    }

    // The item lives in this process, on a connection of its own that this thread serves: a call
    // that blocked the thread would wait for itself.
    static QDBusArgument property(const TrayEntry& entry, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            entry.service, entry.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({itemInterface, name});
        const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(get);
        waitUntil([&] { return pending.isFinished(); });
        const QDBusReply<QDBusVariant> reply = pending.reply();
        return reply.value().variant().value<QDBusArgument>();
    }

    // The tool tip's title: (icon name, icon pixmaps, title, text).
    static std::string toolTipTitle(const TrayEntry& entry) {
        const QDBusArgument toolTip = property(entry, QStringLiteral("ToolTip"));
        QString iconName, title, text;
        toolTip.beginStructure();
        toolTip >> iconName;
        toolTip.beginArray();
        while (!toolTip.atEnd()) readPixmap(toolTip);
        toolTip.endArray();
        toolTip >> title >> text;
        toolTip.endStructure();
        return title.toStdString();
    }

    // Whether any of the item's icon pixmaps has a pixel that shows.
    static bool iconShows(const TrayEntry& entry) {
        const QDBusArgument pixmaps = property(entry, QStringLiteral("IconPixmap"));
        bool shows = false;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) shows = readPixmap(pixmaps) || shows;
        pixmaps.endArray();
        return shows;
    }

    // Reads one (width, height, ARGB32 bytes in network order) and answers whether a pixel is opaque.
    static bool readPixmap(const QDBusArgument& argument) {
        int width = 0, height = 0;
        QByteArray bytes;
        argument.beginStructure();
        argument >> width >> height >> bytes;
        argument.endStructure();
        for (qsizetype alpha = 0; alpha + 3 < bytes.size(); alpha += 4) {
            if (static_cast<unsigned char>(bytes[alpha]) == 0xff) return width > 0 && height > 0;
        }
        return false;
    }

    // A click of the panel on the item, at a place on the screen.
    static void click(const TrayEntry& entry) {
        QDBusMessage activate =
            QDBusMessage::createMethodCall(entry.service, entry.path, itemInterface, QStringLiteral("Activate"));
        activate.setArguments({1200, 10});
        QDBusConnection::sessionBus().asyncCall(activate);
    }
};

TEST_F(TrayOnWayland, TheItemShowsTheStatusAndItsClickOpensAndClosesThePopoverAndItLeavesWithTheProgram) {
    std::optional<TrayEntry> entry;
    ASSERT_TRUE(waitUntil([&] { return (entry = ownEntry()).has_value(); })) << "the item never reached the panel";
    const DiagnosticApp& app = program->controller();
    EXPECT_TRUE(waitUntil([&] { return toolTipTitle(*entry) == app.statusText(); }))
        << toolTipTitle(*entry) << " against " << app.statusText();
    EXPECT_TRUE(iconShows(*entry));

    const StatusPopover& popover = *program->view().popover();
    click(*entry);
    EXPECT_TRUE(waitUntil([&] { return popover.isVisible(); })) << "the click opened no popover";
    click(*entry);
    EXPECT_TRUE(waitUntil([&] { return !popover.isVisible(); })) << "the second click left the popover open";

    program.reset();
    EXPECT_TRUE(waitUntil([&] { return !ownEntry(); })) << "the panel kept the ended program's item";
}

} // namespace
} // namespace talkwren::desktop
