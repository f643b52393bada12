#include "DesktopTesting.h"

#include "platform/linux/LibsecretStore.h"
#include "platform/linux/OwnInput.h"
#include "platform/linux/SettingsDefaults.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/XDisplay.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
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
            connection.send(
                message.createReply({QVariant::fromValue(QDBusVariant(QString())),
                                     QVariant::fromValue(QDBusObjectPath("/org/freedesktop/secrets/session/s1"))}));
        } else if (member == QLatin1String("SearchItems")) {
            connection.send(message.createReply(
                {QVariant::fromValue(QList<QDBusObjectPath>()), QVariant::fromValue(QList<QDBusObjectPath>())}));
        } else if (member == QLatin1String("ReadAlias")) {
            // "/": no collection has that alias.
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath("/"))));
        } else {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), member));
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
        const QDBusMessage session = bus.call(service(
            QStringLiteral("OpenSession"), {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))}));
        if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() < 2) return false;
        qDBusRegisterMetaType<PlainSecret>();
        const PlainSecret secret{
            session.arguments().at(1).value<QDBusObjectPath>(), {}, QByteArray(password), QStringLiteral("text/plain")};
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

// Something a keyring prompt waits on: the call's answer and the keyboard the prompt takes.
class PromptWatch {
public:
    template <typename Call>
    explicit PromptWatch(Call call) : answer_(std::async(std::launch::async, std::move(call))) {}
    // A call that failed its test still ends: the prompt is dismissed as a user would.
    ~PromptWatch() {
        if (!answered() && prompting()) SyntheticUser().tap(XK_Escape);
    }
    PromptWatch(const PromptWatch&) = delete;
    PromptWatch& operator=(const PromptWatch&) = delete;

