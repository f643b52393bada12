#include "platform/linux/PortalShortcutTap.h"

#include "core/Translatable.h"
#include "platform/linux/BoundShortcutEvents.h"
#include "platform/linux/KeyCodes.h"

#include <QCoreApplication>
#include <QDBusMetaType>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace talkwren {

namespace {

const QString globalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
// The desktop keeps the binding under the session's token: the same one every run.
const QString sessionToken = QStringLiteral("talkwren_shortcut");
const QString shortcutID = QStringLiteral("hold_to_talk");
const QString triggerDescription = QStringLiteral("trigger_description");
// The portal answers the steps without a dialog within milliseconds; binding may ask the user first
// on a desktop that binds through BindShortcuts.
constexpr double stepTimeout = 5;
constexpr double bindTimeout = 60;
constexpr int evdevOffset = 8;

// A key by the name of its symbol, as the portal's triggers name it, and the name the desktop
// gives it back in its description where that differs.
struct NamedKey {
    unsigned evdevCode;
    const char* name;
    const char* described;
};
constexpr std::array<NamedKey, 35> namedKeys{{
    {KEY_SPACE, "space", nullptr},
    {KEY_TAB, "Tab", nullptr},
    {KEY_ENTER, "Return", nullptr},
    {KEY_ESC, "Escape", "Esc"},
    {KEY_BACKSPACE, "BackSpace", nullptr},
    {KEY_DELETE, "Delete", "Del"},
    {KEY_INSERT, "Insert", "Ins"},
    {KEY_HOME, "Home", nullptr},
    {KEY_END, "End", nullptr},
    {KEY_PAGEUP, "Page_Up", "PgUp"},
    {KEY_PAGEDOWN, "Page_Down", "PgDown"},
    {KEY_UP, "Up", nullptr},
    {KEY_DOWN, "Down", nullptr},
    {KEY_LEFT, "Left", nullptr},
    {KEY_RIGHT, "Right", nullptr},
    {KEY_F1, "F1", nullptr},
    {KEY_F2, "F2", nullptr},
    {KEY_F3, "F3", nullptr},
    {KEY_F4, "F4", nullptr},
    {KEY_F5, "F5", nullptr},
    {KEY_F6, "F6", nullptr},
    {KEY_F7, "F7", nullptr},
    {KEY_F8, "F8", nullptr},
    {KEY_F9, "F9", nullptr},
    {KEY_F10, "F10", nullptr},
    {KEY_F11, "F11", nullptr},
    {KEY_F12, "F12", nullptr},
    {KEY_F13, "F13", nullptr},
    {KEY_F14, "F14", nullptr},
    {KEY_F15, "F15", nullptr},
    {KEY_F16, "F16", nullptr},
    {KEY_F17, "F17", nullptr},
    {KEY_F18, "F18", nullptr},
    {KEY_F19, "F19", nullptr},
    {KEY_F20, "F20", nullptr},
}};

const NamedKey* namedKey(std::int64_t storedKeyCode) {
    const auto code = x11::xKeyCode(storedKeyCode);
    if (!code) return nullptr;
    const auto* key = std::find_if(namedKeys.begin(), namedKeys.end(),
                                   [&](const NamedKey& named) { return named.evdevCode + evdevOffset == *code; });
    return key == namedKeys.end() ? nullptr : key;
}

// A letter or digit by what it typed when the shortcut was captured, the last character of its
// title after the modifier glyphs: the desktop binds the symbol, which is on that key in the user's
// layout.
std::optional<QString> typedCharacter(const std::string& title) {
    if (title.empty()) return std::nullopt;
    const unsigned char last = title.back();
    const bool alone = title.size() == 1 || static_cast<unsigned char>(title[title.size() - 2]) >= 0x80;
    if (!alone || last >= 0x80 || !std::isalnum(last)) return std::nullopt;
    return QString(QChar(last)).toUpper();
}

std::optional<QString> keyName(const Shortcut& shortcut) {
    if (const NamedKey* key = namedKey(shortcut.keyCode)) return QString::fromLatin1(key->name);
    return typedCharacter(shortcut.title);
}

// A trigger or a description as its modifiers, in the portal's names, and its key, in capitals.
struct Keys {
    std::set<QString> modifiers;
    QString key;

