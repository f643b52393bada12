#pragma once

#include "platform/EventTap.h"
#include "platform/linux/SwayClient.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace talkwren {

// The recording shortcut on sway, which lets no program hear another's keys: a pair of sway's own
// key bindings added over its IPC, one for the press and one (--release) for the release, whose
// runs sway reports as binding events. They do nothing of their own (sway's nop command), so the
// key reaches no program while it is bound. They live from start() to stop(); a reload of sway's
// configuration drops them, and they are added again at once.
//
// Nothing else of the session is heard: no interference is reported, and a listen-only start binds
// the modifier-only shortcut's key (Right Control), since only a binding hears a key here. A key
// shortcut is bound by its key's position (its X key code) and its modifiers. Keys typed into this
// program's own windows are read as `ownKeys` reads them.
class SwayShortcutTap final : public EventTap {
public:
    SwayShortcutTap(std::unique_ptr<sway::Client> client, std::unique_ptr<EventTap> ownKeys);
    ~SwayShortcutTap() override;

    bool preflightListenAccess() const override { return true; }
    std::string modifierOnlyKeyTitle() const override { return ownKeys_->modifierOnlyKeyTitle(); }
    OwnKeyPress ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const override {
        return ownKeys_->ownKeyPress(nativeKeyCode, nativeModifiers);
    }
    std::optional<SessionLimitation> sessionLimitation() const override { return std::nullopt; }
    ShortcutService shortcutService() const override { return ShortcutService::compositorBindings; }
    bool start(std::optional<Shortcut> consumed, Handler handler) override;
    bool shortcutTaken() const override { return false; }
    void stop() override;

    // The sway commands that bind the shortcut (and, with `bind` false, unbind it); absent for a key
    // without a position sway knows.
    static std::optional<QByteArray> bindingCommands(const Shortcut& shortcut, bool bind);

private:
    void received(const sway::Message& event);

    std::unique_ptr<sway::Client> client_;
    std::unique_ptr<EventTap> ownKeys_;
    std::optional<Shortcut> bound_;
    Handler handler_;
};

} // namespace talkwren
