/*
 * Reads and writes the desktop's accessibility switch through blocking property calls on the
 * session bus. The object remembers whether it turned the switch on itself, and its destructor
 * turns it off only in that case.
 */
#include "platform/linux/AtspiStatus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <optional>

namespace talkwren {

namespace {

const QString switchName = QStringLiteral("IsEnabled");

QDBusMessage propertyCall(const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), method);
    // Get and Set both take the interface and the property name first; Set appends its value after
    // them.
    call << QStringLiteral("org.a11y.Status") << switchName;
    return call;
}

bool succeeded(const QDBusMessage& call, QDBusMessage* reply = nullptr) {
    const QDBusMessage answer =
        QDBusConnection::sessionBus().call(call, QDBus::Block, AtspiStatus::callTimeoutMilliseconds);
    if (reply) *reply = answer;
    // An error reply and a time-out both come back as messages of another type, so either counts
    // as failure.
    return answer.type() == QDBusMessage::ReplyMessage;
}

std::optional<bool> isOn() {
    QDBusMessage reply;
    if (!succeeded(propertyCall(QStringLiteral("Get")), &reply) || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

bool set(bool on) {
    QDBusMessage call = propertyCall(QStringLiteral("Set"));
    // Set expects a D-Bus variant; a bare bool would be sent with a different signature.
    call << QVariant::fromValue(QDBusVariant(on));
    return succeeded(call);
}

} // namespace

AtspiStatus::~AtspiStatus() {
    if (turnedOn_) set(false);
}

// Comparing the optional with false holds only for a switch that was read as off. The flag is set
// only after a successful write, so a failed attempt can be repeated by calling again.
void AtspiStatus::turnOn() {
    // Left alone when it cannot be read: it may be on already, and then it is not Talkwren's to turn off.
    if (!turnedOn_ && isOn() == false && set(true)) turnedOn_ = true;
}

} // namespace talkwren