    bool answered() const {
        return !answer_.valid() || answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    bool prompting() const { return keyboardTaken_.isEnabled(); }
    // Until the call answers or its prompt is up (or none could be shown at all).
    bool waitForPromptOrAnswer() const {
        return waitUntil([&] { return answered() || prompting(); }, 30s);
    }
    SecretRead answer() { return answer_.get(); }

private:
    std::future<SecretRead> answer_;
    const X11SecureInput keyboardTaken_{x11::XDisplay::open(), std::make_shared<OwnInput>()};
};

TEST(SecretServiceFailuresOnTheDesktop, AKeyringLeftLockedIsNeverAMissingKeyNorARemovedOne) {
    struct Case {
        const char* name;
        std::function<SecretRead(LibsecretStore&)> call;
    };
    const Case cases[] = {
        {"a read", [](LibsecretStore& store) { return store.read(service, account); }},
        {"a removal",
         [](LibsecretStore& store) {
             return SecretRead{store.remove(service, account), {}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibsecretStore store;
        LoginKeyring keyring;
        store.remove(service, account);
        ASSERT_EQ(store.add(service, account, "the key"), SecretStatus::success);
        ASSERT_TRUE(keyring.lock());
        // Later tests need the keyring open, whatever happens here.
        const std::shared_ptr<void> reopen(nullptr, [&](void*) { keyring.unlock(); });

        // The call asks the keyring to unlock; its prompt takes the keyboard (or cannot be shown at
        // all), and the user dismisses it.
        PromptWatch call([&] { return c.call(store); });
        ASSERT_TRUE(call.waitForPromptOrAnswer());
        if (!call.answered()) SyntheticUser().tap(XK_Escape);
        ASSERT_TRUE(waitUntil([&] { return call.answered(); }, 30s));
        const SecretRead locked = call.answer();
        EXPECT_EQ(locked.status, SecretStatus::userCanceled);
        EXPECT_EQ(locked.data, "");

        ASSERT_TRUE(keyring.unlock());
        const SecretRead unlocked = offTheMainThread([&] { return store.read(service, account); });
        EXPECT_EQ(unlocked.status, SecretStatus::success);
        EXPECT_EQ(unlocked.data, "the key") << "the item stays";
        EXPECT_EQ(store.remove(service, account), SecretStatus::success);
    }
}

// Quitting must not wait for the user to answer an unlock prompt.
TEST(SecretServiceFailuresOnTheDesktop, ClosingTheStoreEndsACallWaitingForItsPromptAndAsksNothingMore) {
    LibsecretStore store;
    LoginKeyring keyring;
    store.remove(service, account);
    ASSERT_EQ(store.add(service, account, "the key"), SecretStatus::success);
    ASSERT_TRUE(keyring.lock());
    const std::shared_ptr<void> reopen(nullptr, [&](void*) {
        keyring.unlock();
        LibsecretStore().remove(service, account);
    });

    PromptWatch waiting([&] { return store.read(service, account); });
    ASSERT_TRUE(waiting.waitForPromptOrAnswer());
    if (waiting.answered()) GTEST_SKIP() << "this desktop shows no unlock prompt";
    store.close();
    ASSERT_TRUE(waitUntil([&] { return waiting.answered(); }, 5s)) << "the call still waits for the prompt";
    EXPECT_EQ(waiting.answer().status, SecretStatus::userCanceled);
    // The prompt stays for whoever else waits on the keyring; here nobody does.
    SyntheticUser().tap(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return !waiting.prompting(); }));

    PromptWatch later([&] { return SecretRead{store.remove(service, account), {}}; });
    ASSERT_TRUE(waitUntil([&] { return later.answered(); }, 5s));
    EXPECT_EQ(later.answer().status, SecretStatus::userCanceled);
    EXPECT_FALSE(later.prompting()) << "a closed store asks nothing";
}

// The program asks the keyring for its key when it starts; a quit then ends it without waiting for
// the unlock prompt to be answered.
TEST(SecretServiceFailuresOnTheDesktop, TheProgramQuitsWhileTheKeyringAsksToBeUnlocked) {
    const std::string openAIService = "app.talkwren.keys.openai";
    LibsecretStore().remove(openAIService, account);
    ASSERT_EQ(LibsecretStore().add(openAIService, account, "sk-desktop-program"), SecretStatus::success);
    LoginKeyring keyring;
    ASSERT_TRUE(keyring.lock());
    const std::shared_ptr<void> reopen(nullptr, [&](void*) { keyring.unlock(); });
    ASSERT_TRUE(QDir(scratchDirectory().path()).mkpath("locked-keyring/Talkwren"));
    SettingsDefaults(std::make_unique<QSettings>(scratchDirectory().filePath("locked-keyring/Talkwren/Talkwren.conf"),
                                                 QSettings::IniFormat))
        .write(stored::standaloneSetupComplete, true);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", scratchDirectory().filePath("locked-keyring"));
    QProcess talkwren;
    talkwren.setProcessEnvironment(environment);
    const X11SecureInput keyboardTaken(x11::XDisplay::open(), std::make_shared<OwnInput>());
    talkwren.start(TALKWREN_PROGRAM, {"--login-item"});
    // Whatever happens, the prompt is dismissed and the program ended.
    const std::shared_ptr<void> ended(nullptr, [&](void*) {
        if (keyboardTaken.isEnabled()) SyntheticUser().tap(XK_Escape);
        waitUntil([&] { return !keyboardTaken.isEnabled(); });
        if (talkwren.state() == QProcess::NotRunning) return;
        talkwren.kill();
        talkwren.waitForFinished();
    });
    if (!waitUntil([&] { return keyboardTaken.isEnabled(); }, 30s)) GTEST_SKIP() << "no unlock prompt came up";

    talkwren.terminate();
    EXPECT_TRUE(waitUntil([&] { return talkwren.state() == QProcess::NotRunning; }, 5s))
        << "the program still waits for the prompt to be answered";
    EXPECT_EQ(talkwren.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(talkwren.exitCode(), 0);
}

} // namespace
} // namespace talkwren::desktop
