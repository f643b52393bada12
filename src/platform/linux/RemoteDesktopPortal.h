#pragma once

#include "platform/MainThread.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace talkwren {

// A keyboard lent by the desktop's RemoteDesktop portal (org.freedesktop.portal.RemoteDesktop): a
// session with a keyboard device, set up in the background as the program starts (CreateSession,
// SelectDevices, Start; each step answers with a Response signal). KDE starts one for a program
// that is not sandboxed without asking; a desktop that asks its user (GNOME) answers once they
// did, and one that refuses, or has no such portal, leaves it unusable. It types nothing but
// Ctrl+V, into whichever window has the keyboard focus, so the caller checks the target first.
// Main thread.
class RemoteDesktopPortal final : public QObject {
    Q_OBJECT

public:
    // Asks the session bus's portal for a session; usable() once it has started one.
    explicit RemoteDesktopPortal(std::shared_ptr<MainThread> mainThread);
    ~RemoteDesktopPortal() override;

    bool usable() const { return keyboardGranted_; }
    // Ctrl down, V down, V up, Ctrl up, V as the key that types it in the user's keymap, a short
    // gap apart; the V only while `target()` still holds when it is due, else Ctrl goes up alone.
    // Answers whether the first key was sent (the portal answers these calls with nothing).
    bool typePaste(std::function<bool()> target);

private slots:
    void closed();

private:
    // Calls the portal's method with a request of its own; `next` gets the results once granted.
    void request(const QString& method, QList<QVariant> arguments, QVariantMap options,
                 std::function<void(const QVariantMap& results)> next);
    void selectKeyboard();
    void start();
    void nextKey();
    void releaseHeld();
    // NotifyKeyboardKeycode or NotifyKeyboardKeysym.
    bool notify(const QString& method, int key, bool pressed);

    std::shared_ptr<MainThread> mainThread_;
    QDBusConnection bus_;
    QDBusObjectPath session_;
    bool keyboardGranted_ = false;
    // The chord under way: one key each tick.
    MainThread::Timer chord_;
    std::function<bool()> target_;
    bool controlHeld_ = false;
    bool vStepDone_ = false;
    bool vHeld_ = false;
};

} // namespace talkwren
