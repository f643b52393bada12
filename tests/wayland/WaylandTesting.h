#pragma once

#include <initializer_list>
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
    // Types lower-case ASCII letters and spaces.
    bool type(std::string_view text);
};

} // namespace talkwren::desktop
