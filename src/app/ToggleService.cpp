/*
 * Puts one callback on the session bus. publish() exports the object, then claims the name, and
 * undoes the first if the second fails; from then on a bus call runs the callback through the
 * event loop, until the destructor withdraws both.
 */
#include "app/ToggleService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>

#include <utility>

namespace talkwren {

namespace {
const QString serviceName = QStringLiteral("io.talkwren.Talkwren");
const QString objectPath = QStringLiteral("/io/talkwren/Talkwren");
} // namespace

ToggleService::ToggleService(std::function<void()> toggle) : toggle_(std::move(toggle)) {}

ToggleService::~ToggleService() {
    // Without a successful publish() there is nothing of this object's to withdraw, and the name
    // may belong to another program.
    if (!published_) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    bus.unregisterService(serviceName);
}

std::optional<QString> ToggleService::publish() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return QStringLiteral("no session bus: ") + bus.lastError().message();
    // Exported before the name is claimed, so a caller who finds the name finds the object too.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots)) {
        return QStringLiteral("the object %1 is taken").arg(objectPath);
    }
    // This process holds the user's single-instance lock: an owner of the name already there is some
    // other program, and is neither replaced nor waited for.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(objectPath);
        return reply.isValid() ? QStringLiteral("another program owns the name %1").arg(serviceName)
                               : reply.error().message();
    }
    published_ = true;
    return std::nullopt;
}

void ToggleService::Toggle() { toggle_(); }

} // namespace talkwren