    bool operator==(const Keys&) const = default;
};

Keys keysOf(const QString& text) {
    static const std::array<std::pair<const char*, const char*>, 6> modifierNames{{{"CTRL", "CTRL"},
                                                                                   {"CONTROL", "CTRL"},
                                                                                   {"ALT", "ALT"},
                                                                                   {"SHIFT", "SHIFT"},
                                                                                   {"LOGO", "LOGO"},
                                                                                   {"META", "LOGO"}}};
    Keys keys;
    const QStringList parts = text.toUpper().split(u'+');
    for (const QString& part : parts.mid(0, parts.size() - 1)) {
        const auto* name = std::find_if(modifierNames.begin(), modifierNames.end(),
                                        [&](const auto& entry) { return part == QLatin1String(entry.first); });
        keys.modifiers.insert(name == modifierNames.end() ? part : QString::fromLatin1(name->second));
    }
    keys.key = parts.last();
    return keys;
}

// Whether the desktop's description names the trigger's keys, by the trigger's name for the key or
// the desktop's own.
bool describes(const QString& description, const QString& trigger) {
    const Keys described = keysOf(description);
    Keys wanted = keysOf(trigger);
    if (described == wanted) return true;
    const auto* key = std::find_if(namedKeys.begin(), namedKeys.end(), [&](const NamedKey& named) {
        return named.described && wanted.key == QString::fromLatin1(named.name).toUpper();
    });
    if (key == namedKeys.end()) return false;
    wanted.key = QString::fromLatin1(key->described).toUpper();
    return described == wanted;
}

std::optional<QList<PortalShortcut>> shortcutsIn(const QVariantMap& results) {
    const auto found = results.find(QStringLiteral("shortcuts"));
    if (found == results.end()) return std::nullopt;
    return qdbus_cast<QList<PortalShortcut>>(*found);
}

bool lists(const std::optional<QList<PortalShortcut>>& shortcuts) {
    return shortcuts && std::any_of(shortcuts->begin(), shortcuts->end(),
                                    [](const PortalShortcut& shortcut) { return shortcut.id == shortcutID; });
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

std::optional<QString> PortalShortcutTap::trigger(const Shortcut& shortcut) {
    if (shortcut.isModifierOnly()) return std::nullopt;
    const auto key = keyName(shortcut);
    if (!key) return std::nullopt;
    QString trigger;
    if (shortcut.modifiers & ModifierFlag::control) trigger += QStringLiteral("CTRL+");
    if (shortcut.modifiers & ModifierFlag::option) trigger += QStringLiteral("ALT+");
    if (shortcut.modifiers & ModifierFlag::shift) trigger += QStringLiteral("SHIFT+");
    if (shortcut.modifiers & ModifierFlag::command) trigger += QStringLiteral("LOGO+");
    return trigger + *key;
}

PortalShortcutTap::Binding PortalShortcutTap::bindingOf(const QList<PortalShortcut>& answered, const QString& trigger) {
    const auto ours = std::find_if(answered.begin(), answered.end(),
                                   [](const PortalShortcut& shortcut) { return shortcut.id == shortcutID; });
    if (ours == answered.end()) return {};
    const QString description = ours->properties.value(triggerDescription).toString();
    // The desktop answers with no key where another program already holds the one asked for.
    if (description.isEmpty()) return {Bound::taken, description};
    return {describes(description, trigger) ? Bound::asked : Bound::otherKey, description};
}

bool PortalShortcutTap::offered(MainThread& mainThread) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Made with no shortcuts, the session leaves the desktop's stored binding as it is.
    const portal::Answer probe =
        portal::Request::await(bus, globalShortcuts, QStringLiteral("CreateSession"), {},
                               {{QStringLiteral("session_handle_token"), sessionToken}}, mainThread, stepTimeout);
    portal::closeSession(bus, probe.results.value(QStringLiteral("session_handle")).toString());
    return probe.granted();
}

PortalShortcutTap::PortalShortcutTap(std::shared_ptr<MainThread> mainThread, std::unique_ptr<EventTap> ownKeys)
    : bus_(QDBusConnection::sessionBus()), mainThread_(std::move(mainThread)), ownKeys_(std::move(ownKeys)) {
    // For the shortcuts the portal is given and answers with (a(sa{sv})); registering again does nothing.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

PortalShortcutTap::~PortalShortcutTap() { stop(); }

std::optional<Message> PortalShortcutTap::modifierOnlyUnavailable() const {
    return Message(QT_TRANSLATE_NOOP("talkwren::Message",
                                     "This desktop knows %1 alone only as either Ctrl key, so every Ctrl shortcut "
                                     "would record. Choose a key with modifiers, such as Ctrl+Alt+R."),
                   {modifierOnlyKeyTitle()});
}

bool PortalShortcutTap::start(std::optional<Shortcut> consumed, Handler handler) {
    stop();
    const unsigned call = ++calls_;
    taken_ = false;
    refusal_.reset();
    const Shortcut shortcut = consumed.value_or(Shortcut::fn);
    const auto wantedTrigger = trigger(shortcut);
    if (!wantedTrigger) {
        refusal_ = unnamed(shortcut);
        return false;
    }
    const QList<PortalShortcut> wanted = wantedShortcuts(*wantedTrigger);
    const portal::Answer created = await(QStringLiteral("CreateSession"), {},
                                         {{QStringLiteral("session_handle_token"), sessionToken},
                                          {QStringLiteral("shortcuts"), QVariant::fromValue(wanted)}},
                                         stepTimeout);
    const QString session = created.results.value(QStringLiteral("session_handle")).toString();
    // stop() or another start() came while the portal was asked: this start is over.
    if (calls_ != call) portal::closeSession(bus_, session);
    if (calls_ != call || !created.granted()) return false;
    session_ = session;
    const auto answered = bind(created.results, wanted);
    // The same while it bound the shortcut; the stop closed this session.
    if (calls_ != call) return false;
    if (refuse(answered ? bindingOf(*answered, *wantedTrigger) : Binding{}, shortcut)) {
        closeSession();
        return false;
    }
    bound_ = shortcut;
    handler_ = std::move(handler);
    listen(true);
    return true;
}

Message PortalShortcutTap::unnamed(const Shortcut& shortcut) const {
    if (shortcut.isModifierOnly()) {
        return Message(
            QT_TRANSLATE_NOOP("talkwren::Message", "%1 cannot be held alone here; choose a key shortcut in Settings"),
            {modifierOnlyKeyTitle()});
    }
    return Message(QT_TRANSLATE_NOOP("talkwren::Message",
                                     "this desktop cannot bind %1; choose a letter, digit or function key in Settings"),
                   {shortcut.title});
}

QList<PortalShortcut> PortalShortcutTap::wantedShortcuts(const QString& trigger) {
    // The desktop shows the description in its shortcut settings.
    const QString description =
        QCoreApplication::translate("talkwren::Message", QT_TRANSLATE_NOOP("talkwren::Message", "Hold to dictate"));
    return {
        {shortcutID, {{QStringLiteral("description"), description}, {QStringLiteral("preferred_trigger"), trigger}}}};
}

// KDE 5.27 binds the shortcuts a session is made with and opens its settings at BindShortcuts;
// newer portals bind only through BindShortcuts. Which one this is shows in what comes back.
std::optional<QList<PortalShortcut>> PortalShortcutTap::bind(const QVariantMap& created,
                                                             const QList<PortalShortcut>& wanted) {
    if (const auto answered = shortcutsIn(created); lists(answered)) return answered;
    const QVariant session = QVariant::fromValue(QDBusObjectPath(session_));
    const portal::Answer listed = await(QStringLiteral("ListShortcuts"), {session}, {}, stepTimeout);
    if (const auto answered = shortcutsIn(listed.results); listed.granted() && lists(answered)) return answered;
    const portal::Answer bound =
        await(QStringLiteral("BindShortcuts"), {session, QVariant::fromValue(wanted), QString()}, {}, bindTimeout);
    if (!bound.granted()) return std::nullopt;
    return shortcutsIn(bound.results);
}

// Answers whether the binding is of no use; a taken key and another key kept are told apart.
bool PortalShortcutTap::refuse(Binding binding, const Shortcut& shortcut) {
    switch (binding.bound) {
    case Bound::asked: return false;
    case Bound::taken: taken_ = true; return true;
    case Bound::otherKey:
        refusal_ = Message(QT_TRANSLATE_NOOP("talkwren::Message",
                                             "the desktop keeps %1 for Talkwren instead of %2; change it in the "
                                             "desktop\u2019s shortcut settings"),
                           {binding.description.toStdString(), shortcut.title});
        return true;
    case Bound::missing:
        // Refused in the desktop's own dialog, or left out of its answer.
        refusal_ = Message(QT_TRANSLATE_NOOP("talkwren::Message",
                                             "the desktop did not bind %1 for Talkwren; choose it again in Settings"),
                           {shortcut.title});
        return true;
    }
    return true;
}

portal::Answer PortalShortcutTap::await(const QString& method, QList<QVariant> arguments, QVariantMap options,
                                        double timeout) {
    return portal::Request::await(bus_, globalShortcuts, method, std::move(arguments), std::move(options), *mainThread_,
                                  timeout);
}

void PortalShortcutTap::stop() {
    ++calls_;
    if (bound_) listen(false);
    closeSession();
    bound_.reset();
    handler_ = nullptr;
    hold_ = {};
}

void PortalShortcutTap::closeSession() { portal::closeSession(bus_, std::exchange(session_, {})); }

void PortalShortcutTap::listen(bool on) {
    const auto signal = [&](const char* name, const char* slot) {
        if (on) {
            bus_.connect(portal::service, portal::desktopPath, globalShortcuts, QLatin1String(name), this, slot);
        } else {
            bus_.disconnect(portal::service, portal::desktopPath, globalShortcuts, QLatin1String(name), this, slot);
        }
    };
    signal("Activated", SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    signal("Deactivated", SLOT(deactivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
}

// The portal's timestamps are 0 on KDE 5.27: the events carry none, and the session times them by
// its own clock.
void PortalShortcutTap::activated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&) {
    if (session.path() != session_ || id != shortcutID || !bound_ || !handler_) return;
    if (hold_.activated()) handler_(boundShortcutEvent(*bound_, true));
}

void PortalShortcutTap::deactivated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&) {
    if (session.path() != session_ || id != shortcutID || !bound_ || !handler_) return;
    if (hold_.deactivated()) handler_(boundShortcutEvent(*bound_, false));
}

} // namespace talkwren
