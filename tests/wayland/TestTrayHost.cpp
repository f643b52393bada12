// The panel's system tray of the Wayland test desktops: the status-notifier watcher and host a
// desktop's panel runs (KDE Plasma's, or a bar's on sway), with no panel to draw. Programs register
// their tray items with it; a test reads them and clicks them over the session bus as the panel
// would.
//
//   talkwren_test_tray_host      owns org.kde.StatusNotifierWatcher until ended
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QStringList>

#include <cstdio>

namespace {

class StatusNotifierWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit StatusNotifierWatcher(QDBusConnection bus) : bus_(bus), owners_(this) {
        owners_.setConnection(bus_);
        owners_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(&owners_, &QDBusServiceWatcher::serviceUnregistered, this, &StatusNotifierWatcher::ownerGone);
    }

    QStringList registeredItems() const { return items_; }
    // This program is the host: the panel that shows the items.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    // An item names its service, or only its object path on the caller's connection.
    Q_SCRIPTABLE void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message) {
        const bool isPath = serviceOrPath.startsWith(QLatin1Char('/'));
        const QString service = isPath ? message.service() : serviceOrPath;
        const QString item = service + (isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem"));
        if (items_.contains(item)) return;
        items_.append(item);
        owners_.addWatchedService(service);
        emit StatusNotifierItemRegistered(item);
    }
    Q_SCRIPTABLE void RegisterStatusNotifierHost(const QString&) {}

signals:
    Q_SCRIPTABLE void StatusNotifierItemRegistered(const QString& item);
    Q_SCRIPTABLE void StatusNotifierItemUnregistered(const QString& item);
    Q_SCRIPTABLE void StatusNotifierHostRegistered();

private:
    void ownerGone(const QString& service) {
        owners_.removeWatchedService(service);
        for (const QString& item : QStringList(items_)) {
            if (!item.startsWith(service + QLatin1Char('/'))) continue;
            items_.removeAll(item);
            emit StatusNotifierItemUnregistered(item);
        }
    }

    QDBusConnection bus_;
    QDBusServiceWatcher owners_;
    QStringList items_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    StatusNotifierWatcher watcher(bus);
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportScriptableContents | QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "talkwren_test_tray_host: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return application.exec();
}

#include "TestTrayHost.moc"
