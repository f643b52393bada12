/*
 * Checks desktop notifications end to end over the session bus, with a small notification server
 * in the test's own process answering the calls. A Notify call from the notification under test
 * reaches the server, which stores its arguments and replies with an ID; the test then compares
 * the stored calls and sends signals back under that ID. Both directions are asynchronous, so each
 * step waits for its effect before the next begins. The ID ties the steps together: it is reused
 * while the notification shows and given up once the server reports it closed.
 */
#include "DesktopTesting.h"

#include "ui/hud/OutcomeNotification.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace talkwren::desktop {
namespace {

const QString notifications = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// A notification server on the desktop's session bus, on a connection of its own, as a desktop's
// shell runs one: it keeps what it was asked to show and numbers the notifications.
class NotificationServer final : public QDBusVirtualObject {
public:
    struct Shown {
        QString application;
        // Zero asks for a new notification; any other value is the ID of the one to replace.
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    NotificationServer() : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)) {
        // The object is registered only if the bus grants the name, so this stays false when
        // another server already owns it.
        registered_ = connection_.registerService(notifications) &&
                      connection_.registerVirtualObject(notificationsPath, this, QDBusConnection::SingleNode);
    }
    ~NotificationServer() override {
        connection_.unregisterObject(notificationsPath);
        connection_.unregisterService(notifications);
        // Frees the name in Qt's table of connections; connecting again under a name still listed
        // there would return the old connection.
        QDBusConnection::disconnectFromBus(name);
    }

    bool registered() const { return registered_; }

    // Each argument travels as the type its QVariant holds, so callers must wrap IDs as uint to
    // match the protocol's unsigned IDs.
    void emitSignal(const QString& member, const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(notificationsPath, notifications, member);
        signal.setArguments(arguments);
        connection_.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QLatin1String("Notify")) return false;
        const QVariantList arguments = message.arguments();
        // Argument 2, the icon, is not kept. The hints are a D-Bus map that arrives still
        // marshalled, hence the cast through QDBusArgument.
        shown.push_back({arguments.at(0).toString(), arguments.at(1).toUInt(), arguments.at(3).toString(),
                         arguments.at(4).toString(), arguments.at(5).toStringList(),
                         qdbus_cast<QVariantMap>(arguments.at(6).value<QDBusArgument>())});
        // A replacement keeps its ID and a new notification takes the next: the first call gets
        // 41, and a second one replacing 41 gets 41 again.
        const uint id = shown.back().replaces != 0 ? shown.back().replaces : ++lastID_;
        connection.send(message.createReply(QVariant::fromValue(id)));
        return true;
    }

    // One entry per Notify call in order of arrival, replacements included, so the test can wait
    // on its size.
    std::vector<Shown> shown;

private:
    static inline const QString name = QStringLiteral("notification server");
    QDBusConnection connection_;
    bool registered_ = false;
    uint lastID_ = 40;
};

TEST(NotificationOnTheDesktop, ShowsTheOutcomeReplacesItAndReportsOnlyItsOwnChoice) {
    NotificationServer server;
    if (!server.registered()) GTEST_SKIP() << "another notification server runs on this desktop";
    OutcomeNotification notification;
    int chosen = 0;
    QObject::connect(&notification, &OutcomeNotification::chosen, [&] { ++chosen; });

    notification.show(QStringLiteral("Draft available"), QStringLiteral("Application focus changed"),
                      QStringLiteral("Open Saved Drafts"));
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 1; }));
    // This reference is good only until the next Notify call, which may reallocate the vector.
    const NotificationServer::Shown& first = server.shown.front();
    EXPECT_EQ(first.application, QStringLiteral("Talkwren"));
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_EQ(first.summary, QStringLiteral("Draft available"));
    EXPECT_EQ(first.body, QStringLiteral("Application focus changed"));
    EXPECT_EQ(first.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open Saved Drafts")}));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("talkwren"));

    // The server stores the call before it sends the reply, so a stored call does not yet mean the
    // ID has come back for the next show to replace.
    ASSERT_TRUE(waitUntil([&] { return notification.isShowing(); }));
    notification.show(QStringLiteral("Insertion unavailable"), QStringLiteral("draft saved"),
                      QStringLiteral("Open Saved Drafts"));
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 2; }));
    const uint shownID = server.shown.back().replaces;
    EXPECT_EQ(shownID, 41u) << "the newer outcome takes the place of the one still shown";

    // The server's signals arrive in the order it sent them.
    server.emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(shownID + 1), QStringLiteral("default")});
    // With shownID 41, the signal before this one names 42 and must not count as a choice.
    server.emitSignal(QStringLiteral("ActionInvoked"), {QVariant::fromValue(shownID), QStringLiteral("default")});
    ASSERT_TRUE(waitUntil([&] { return chosen > 0; }));
    EXPECT_EQ(chosen, 1) << "another program's notification is not Talkwren's";

    // Once the server closed it, the next outcome is a new notification.
    server.emitSignal(QStringLiteral("NotificationClosed"), {QVariant::fromValue(shownID), QVariant::fromValue(2u)});
    // Showing again before the close signal is handled could still name the old ID instead of 0.
    ASSERT_TRUE(waitUntil([&] { return !notification.isShowing(); }));
    notification.show(QStringLiteral("Draft available"), {}, QStringLiteral("Open Saved Drafts"));
    ASSERT_TRUE(waitUntil([&] { return server.shown.size() == 3; }));
    EXPECT_EQ(server.shown.back().replaces, 0u);
}

} // namespace
} // namespace talkwren::desktop
