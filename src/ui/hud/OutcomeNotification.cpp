/*
 * Sends the outcome of a dictation to the desktop's notification server over the session bus, and
 * reports when the user picks it. The ID the server returns links the parts: show passes it on so
 * that the next message replaces the last, and the two signal handlers use it to recognise their
 * own notification.
 */
#include "ui/hud/OutcomeNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace talkwren {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification's body invokes.
const QString defaultAction = QStringLiteral("default");
// The server's own time-out.
constexpr int serverTimeout = -1;

} // namespace

OutcomeNotification::OutcomeNotification(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void OutcomeNotification::show(const QString& summary, const QString& body, const QString& action) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("talkwren")},
                            {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    // An ID of 0 asks for a new notification. The action list holds pairs of key and label.
    call << QStringLiteral("Talkwren") << shownID_ << QStringLiteral("talkwren") << summary << body
         << QStringList{defaultAction, action} << hints << serverTimeout;
    // Asynchronous: a notification server that hangs never holds the main thread.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint> reply = *finished;
        // A failed call leaves the earlier ID as it was.
        if (reply.isValid()) shownID_ = reply.value();
        finished->deleteLater();
    });
}

void OutcomeNotification::onActionInvoked(uint id, const QString&) {
    // The signal can also concern other programs' notifications, so the ID decides. The key is
    // ignored because show offers one action.
    if (id != 0 && id == shownID_) emit chosen();
}

void OutcomeNotification::onClosed(uint id, uint) {
    // Forgotten once closed, so the next show starts a new one.
    if (id == shownID_) shownID_ = 0;
}

} // namespace talkwren
