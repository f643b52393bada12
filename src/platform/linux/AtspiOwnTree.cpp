/*
 * Searches this process's own tree on the accessibility bus for an element with a given name,
 * using plain D-Bus calls. The session bus gives the address of the accessibility bus, a private
 * connection is opened to it, the registry's applications are matched by process id, and the
 * matching tree is walked. One deadline, set at the start, is shared by all these steps. A call
 * that fails or comes too late gives an empty answer, so the search ends in false rather than in
 * an error.
 */
#include "platform/linux/AtspiOwnTree.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

namespace talkwren::atspi {

namespace {

using Clock = std::chrono::steady_clock;

// A tree larger than this is not a setup window's: stop rather than walk someone's document.
constexpr int elementLimit = 2000;
constexpr auto callLimit = std::chrono::milliseconds(500);
constexpr auto registrationPoll = std::chrono::milliseconds(100);

// An object on the accessibility bus: the connection that serves it and its path.
struct Reference {
    QString service;
    QString path;
};

// One blocking call at a time, each bounded by what is left of the search's budget.
class Caller {
public:
    Caller(QDBusConnection connection, Clock::time_point deadline) : connection_(connection), deadline_(deadline) {}

    std::optional<QList<QVariant>> call(const Reference& target, const QString& interface, const QString& method,
                                        const QList<QVariant>& arguments = {}) const {
        // Rounded down to whole milliseconds, so less than one millisecond left counts as spent.
        // Once the deadline has passed, calls return here without touching the bus, and the loops
        // built on them run out quickly.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        QDBusMessage message = QDBusMessage::createMethodCall(target.service, target.path, interface, method);
        message.setArguments(arguments);
        // With 1200 ms left the call may take 500 ms, with 120 ms left only 120: one silent
        // application cannot use up a long budget, and no call is given longer than the search has
        // left.
        const QDBusMessage reply =
            connection_.call(message, QDBus::Block, static_cast<int>(std::min(left, callLimit).count()));
        if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
        return reply.arguments();
    }

    std::vector<Reference> children(const Reference& parent) const {
        const auto reply = call(parent, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        std::vector<Reference> found;
        // The array of (service, path) structures has no registered Qt type here, so it arrives as
        // a QDBusArgument to be unpacked by hand. A failed call and any other kind of answer read
        // as no children.
        if (!reply || reply->isEmpty() || !reply->constFirst().canConvert<QDBusArgument>()) return found;
        // Must be const: QDBusArgument overloads its begin and end calls, and the const ones read
        // while the others write.
        const auto list = reply->constFirst().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            Reference child;
            QDBusObjectPath path;
            list.beginStructure();
            list >> child.service >> path;
            list.endStructure();
            child.path = path.path();
            found.push_back(child);
        }
        list.endArray();
        return found;
    }

    std::optional<QString> name(const Reference& element) const {
        const auto reply = call(element, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        if (!reply || reply->isEmpty()) return std::nullopt;
        // Properties.Get wraps the value in a D-Bus variant, hence the two steps of unwrapping.
        return reply->constFirst().value<QDBusVariant>().variant().toString();
    }

    // Asks the bus itself rather than the application, so the answer does not depend on the
    // application responding.
    std::optional<pid_t> processOf(const QString& service) const {
        const auto reply =
            call({QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus")},
                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"), {service});
        if (!reply || reply->isEmpty()) return std::nullopt;
        return static_cast<pid_t>(reply->constFirst().toUInt());
    }

private:
    QDBusConnection connection_;
    Clock::time_point deadline_;
};

std::optional<QString> accessibilityBusAddress(Clock::time_point deadline) {
    const Caller session(QDBusConnection::sessionBus(), deadline);
    const auto reply = session.call({QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus")},
                                    QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (!reply || reply->isEmpty()) return std::nullopt;
    return reply->constFirst().toString();
}

// A private connection to the accessibility bus for one search, closed with it.
class PrivateConnection {
public:
    // Qt keeps connections by name and would hand back an existing one for a repeated name; the
    // counter gives each search its own.
    explicit PrivateConnection(const QString& address)
        : name_(QStringLiteral("talkwren-own-tree-%1").arg(counter.fetchAndAddRelaxed(1))),
          connection_(QDBusConnection::connectToBus(address, name_)) {}
    // Qt closes the connection only when the last QDBusConnection object for it is gone, so
    // copies, such as the one in a Caller, must not outlive this object.
    ~PrivateConnection() { QDBusConnection::disconnectFromBus(name_); }
    PrivateConnection(const PrivateConnection&) = delete;
    PrivateConnection& operator=(const PrivateConnection&) = delete;

    const QDBusConnection& connection() const { return connection_; }

private:
    static inline QAtomicInteger<int> counter;
    QString name_;
    QDBusConnection connection_;
};

std::optional<Reference> ownApplication(const Caller& bus) {
    const Reference registry{QStringLiteral("org.a11y.atspi.Registry"),
                             QStringLiteral("/org/a11y/atspi/accessible/root")};
    for (const Reference& application : bus.children(registry)) {
        // An absent process id compares unequal, so an application whose process cannot be learned
        // is passed over.
        if (bus.processOf(application.service) == getpid()) return application;
    }
    return std::nullopt;
}

// Qt registers a second or so after the switch is turned on, so a search made right after it
// waits for the registration within its budget.
std::optional<Reference> ownApplicationOnceRegistered(const Caller& bus, Clock::time_point deadline) {
    for (;;) {
        if (auto application = ownApplication(bus)) return application;
        // Gives up when the next attempt would start at or after the deadline: with 80 ms left it
        // returns at once, with 250 ms left it sleeps and tries again. The first attempt is made
        // in any case.
        if (Clock::now() + registrationPoll >= deadline) return std::nullopt;
        std::this_thread::sleep_for(registrationPoll);
    }
}

// Breadth first: a window's labels sit near the top of its tree.
bool treeShows(const Caller& bus, const Reference& root, const QString& name) {
    std::deque<Reference> waiting{root};
    // The count of visited elements also ends the walk if the tree leads back to an element
    // already seen, as nothing records those.
    for (int visited = 0; !waiting.empty() && visited < elementLimit; ++visited) {
        const Reference element = waiting.front();
        waiting.pop_front();
        // The match is exact and includes the root's own name. An element whose name cannot be
        // read does not match, but its children are still searched.
        if (bus.name(element) == name) return true;
        for (Reference& child : bus.children(element)) waiting.push_back(std::move(child));
    }
    return false;
}

} // namespace

bool ownTreeShows(const std::string& name, std::chrono::milliseconds budget) {
    const auto deadline = Clock::now() + budget;
    const auto address = accessibilityBusAddress(deadline);
    if (!address) return false;
    const PrivateConnection connection(*address);
    if (!connection.connection().isConnected()) return false;
    // Declared after the connection, so its copy is released first and the connection can close on
    // return.
    const Caller bus(connection.connection(), deadline);
    const auto application = ownApplicationOnceRegistered(bus, deadline);
    return application && treeShows(bus, *application, QString::fromStdString(name));
}

} // namespace talkwren::atspi
