/*
 * Turns one shortcut into a pair of sway key bindings and turns sway's reports of their runs back
 * into press and release events for the handler. start() has the client run the binding commands,
 * then keeps the shortcut in bound_ and subscribes; from there events reach received(), which
 * tells press from release by the command text alone. bound_ also marks whether the tap is
 * running: stop() needs it to build the matching unbind commands, and a reload needs it to bind
 * again.
 */
#include "platform/linux/SwayShortcutTap.h"

#include "platform/linux/BoundShortcutEvents.h"
#include "platform/linux/KeyCodes.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace talkwren {

namespace {

// What sway reports when a binding runs: the command, which names the press or the release.
constexpr char pressCommand[] = "nop talkwren shortcut pressed";
// Both texts are written into the bindings and later compared whole with what sway reports, so
// each must stay distinct from the other.
constexpr char releaseCommand[] = "nop talkwren shortcut released";

// sway's names of the stored modifiers, as a binding joins them with "+".
QByteArray modifierPrefix(std::uint64_t modifiers) {
    QByteArray prefix;
    if (modifiers & ModifierFlag::control) prefix += "Ctrl+";
    if (modifiers & ModifierFlag::shift) prefix += "Shift+";
    if (modifiers & ModifierFlag::option) prefix += "Mod1+";
    if (modifiers & ModifierFlag::command) prefix += "Mod4+";
    return prefix;
}

// How sway names the shortcut's keys: the modifier-only key by its symbol, a key by its position.
struct BoundKeys {
    QByteArray verb;
    QByteArray keys;
};

// A key whose X code is 55, held with control and shift, gives the verb "bindcode" and the keys
// "Ctrl+Shift+55". Modifiers outside keyShortcutMask are dropped. Absent when the key has no X
// code.
std::optional<BoundKeys> boundKeys(const Shortcut& shortcut) {
    if (shortcut.isModifierOnly()) return BoundKeys{"bindsym", "Control_R"};
    const auto code = x11::xKeyCode(shortcut.keyCode);
    if (!code) return std::nullopt;
    return BoundKeys{"bindcode",
                     modifierPrefix(shortcut.modifiers & ModifierFlag::keyShortcutMask) + QByteArray::number(*code)};
}

} // namespace

std::optional<QByteArray> SwayShortcutTap::bindingCommands(const Shortcut& shortcut, bool bind) {
    const auto bound = boundKeys(shortcut);
    if (!bound) return std::nullopt;
    // Unbinding repeats the flags and keys but leaves out the nop command: control with X code 55
    // gives "unbindcode --no-repeat Ctrl+55; unbindcode --release Ctrl+55".
    const QByteArray verb = bind ? bound->verb : "un" + bound->verb;
    const QByteArray press = verb + " --no-repeat " + bound->keys + (bind ? QByteArray(" ") + pressCommand : "");
    const QByteArray release = verb + " --release " + bound->keys + (bind ? QByteArray(" ") + releaseCommand : "");
    return press + "; " + release;
}

SwayShortcutTap::SwayShortcutTap(std::unique_ptr<sway::Client> client, std::unique_ptr<EventTap> ownKeys)
    : client_(std::move(client)), ownKeys_(std::move(ownKeys)) {}

// The event callback captures this object, so the subscription and the bindings are given up
// before the members go.
SwayShortcutTap::~SwayShortcutTap() { stop(); }

bool SwayShortcutTap::start(std::optional<Shortcut> consumed, Handler handler) {
    // bound_ holds one shortcut, so an earlier one is unbound before it is overwritten.
    stop();
    const Shortcut shortcut = consumed.value_or(Shortcut::fn);
    const auto commands = bindingCommands(shortcut, true);
    // Nothing is stored until sway has accepted the commands; after a failure bound_ stays empty
    // and stop() has nothing to do.
    if (!commands || !client_->run(*commands)) return false;
    bound_ = shortcut;
    handler_ = std::move(handler);
    client_->subscribe(QByteArrayLiteral("[\"binding\", \"workspace\"]"),
                       [this](const sway::Message& event) { received(event); });
    return true;
}

void SwayShortcutTap::stop() {
    if (!bound_) return;
    client_->subscribe({}, nullptr);
    // Built from bound_, so this comes before the reset.
    if (const auto commands = bindingCommands(*bound_, false)) client_->run(*commands);
    bound_.reset();
    handler_ = nullptr;
}

void SwayShortcutTap::received(const sway::Message& event) {
    const QJsonObject body = QJsonDocument::fromJson(event.payload).object();
    if (event.type == sway::workspaceEvent) {
        // A reload of the configuration dropped the bindings made at run time.
        if (body.value(QLatin1String("change")).toString() == QLatin1String("reload") && bound_) {
            if (const auto commands = bindingCommands(*bound_, true)) client_->run(*commands);
        }
        return;
    }
    // The user's own bindings are reported here too; their commands match neither text below and
    // are passed over.
    if (event.type != sway::bindingEvent || !bound_ || !handler_) return;
    const QString command = body.value(QLatin1String("binding")).toObject().value(QLatin1String("command")).toString();
    if (command == QLatin1String(pressCommand)) handler_(boundShortcutEvent(*bound_, true));
    if (command == QLatin1String(releaseCommand)) handler_(boundShortcutEvent(*bound_, false));
}

} // namespace talkwren
