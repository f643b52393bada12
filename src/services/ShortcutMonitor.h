#pragma once

#include "core/Shortcut.h"
#include "platform/EventTap.h"

#include <functional>
#include <memory>
#include <string>

namespace talkwren {

// The session-wide tap behind the recording shortcut: turns raw key and modifier events into one
// press and one release report per hold, and reports other keyboard or mouse activity and the loss
// of the tap. It knows nothing of recording; the owner sets the callbacks, chooses the shortcut and
// starts and stops it.
//
// The modifier-only shortcut (Fn / Globe; held Right Control on Linux, which the tap reports as the
// same key) is watched by a listen-only tap. A key shortcut is watched by a tap that consumes the
// shortcut key's key-down, repeats and key-up so the key does not type into the frontmost
// application. On X11 that consumption is a key grab, which takes the whole keyboard while the
// shortcut key is down: keys typed during a hold are reported as interference but do not reach the
// frontmost application. The modifier-only shortcut has no such limit.
//
// On Wayland the desktop binds the shortcut for this program (sway's bindings, the GlobalShortcuts
// portal) and reports only its press and release: no other key or click of a hold is ever seen, so
// no interference is reported there. The insertion gate then rests on its focus and field checks,
// made after every wait and right before the draft goes in.
//
// Main thread only. Callbacks run synchronously inside the tap's delivery; they must not destroy
// the monitor.
class ShortcutMonitor {
public:
    explicit ShortcutMonitor(std::shared_ptr<EventTap> eventTap);
    ShortcutMonitor(const ShortcutMonitor&) = delete;
    ShortcutMonitor& operator=(const ShortcutMonitor&) = delete;
    ~ShortcutMonitor();

    // Read by every event; the kind of tap is chosen in start(), so after changing it between a
    // modifier-only and a key shortcut, start again.
    Shortcut shortcut = Shortcut::fn;

    // Set by the owner before start(); a missing callback is skipped.
    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void(const std::string&)> onInterference;
    std::function<void(const std::string&)> onFailure;

    // Stops first (so it also restarts), then installs the tap; answers whether it is installed and
    // enabled. False without listen access for the modifier-only shortcut, or when no tap can be made.
    bool start();
    // After start() answered false: whether another program (the window manager, for example)
    // already holds the key shortcut.
    bool shortcutTaken() const { return shortcutTaken_; }
    // Removes the tap; safe when stopped. Reports nothing, not even the release of a held shortcut.
    void stop();

    bool isStarted() const { return started_; }
    bool isHeld() const { return held_; }

private:
    // Answers true to consume the event.
    bool receive(const InputEvent& event);
    bool receiveModifierOnly(const InputEvent& event);
    bool receiveKeyShortcut(const InputEvent& event);
    bool receiveKeyUp(const InputEvent& event);
    bool receiveShortcutKeyDown(const InputEvent& event, std::uint64_t heldModifiers);
    void releaseIfModifierLetGo(std::uint64_t heldModifiers);
    void pressed();
    void released();
    void reportInterference();
    // Mouse presses, wheel scrolls and key-downs are interference; nothing is consumed.
    bool interferenceTest(const InputEvent& event);

    std::shared_ptr<EventTap> eventTap_;
    bool started_ = false;
    bool shortcutTaken_ = false;
    bool held_ = false;
    // Key shortcuts: the key's key-down was consumed, so its repeats and key-up are consumed too.
    bool interceptedKeyDown_ = false;
};

} // namespace talkwren
