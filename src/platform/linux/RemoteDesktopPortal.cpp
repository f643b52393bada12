#include "platform/linux/RemoteDesktopPortal.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

namespace talkwren {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString remoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");

// The portal's device types and key states.
constexpr uint keyboardDevice = 1;
constexpr uint keyReleased = 0;
constexpr uint keyPressed = 1;
// Control by its key: KDE 5.27 types a Control_L keysym as no modifier at all. The letter v by its
// keysym, which the compositor types with the key of the user's own layout.
const QString keycode = QStringLiteral("NotifyKeyboardKeycode");
const QString keysym = QStringLiteral("NotifyKeyboardKeysym");
constexpr int controlKey = KEY_LEFTCTRL;
constexpr int vKeysym = XKB_KEY_v;
// Sent back to back, the four keys came to a Qt field on KDE 5.27 as a v repeating without
// Control; this far apart, as in a user's fast chord, as Ctrl+V.
constexpr double keyGap = 0.02;

// Tokens name the portal's objects per connection: unique in the process, whichever portal asks.
QString newToken(const char* kind) {
    static int made = 0;
    return QStringLiteral("talkwren_%1_%2").arg(QLatin1String(kind)).arg(++made);
}

// The object path on which the portal answers a request with this token: the sender's unique name
// without its colon, dots as underscores.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return desktopPath + QStringLiteral("/request/") + sender + u'/' + token;
}

} // namespace

RemoteDesktopPortal::RemoteDesktopPortal(std::shared_ptr<MainThread> mainThread)
    : mainThread_(std::move(mainThread)), bus_(QDBusConnection::sessionBus()) {
    if (!bus_.isConnected()) return;
    request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), newToken("session")}},
            [this](const QVariantMap& results) {
                session_ = QDBusObjectPath(results.value(QStringLiteral("session_handle")).toString());
                bus_.connect(service, session_.path(), QStringLiteral("org.freedesktop.portal.Session"),
                             QStringLiteral("Closed"), this, SLOT(closed()));
                selectKeyboard();
            });
}

// Ends the session, so that the desktop no longer counts this program as controlling it; no key
// stays down.
RemoteDesktopPortal::~RemoteDesktopPortal() {
    releaseHeld();
    if (session_.path().isEmpty()) return;
    bus_.send(QDBusMessage::createMethodCall(service, session_.path(), QStringLiteral("org.freedesktop.portal.Session"),
                                             QStringLiteral("Close")));
}

void RemoteDesktopPortal::selectKeyboard() {
    request(QStringLiteral("SelectDevices"), {QVariant::fromValue(session_)},
            {{QStringLiteral("types"), QVariant::fromValue(keyboardDevice)}}, [this](const QVariantMap&) { start(); });
}

void RemoteDesktopPortal::start() {
    request(QStringLiteral("Start"), {QVariant::fromValue(session_), QString()}, {},
            [this](const QVariantMap& results) {
                keyboardGranted_ = (results.value(QStringLiteral("devices")).toUInt() & keyboardDevice) != 0;
            });
}

void RemoteDesktopPortal::request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                                  std::function<void(const QVariantMap& results)> next) {
    const QString token = newToken("request");
    // Listening before asking: the answer may come before the call's own reply.
    if (!requestPath_.isEmpty()) {
        bus_.disconnect(service, requestPath_, QStringLiteral("org.freedesktop.portal.Request"),
                        QStringLiteral("Response"), this, SLOT(answered(uint, QVariantMap)));
    }
    requestPath_ = requestPath(bus_, token);
    next_ = std::move(next);
    bus_.connect(service, requestPath_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
                 this, SLOT(answered(uint, QVariantMap)));
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(service, desktopPath, remoteDesktop, method);
    call.setArguments(arguments << options);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* ended) {
        // No portal, or one without this interface: no Response will come.
        if (ended->isError()) next_ = nullptr;
        ended->deleteLater();
    });
}

// 0: granted; 1: the user refused; 2: the desktop could not (no such backend on this desktop).
void RemoteDesktopPortal::answered(uint response, const QVariantMap& results) {
    auto next = std::exchange(next_, nullptr);
    if (response == 0 && next) next(results);
}

void RemoteDesktopPortal::closed() { keyboardGranted_ = false; }

bool RemoteDesktopPortal::typePaste(std::function<bool()> target) {
    if (!usable() || chord_.isActive() || !bus_.isConnected() || !notify(keycode, controlKey, true)) return false;
    controlHeld_ = true;
    target_ = std::move(target);
    chord_ = mainThread_->runEvery(keyGap, [this] { nextKey(); });
    return true;
}

// Control is down: then V down, only while the target still holds, V up and Control up.
void RemoteDesktopPortal::nextKey() {
    if (!vStepDone_) {
        vStepDone_ = true;
        if (target_() && notify(keysym, vKeysym, true)) {
            vHeld_ = true;
            return;
        }
    } else if (vHeld_) {
        notify(keysym, vKeysym, false);
        vHeld_ = false;
        return;
    }
    releaseHeld();
}

void RemoteDesktopPortal::releaseHeld() {
    if (vHeld_) notify(keysym, vKeysym, false);
    if (controlHeld_) notify(keycode, controlKey, false);
    vHeld_ = controlHeld_ = vStepDone_ = false;
    chord_.stop();
}

bool RemoteDesktopPortal::notify(const QString& method, int key, bool pressed) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, desktopPath, remoteDesktop, method);
    call.setArguments({QVariant::fromValue(session_), QVariantMap(), key, pressed ? keyPressed : keyReleased});
    // In order on the one connection; the portal answers these with nothing.
    return bus_.send(call);
}

} // namespace talkwren
