/*
 * Creates a virtual keyboard on a Wayland compositor and sends the key presses of a paste through
 * it. plugIn() opens the connection and bind() does the setup in a fixed order: find the seat and
 * the manager, create the keyboard, hand over the keymap. The same keymap feeds state_, from which
 * key() works out the modifiers to send after each key. A failure at any step of the setup makes
 * plugIn() return null, so callers never hold a half-made keyboard.
 */
#include "platform/linux/VirtualKeyboard.h"

#include "platform/linux/UniqueFd.h"

#include "virtual-keyboard-unstable-v1-client.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace talkwren {

// Defined here because the header only declares xkb_state and does not include xkbcommon.
void VirtualKeyboard::StateDeleter::operator()(xkb_state* state) const { xkb_state_unref(state); }

namespace {

// One overload for each kind of object, so a single alias serves them all. The keymap's text is
// allocated with malloc and goes back through free.
struct KeymapDeleter {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(char* text) const { std::free(text); }
};
template <typename Object>
using KeymapObject = std::unique_ptr<Object, KeymapDeleter>;

// The complete US keymap of a PC keyboard, as the desktop's own keyboard settings would make it.
KeymapObject<xkb_keymap> usKeymap() {
    // The context may go when this function returns, since the keymap holds its own reference to
    // it.
    const KeymapObject<xkb_context> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context) return nullptr;
    const xkb_rule_names names{"evdev", "pc105", "us", nullptr, nullptr};
    return KeymapObject<xkb_keymap>(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

// The keymap's text in a memory file, as the protocol hands keymaps over.
UniqueFd keymapFile(xkb_keymap* keymap, std::uint32_t& size) {
    const KeymapObject<char> text(xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!text) return UniqueFd();
    // The terminating zero is counted, so the reader of the file finds a whole C string within the
    // size it is told.
    const std::size_t length = std::strlen(text.get()) + 1;
    UniqueFd file(memfd_create("talkwren-keymap", MFD_CLOEXEC));
    // A short write is a failure too, because a keymap cut off in the middle would not parse. The
    // size is set only on success.
    if (!file || write(file.get(), text.get(), length) != static_cast<ssize_t>(length)) return UniqueFd();
    size = static_cast<std::uint32_t>(length);
    return file;
}

} // namespace

// Nested in the class so that these plain callbacks can reach its private members through the data
// pointer.
struct VirtualKeyboard::Events {
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
        auto& keyboard = *static_cast<VirtualKeyboard*>(data);
        const std::string_view announced = interface;
        // The first seat announced is kept and later ones are ignored.
        if (announced == wl_seat_interface.name && !keyboard.seat_) {
            keyboard.seat_.reset(static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1)));
        } else if (announced == zwp_virtual_keyboard_manager_v1_interface.name && !keyboard.manager_) {
            keyboard.manager_.reset(static_cast<zwp_virtual_keyboard_manager_v1*>(
                wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1)));
        }
    }
    static void globalRemoved(void*, wl_registry*, std::uint32_t) {}

    // libwayland keeps the pointer to the listener and does not copy it, so it needs static
    // storage.
    static constexpr wl_registry_listener registry{global, globalRemoved};
};

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::plugIn(const char* display) {
    std::unique_ptr<WaylandConnection> connection = WaylandConnection::open(display);
    if (!connection) return nullptr;
    std::unique_ptr<VirtualKeyboard> keyboard(new VirtualKeyboard(std::move(connection)));
    if (!keyboard->bind()) return nullptr;
    return keyboard;
}

VirtualKeyboard::VirtualKeyboard(std::unique_ptr<WaylandConnection> connection) : connection_(std::move(connection)) {}

// The objects go before the connection they were made on.
VirtualKeyboard::~VirtualKeyboard() {
    keyboard_.reset();
    manager_.reset();
    seat_.reset();
    registry_.reset();
}

// Blocks for two round trips with the compositor, once, as the program starts.
bool VirtualKeyboard::bind() {
    // The registry announces its globals during the round trip below, which is what fills seat_
    // and manager_. Until it returns, both being null means nothing.
    registry_.reset(wl_display_get_registry(connection_->display()));
    wl_registry_add_listener(registry_.get(), &Events::registry, this);
    if (!connection_->roundtrip() || !seat_ || !manager_) return false;
    keyboard_.reset(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager_.get(), seat_.get()));
    // A compositor that does not lend this program a keyboard closes the connection.
    if (!sendKeymap() || !connection_->roundtrip()) return false;
    // Nothing arrives but the registry's news; read it so that the socket never fills.
    connection_->dispatchOnMainThread([] {});
    return true;
}

// The protocol wants a keymap before the first key. The request is only queued here; the round
// trip in bind() sends it and shows whether the connection survived.
bool VirtualKeyboard::sendKeymap() {
    const KeymapObject<xkb_keymap> keymap = usKeymap();
    if (!keymap) return false;
    std::uint32_t size = 0;
    const UniqueFd file = keymapFile(keymap.get(), size);
    if (!file) return false;
    // The request carries a duplicate of the descriptor, so the file may close on return although
    // the request has not been sent yet.
    zwp_virtual_keyboard_v1_keymap(keyboard_.get(), WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file.get(), size);
    // The state takes its own reference to the keymap, which is released at the end of this
    // function.
    state_.reset(xkb_state_new(keymap.get()));
    return state_ != nullptr;
}

bool VirtualKeyboard::typePaste() {
    // A keyboard that was never created or whose connection is lost queues nothing.
    if (!usable()) return false;
    // Control goes down first and comes up last, so that both V events happen while it is held.
    // The requests are queued and leave together with the flush.
    key(KEY_LEFTCTRL, true);
    key(KEY_V, true);
    key(KEY_V, false);
    key(KEY_LEFTCTRL, false);
    return connection_->flush();
}

// Sends the key, applies it to state_ and then sends the modifiers that result, because the
// compositor takes them from this client's request. Pressing KEY_LEFTCTRL (29) updates xkb code 37
// and sends Control as depressed; KEY_V (47, xkb 55) leaves that unchanged; releasing Control
// clears it.
void VirtualKeyboard::key(std::uint32_t code, bool pressed) {
    // Milliseconds since this object was made, on a clock that does not go backwards. The
    // protocol's field has 32 bits, so the value wraps after about 49.7 days.
    const auto time =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    const auto state = pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED;
    zwp_virtual_keyboard_v1_key(keyboard_.get(), static_cast<std::uint32_t>(time), code, state);
    // xkb counts key codes from 8, the kernel from 0.
    xkb_state_update_key(state_.get(), code + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(keyboard_.get(), xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE));
}

} // namespace talkwren
