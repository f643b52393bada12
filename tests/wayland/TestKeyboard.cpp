// The test's "user" on a Wayland desktop: types keys through what the compositor offers a test,
// never through anything Talkwren uses. KWin lends its fake input to programs its .desktop entries
// name; wlroots compositors (sway) take a virtual keyboard with a full keymap; mutter takes key
// codes from a remote-desktop session of its own D-Bus API, which any client of the session bus
// may open without a dialog.
//
//   talkwren_test_keyboard [--hold SECONDS] TOKEN...
//
// A TOKEN is p:CODE (press), r:CODE (release), t:CODE (tap), s:MS (pause) or w:0 (say "waiting" on
// standard output and wait for a line on standard input, the keys held meanwhile staying down),
// CODE a Linux key code
// (linux/input-event-codes.h). --hold keeps the keyboard plugged in afterwards: a seat without a
// keyboard gives GTK windows no focus. Exit status 2 when the compositor offers none of them.
#include "fake-input-client.h"
#include "virtual-keyboard-unstable-v1-client.h"

#include <gio/gio.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// mutter's remote-desktop session: a keyboard of the seat from Start to Stop.
class MutterRemoteKeyboard {
public:
    ~MutterRemoteKeyboard() {
        if (session_.empty()) return;
        call(session_.c_str(), sessionInterface, "Stop", nullptr);
        g_object_unref(bus_);
    }

    bool plugIn() {
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!bus_) return false;
        GVariant* created =
            call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr);
        if (!created) return false;
        const gchar* path = nullptr;
        g_variant_get(created, "(&o)", &path);
        session_ = path;
        g_variant_unref(created);
        GVariant* started = call(session_.c_str(), sessionInterface, "Start", nullptr);
        if (started) g_variant_unref(started);
        return started != nullptr;
    }

    void post(std::uint32_t code, bool pressed) {
        GVariant* done = call(session_.c_str(), sessionInterface, "NotifyKeyboardKeycode",
                              g_variant_new("(ub)", code, pressed ? TRUE : FALSE));
        if (done) g_variant_unref(done);
    }

private:
    static constexpr const char* sessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";

    GVariant* call(const char* path, const char* interface, const char* method, GVariant* arguments) {
        if (!bus_) return nullptr;
        return g_dbus_connection_call_sync(bus_, "org.gnome.Mutter.RemoteDesktop", path, interface, method, arguments,
                                           nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    }

    GDBusConnection* bus_ = nullptr;
    std::string session_;
};

using Clock = std::chrono::steady_clock;

struct Globals {
    wl_seat* seat = nullptr;
    org_kde_kwin_fake_input* fakeInput = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
};

void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& globals = *static_cast<Globals*>(data);
    const std::string_view announced = interface;
    if (announced == wl_seat_interface.name && !globals.seat)
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (announced == org_kde_kwin_fake_input_interface.name)
        globals.fakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    else if (announced == zwp_virtual_keyboard_manager_v1_interface.name)
        globals.keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

void removeGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{announceGlobal, removeGlobal};

// Posts keys through one of the compositor's test inputs.
class Keyboard {
public:
    Keyboard(wl_display* display, const Globals& globals) : display_(display), globals_(globals) {}
    ~Keyboard() {
        if (state_) xkb_state_unref(state_);
    }

    bool plugIn() {
        if (globals_.fakeInput) {
            org_kde_kwin_fake_input_authenticate(globals_.fakeInput, "talkwren tests", "the desktop tests' user");
            return wl_display_roundtrip(display_) >= 0;
        }
        if (globals_.keyboardManager && globals_.seat) return plugInVirtualKeyboard();
        mutter_ = std::make_unique<MutterRemoteKeyboard>();
        return mutter_->plugIn();
    }

