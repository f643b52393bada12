#include "DesktopTesting.h"

#include "platform/linux/LibsecretStore.h"
#include "platform/linux/OwnInput.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/XDisplay.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <future>

// libsecret after Qt: its GLib headers use names Qt defines as macros.
#undef signals
#include <libsecret/secret.h>

// A secret as the Secret Service passes it, in a "plain" session.
struct PlainSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
Q_DECLARE_METATYPE(PlainSecret)

QDBusArgument& operator<<(QDBusArgument& argument, const PlainSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PlainSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

namespace talkwren::desktop {
namespace {

const std::string service = "app.talkwren.keys.failure test";
const std::string account = "project-api-key";

// Runs a store call on a worker, as the program does, while the main thread's event loop goes on.
template <typename Call>
auto offTheMainThread(Call call) {
    auto result = std::async(std::launch::async, std::move(call));
    EXPECT_TRUE(waitUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30s));
    return result.get();
}

// Makes libsecret talk to the Secret Service at `busName` until the end of the scope.
class SecretServiceAt {
public:
    explicit SecretServiceAt(const char* busName) {
        secret_service_disconnect();
        setenv("SECRET_SERVICE_BUS_NAME", busName, 1);
    }
    ~SecretServiceAt() {
        secret_service_disconnect();
        unsetenv("SECRET_SERVICE_BUS_NAME");
    }
    SecretServiceAt(const SecretServiceAt&) = delete;
    SecretServiceAt& operator=(const SecretServiceAt&) = delete;
};

// A Secret Service that holds no items and no default collection, as on a desktop whose keyring
// was never set up.
class ServiceWithoutDefaultCollection final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (member == QLatin1String("GetAll")) {
            connection.send(message.createReply(QVariant::fromValue(QVariantMap())));
        } else if (member == QLatin1String("OpenSession") && message.arguments().value(0) == QLatin1String("plain")) {
            connection.send(message.createReply({QVariant::fromValue(QDBusVariant(QString())),
                                                 QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/session/s1"))}));
        } else if (member == QLatin1String("SearchItems")) {
            connection.send(message.createReply(
                {QVariant::fromValue(QList<QDBusObjectPath>()), QVariant::fromValue(QList<QDBusObjectPath>())}));
        } else if (member == QLatin1String("ReadAlias")) {
            // "/": no collection has that alias.
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath("/"))));
        } else {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), member));
        }
        return true;
    }
};

TEST(SecretServiceFailuresOnTheDesktop, NoSecretServiceAtAllIsNotAvailable) {
    const SecretServiceAt nobody("app.talkwren.test.NoSecretService");
    LibsecretStore store;
    EXPECT_EQ(offTheMainThread([&] { return store.read(service, account).status; }), SecretStatus::notAvailable);
    EXPECT_EQ(offTheMainThread([&] { return store.add(service, account, "key"); }), SecretStatus::notAvailable);
    EXPECT_NE(secretStatusMessage(SecretStatus::notAvailable).value_or("").find("No keyring is running"),
              std::string::npos);
}

TEST(SecretServiceFailuresOnTheDesktop, AddingWithoutADefaultCollectionSaysSoAndCreatesNone) {
    auto bus = QDBusConnection::sessionBus();
    const QString name = QStringLiteral("app.talkwren.test.EmptySecrets");
    ServiceWithoutDefaultCollection fake;
    ASSERT_TRUE(bus.registerService(name));
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &fake, QDBusConnection::SubPath));
    {
        const SecretServiceAt empty("app.talkwren.test.EmptySecrets");
        LibsecretStore store;
        EXPECT_EQ(offTheMainThread([&] { return store.read(service, account).status; }), SecretStatus::itemNotFound);
        EXPECT_EQ(offTheMainThread([&] { return store.add(service, account, "key"); }),
                  SecretStatus::noDefaultKeychain);
    }
    bus.unregisterObject(QStringLiteral("/org/freedesktop/secrets"));
    bus.unregisterService(name);
    EXPECT_NE(secretStatusMessage(SecretStatus::noDefaultKeychain).value_or("").find("no default collection"),
              std::string::npos);
}

// The test desktop's keyring: its login collection and the throw-away password that unlocks it.
class LoginKeyring {
public:
    // As the desktop script feeds it to gnome-keyring-daemon, newline included.
    static constexpr const char* password = "talkwren-test\n";

    bool lock() const {
        return succeeds(service(QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath>{collection})}));
    }

    // Unlocks without a prompt, through gnome-keyring's own interface for that.
    bool unlock() const {
        const QDBusMessage session = bus.call(
            service(QStringLiteral("OpenSession"), {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))}));
        if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() < 2) return false;
        qDBusRegisterMetaType<PlainSecret>();
        const PlainSecret secret{session.arguments().at(1).value<QDBusObjectPath>(), {}, QByteArray(password),
                                 QStringLiteral("text/plain")};
        auto unlock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
            QStringLiteral("UnlockWithMasterPassword"));
        unlock.setArguments({QVariant::fromValue(collection), QVariant::fromValue(secret)});
        return succeeds(unlock);
    }

private:
    static QDBusMessage service(const QString& method, const QVariantList& arguments) {
        auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                      QStringLiteral("/org/freedesktop/secrets"),
                                                      QStringLiteral("org.freedesktop.Secret.Service"), method);
        message.setArguments(arguments);
        return message;
    }
    bool succeeds(const QDBusMessage& message) const {
        const QDBusMessage reply = bus.call(message);
        if (reply.type() == QDBusMessage::ErrorMessage) ADD_FAILURE() << reply.errorMessage().toStdString();
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusObjectPath collection{QStringLiteral("/org/freedesktop/secrets/collection/login")};
};

TEST(SecretServiceFailuresOnTheDesktop, AKeyringLeftLockedIsNeverAMissingKey) {
    LibsecretStore store;
    LoginKeyring keyring;
    store.remove(service, account);
    ASSERT_EQ(store.add(service, account, "the key"), SecretStatus::success);
    ASSERT_TRUE(keyring.lock());
    // Later tests need the keyring open, whatever happens here.
    const std::shared_ptr<void> reopen(nullptr, [&](void*) { keyring.unlock(); });

    // The read asks the keyring to unlock; its prompt takes the keyboard (or cannot be shown at
    // all), and the user dismisses it.
    auto read = std::async(std::launch::async, [&] { return store.read(service, account); });
    const X11SecureInput keyboardTaken(x11::XDisplay::open(), std::make_shared<OwnInput>());
    const auto answered = [&] { return read.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    ASSERT_TRUE(waitUntil([&] { return answered() || keyboardTaken.isEnabled(); }, 30s));
    if (!answered()) SyntheticUser().tap(XK_Escape);
    ASSERT_TRUE(waitUntil(answered, 30s));
    const SecretRead locked = read.get();
    EXPECT_EQ(locked.status, SecretStatus::userCanceled);
    EXPECT_EQ(locked.data, "");

    ASSERT_TRUE(keyring.unlock());
    const SecretRead unlocked = offTheMainThread([&] { return store.read(service, account); });
    EXPECT_EQ(unlocked.status, SecretStatus::success);
    EXPECT_EQ(unlocked.data, "the key");
    EXPECT_EQ(store.remove(service, account), SecretStatus::success);
}

} // namespace
} // namespace talkwren::desktop
