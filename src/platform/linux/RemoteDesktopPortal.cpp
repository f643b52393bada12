#include "platform/linux/RemoteDesktopPortal.h"

#include "platform/linux/PortalRequest.h"

#include <QDBusMessage>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <utility>

namespace talkwren {

namespace {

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

} // namespace

RemoteDesktopPortal::RemoteDesktopPortal(std::shared_ptr<MainThread> mainThread)
    : mainThread_(std::move(mainThread)), bus_(QDBusConnection::sessionBus()) {
    if (!bus_.isConnected()) return;
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), portal::newToken("session")}},
            [this](const QVariantMap& results) {
                session_ = QDBusObjectPath(results.value(QStringLiteral("session_handle")).toString());
                bus_.connect(portal::service, session_.path(), portal::sessionInterface, QStringLiteral("Closed"), this,
                             SLOT(closed()));
                selectKeyboard();
            });
}

// Ends the session, so that the desktop no longer counts this program as controlling it; no key
// stays down.
RemoteDesktopPortal::~RemoteDesktopPortal() {
    releaseHeld();
    portal::closeSession(bus_, session_.path());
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
    portal::Request::send(bus_, remoteDesktop, method, std::move(arguments), std::move(options), this,
                          [next = std::move(next)](const portal::Answer& answer) {
                              if (answer.granted()) next(answer.results);
                          });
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
    QDBusMessage call = QDBusMessage::createMethodCall(portal::service, portal::desktopPath, remoteDesktop, method);
    call.setArguments({QVariant::fromValue(session_), QVariantMap(), key, pressed ? keyPressed : keyReleased});
    // In order on the one connection; the portal answers these with nothing.
    return bus_.send(call);
}

} // namespace talkwren