    void post(std::uint32_t code, bool pressed) {
        if (mutter_) {
            mutter_->post(code, pressed);
        } else if (globals_.fakeInput) {
            org_kde_kwin_fake_input_keyboard_key(globals_.fakeInput, code, pressed ? 1 : 0);
        } else {
            const auto time = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
            zwp_virtual_keyboard_v1_key(virtualKeyboard_, static_cast<std::uint32_t>(time), code, pressed ? 1 : 0);
            // xkb counts key codes from 8, evdev from 0.
            xkb_state_update_key(state_, code + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
            zwp_virtual_keyboard_v1_modifiers(virtualKeyboard_,
                                              xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                              xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                              xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                              xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
        }
        wl_display_flush(display_);
    }

    // Serves the connection for this long.
    void pause(std::chrono::milliseconds duration) {
        const auto end = Clock::now() + duration;
        while (Clock::now() < end) {
            wl_display_flush(display_);
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
            if (poll(&connection, 1, static_cast<int>(left > 0 ? left : 0)) > 0 && wl_display_dispatch(display_) < 0)
                return;
        }
    }

private:
    // A full US keymap: a virtual keyboard brings its own, and GTK ignores modifiers it cannot map.
    bool plugInVirtualKeyboard() {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        const xkb_rule_names names{"evdev", "pc105", "us", nullptr, nullptr};
        xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
        if (!keymap) return false;
        char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int file = memfd_create("keymap", MFD_CLOEXEC);
        const bool written = file >= 0 && write(file, text, size) == static_cast<ssize_t>(size);
        std::free(text);
        if (written) {
            virtualKeyboard_ =
                zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals_.keyboardManager, globals_.seat);
            zwp_virtual_keyboard_v1_keymap(virtualKeyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file,
                                           static_cast<std::uint32_t>(size));
            state_ = xkb_state_new(keymap);
        }
        if (file >= 0) close(file);
        xkb_keymap_unref(keymap);
        return written && wl_display_roundtrip(display_) >= 0;
    }

    wl_display* display_;
    const Globals& globals_;
    zwp_virtual_keyboard_v1* virtualKeyboard_ = nullptr;
    xkb_state* state_ = nullptr;
    std::unique_ptr<MutterRemoteKeyboard> mutter_;
    Clock::time_point start_ = Clock::now();
};

bool play(Keyboard& keyboard, std::string_view token) {
    if (token.size() < 3 || token[1] != ':') return false;
    const auto value = static_cast<std::uint32_t>(std::strtoul(std::string(token.substr(2)).c_str(), nullptr, 10));
    switch (token[0]) {
    case 'p': keyboard.post(value, true); break;
    case 'r': keyboard.post(value, false); break;
    case 't':
        keyboard.post(value, true);
        keyboard.pause(std::chrono::milliseconds(20));
        keyboard.post(value, false);
        break;
    case 's': keyboard.pause(std::chrono::milliseconds(value)); return true;
    case 'w': {
        keyboard.pause(std::chrono::milliseconds(0));
        std::fputs("waiting\n", stdout);
        std::fflush(stdout);
        char line[16];
        return std::fgets(line, sizeof line, stdin) != nullptr || std::feof(stdin);
    }
    default: return false;
    }
    // Keys in a row a user could type.
    keyboard.pause(std::chrono::milliseconds(15));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    double holdSeconds = 0;
    if (argc > 2 && std::string_view(argv[1]) == "--hold") {
        holdSeconds = std::atof(argv[2]);
        first = 3;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("talkwren_test_keyboard: no Wayland display\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &globals);
    wl_display_roundtrip(display);
    Keyboard keyboard(display, globals);
    if (!keyboard.plugIn()) {
        std::fputs("talkwren_test_keyboard: the compositor offers this program neither fake input, a virtual "
                   "keyboard nor a remote-desktop session\n",
                   stderr);
        return 2;
    }
    for (int index = first; index < argc; ++index) {
        if (!play(keyboard, argv[index])) {
            std::fprintf(stderr, "talkwren_test_keyboard: not a key token: %s\n", argv[index]);
            return 1;
        }
    }
    wl_display_roundtrip(display);
    keyboard.pause(std::chrono::milliseconds(static_cast<long>(holdSeconds * 1000)));
    wl_display_disconnect(display);
    return 0;
}
