#pragma once

#include <QProcess>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Helpers of the tests that run inside a Wayland desktop of scripts/wayland-session.
namespace talkwren::desktop {

// The test's user on a Wayland desktop: keys typed through what the compositor offers a test
// (talkwren_test_keyboard: KWin's fake input, a virtual keyboard on wlroots), arriving as a
// user's keyboard types them. Key codes are Linux ones (linux/input-event-codes.h).
class WaylandKeyboard {
public:
    // Why the compositor lends the test no keyboard; absent when it does.
    static std::optional<std::string> unavailableReason();

    // Presses and releases a key while the modifiers are held; answers whether it was typed.
    bool tap(unsigned code, std::initializer_list<unsigned> modifiers = {});
    // A key held down from press() until letGo(), as a user holds it, on a keyboard of its own that
    // is plugged in when this is made (a keyboard plugged in later is a new device to the
    // compositor, which moves the keyboard focus out and in again). The modifiers go down before
    // the key and up after it.
    class HeldKey {
    public:
        explicit HeldKey(unsigned code, std::initializer_list<unsigned> modifiers = {});
        ~HeldKey();
        HeldKey(const HeldKey&) = delete;
        HeldKey& operator=(const HeldKey&) = delete;
        // Each answers whether the keyboard took it.
        bool press();
        bool letGo();

    private:
        bool nextStep();

        std::unique_ptr<QProcess> keyboard_;
    };
    // Types lower-case ASCII letters and spaces.
    bool type(std::string_view text);
};

} // namespace talkwren::desktop
