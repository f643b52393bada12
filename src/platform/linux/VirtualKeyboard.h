#pragma once

#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandObject.h"

#include <chrono>
#include <cstdint>
#include <memory>

struct xkb_state;

namespace talkwren {

// A keyboard of this program's own on a wlroots compositor (sway), through the virtual-keyboard
// protocol, on a connection of its own. It brings a complete US keymap, since a toolkit ignores
// modifiers its keymap cannot name (GTK), and in it the key that types v is KEY_V, whatever the
// user's layout. It types nothing but Ctrl+V; the compositor hands that to whichever window has
// the keyboard focus, so the caller checks the target first. Main thread.
class VirtualKeyboard {
public:
    // Null when the compositor offers no virtual keyboard (KWin, mutter) or refuses this one.
    static std::unique_ptr<VirtualKeyboard> plugIn(const char* display = nullptr);
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    bool usable() const { return keyboard_ && !connection_->isLost(); }
    // Ctrl down, V down, V up, Ctrl up, each with the modifiers it leaves; answers whether it was
    // sent to the compositor.
    bool typePaste();

private:
    struct StateDeleter {
        void operator()(xkb_state* state) const;
    };
    struct Events;

    explicit VirtualKeyboard(std::unique_ptr<WaylandConnection> connection);
    bool bind();
    bool sendKeymap();
    void key(std::uint32_t code, bool pressed);

    std::unique_ptr<WaylandConnection> connection_;
    WaylandObject<wl_registry> registry_;
    WaylandObject<wl_seat> seat_;
    WaylandObject<zwp_virtual_keyboard_manager_v1> manager_;
    WaylandObject<zwp_virtual_keyboard_v1> keyboard_;
    // The keymap's state as this keyboard's own keys leave it: the modifiers sent with each key.
    std::unique_ptr<xkb_state, StateDeleter> state_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace talkwren
