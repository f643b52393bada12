#pragma once

#include "platform/EventTap.h"
#include "platform/MainThread.h"
#include "platform/linux/PortalRequest.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

namespace talkwren {

// One shortcut as the GlobalShortcuts portal passes them (D-Bus a(sa{sv})): its id and its
// properties (description, preferred_trigger; trigger_description in the portal's answers).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// The recording shortcut where the desktop's GlobalShortcuts portal (org.freedesktop.portal.
// GlobalShortcuts) binds it, as KDE Plasma's does on Wayland: a portal session from start() to
// stop() with one shortcut in it, whose Activated and Deactivated signals are its press and release.
//
// The session keeps one token from run to run, since the desktop keeps a binding per session token
// (and lets the user change it in its own shortcut settings); a key already stored there wins over
// the one asked for. So start() reads back what was bound and answers false, with the reason, for
// a key another program holds (shortcutTaken) and for another key than the one asked for. The
// modifier-only shortcut is not bound: the portal's triggers name Right Ctrl alone only as either
// Ctrl key, and every Ctrl shortcut would record. Nothing else of the session is heard.
class PortalShortcutTap final : public QObject, public EventTap {
    Q_OBJECT

public:
    // Whether the session bus's portal makes global shortcut sessions for this desktop: not where
    // it answers that it cannot (no shortcut service behind it), nor where there is no portal.
    static bool offered(MainThread& mainThread);

    // Keys typed into this program's own windows are read as `ownKeys` reads them.
    PortalShortcutTap(std::shared_ptr<MainThread> mainThread, std::unique_ptr<EventTap> ownKeys);
    ~PortalShortcutTap() override;

    bool preflightListenAccess() const override { return true; }
    std::string modifierOnlyKeyTitle() const override { return ownKeys_->modifierOnlyKeyTitle(); }
    OwnKeyPress ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const override {
        return ownKeys_->ownKeyPress(nativeKeyCode, nativeModifiers);
    }
    std::optional<SessionLimitation> sessionLimitation() const override { return std::nullopt; }
    ShortcutService shortcutService() const override { return ShortcutService::desktopShortcuts; }
    bool start(std::optional<Shortcut> consumed, Handler handler) override;
    bool shortcutTaken() const override { return taken_; }
    std::optional<Message> shortcutRefusal() const override { return refusal_; }
    std::optional<Message> modifierOnlyUnavailable() const override;
    void stop() override;

    // The portal's trigger for a key shortcut: its modifiers, then its key by the name of the
    // symbol it types ("CTRL+ALT+R"); absent for the modifier-only shortcut and for a key without
    // such a name here.
    static std::optional<QString> trigger(const Shortcut& shortcut);

    // How the desktop bound the shortcut asked for, from the shortcuts it answered with.
    enum class Bound { missing, taken, asked, otherKey };
    struct Binding {
        Bound bound = Bound::missing;
        // The desktop's own words for the key it bound ("Ctrl+Alt+R").
        QString description;
    };
    static Binding bindingOf(const QList<PortalShortcut>& answered, const QString& trigger);

    // One press from the portal's signals: the first Activated of a hold, not those a held key
    // repeats, up to its Deactivated.
    class Hold {
    public:
        // Each answers whether this is the press, or the release, of a hold.
        bool activated() { return !std::exchange(held_, true); }
        bool deactivated() { return std::exchange(held_, false); }

    private:
        bool held_ = false;
    };

private slots:
    void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp, const QVariantMap& options);
    void deactivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);

private:
    // The shortcuts bound in the new session: those it was made with where the desktop binds them
    // so, else those bound in an earlier run, else those the desktop binds now.
    std::optional<QList<PortalShortcut>> bind(const QVariantMap& created, const QList<PortalShortcut>& wanted);
    // Why a shortcut without a trigger is not bound.
    Message unnamed(const Shortcut& shortcut) const;
    static QList<PortalShortcut> wantedShortcuts(const QString& trigger);
    portal::Answer await(const QString& method, QList<QVariant> arguments, QVariantMap options, double timeout);
    void listen(bool on);
    bool refuse(Binding binding, const Shortcut& shortcut);
    void closeSession();

    QDBusConnection bus_;
    std::shared_ptr<MainThread> mainThread_;
    std::unique_ptr<EventTap> ownKeys_;
    QString session_;
    std::optional<Shortcut> bound_;
    Handler handler_;
    Hold hold_;
    // Counts start() and stop() calls: one made while start() waits for the portal ends that start.
    unsigned calls_ = 0;
    bool taken_ = false;
    std::optional<Message> refusal_;
};

} // namespace talkwren

Q_DECLARE_METATYPE(talkwren::PortalShortcut)
