#pragma once

#include "platform/EventTap.h"

#include <optional>
#include <vector>

namespace talkwren {

// An event source the test drives with key, modifier, mouse and scroll events and tap-disabled
// reports. Each event goes synchronously to the running tap's handler, as the system's tap
// callback would; the fake records which events the handler consumed.
class FakeEventTap final : public EventTap {
public:
    // Whether listening is permitted (Input Monitoring).
    bool listenAccessGranted = true;
    // Whether start() fails, as when no tap can be installed.
    bool refusesToStart = false;
    // Whether another program holds every shortcut that is to be consumed: start() fails for those.
    bool shortcutsTaken = false;
    // What the session says when it cannot give global shortcuts.
    std::optional<SessionLimitation> limitation;
    // What hears the shortcut.
    ShortcutService service = ShortcutService::displayServer;
    // Why the modifier-only shortcut cannot record, as on a desktop that binds keys with modifiers only.
    std::optional<Message> modifierOnlyRefusal;
    // What the system calls the modifier-only shortcut's key.
    std::string modifierOnlyKey = "Fn / Globe";

    bool preflightListenAccess() const override { return listenAccessGranted; }
    std::string modifierOnlyKeyTitle() const override { return modifierOnlyKey; }
    std::optional<SessionLimitation> sessionLimitation() const override { return limitation; }
    ShortcutService shortcutService() const override { return service; }
    std::optional<Message> modifierOnlyUnavailable() const override { return modifierOnlyRefusal; }
    // The fake's own windows report stored codes already: both pass through unchanged.
    OwnKeyPress ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const override {
        return {InputEvent{InputEventType::keyDown, nativeKeyCode, nativeModifiers, false}, {}};
    }
    bool start(std::optional<Shortcut> consumed, Handler handler) override;
    void stop() override;
    bool shortcutTaken() const override { return lastStartFoundShortcutTaken_; }

    // Each answers whether the event was consumed: never while no tap receives events, and never
    // by a listen-only tap.
    bool keyDown(std::int64_t keyCode, std::uint64_t flags = 0, bool isAutorepeat = false);
    bool keyUp(std::int64_t keyCode, std::uint64_t flags = 0);
    bool flagsChanged(std::int64_t keyCode, std::uint64_t flags);
    bool mouseDown(InputEventType button = InputEventType::leftMouseDown);
    bool scroll();
    bool send(const InputEvent& event);
    // The system switches the tap off: the handler hears of it, then the tap receives nothing more
    // until it is started again.
    void disable(InputEventType reason = InputEventType::tapDisabledByTimeout);

    // A tap is installed (also while it is disabled).
    bool isInstalled() const { return static_cast<bool>(handler_); }
    bool isReceiving() const { return isInstalled() && !disabled_; }
    // The shortcut the running tap may consume; absent for a listen-only tap.
    const std::optional<Shortcut>& consumedShortcut() const { return consumed_; }
    int startCount() const { return startCount_; }
    const std::vector<InputEvent>& consumedEvents() const { return consumedEvents_; }

private:
    Handler handler_;
    std::optional<Shortcut> consumed_;
    bool disabled_ = false;
    bool lastStartFoundShortcutTaken_ = false;
    int startCount_ = 0;
    std::vector<InputEvent> consumedEvents_;
};

} // namespace talkwren
