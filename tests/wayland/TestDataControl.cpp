// Another program on a Wayland desktop's clipboard, written apart from Talkwren's own clipboard
// code: it owns or reads the clipboard through wlroots' data-control protocol, as clipboard
// managers do.
//
//   talkwren_test_data_control own TYPE DATA...   offers each type with its data until another
//                                                 client takes the clipboard or it is ended
//   talkwren_test_data_control print              prints a line TYPE<tab>DATA for each type on the
//                                                 clipboard
//   talkwren_test_data_control hold TYPE [SECONDS]  asks for the type and prints "held" once the
//                                                 owner was asked; reads nothing until ended, or
//                                                 for SECONDS, then prints "ended BYTES" when the
//                                                 owner has closed the pipe by then or "open BYTES"
//                                                 when not
//
// Exit status 2 when the compositor offers no data control.
#include "wlr-data-control-unstable-v1-client.h"

#include <wayland-client.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Clipboard {
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    // The offer that is the selection, and the types of the offer last introduced.
    zwlr_data_control_offer_v1* selection = nullptr;
    std::vector<std::string> introducedTypes;
    std::vector<std::string> selectionTypes;
    std::map<std::string, std::string> owned;
    bool cancelled = false;
};

void announceGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto& clipboard = *static_cast<Clipboard*>(data);
    const std::string_view announced = interface;
    if (announced == wl_seat_interface.name && !clipboard.seat)
        clipboard.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (announced == zwlr_data_control_manager_v1_interface.name)
        clipboard.manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
}
void removeGlobal(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener registryListener{announceGlobal, removeGlobal};

void offered(void* data, zwlr_data_control_offer_v1*, const char* type) {
    static_cast<Clipboard*>(data)->introducedTypes.emplace_back(type);
}
const zwlr_data_control_offer_v1_listener offerListener{offered};

void introduced(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    static_cast<Clipboard*>(data)->introducedTypes.clear();
    zwlr_data_control_offer_v1_add_listener(offer, &offerListener, data);
}
void selected(void* data, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
    auto& clipboard = *static_cast<Clipboard*>(data);
    clipboard.selection = offer;
    clipboard.selectionTypes = offer ? clipboard.introducedTypes : std::vector<std::string>{};
}
void finished(void*, zwlr_data_control_device_v1*) {}
void primarySelected(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
const zwlr_data_control_device_v1_listener deviceListener{introduced, selected, finished, primarySelected};

void send(void* data, zwlr_data_control_source_v1*, const char* type, std::int32_t fd) {
    const auto& owned = static_cast<Clipboard*>(data)->owned;
    const auto found = owned.find(type);
    if (found != owned.end()) {
        const std::string& bytes = found->second;
        for (std::size_t written = 0; written < bytes.size();) {
            const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
            if (count <= 0) break;
            written += static_cast<std::size_t>(count);
        }
    }
    close(fd);
}
void cancelled(void* data, zwlr_data_control_source_v1*) { static_cast<Clipboard*>(data)->cancelled = true; }
const zwlr_data_control_source_v1_listener sourceListener{send, cancelled};

int own(wl_display* display, Clipboard& clipboard, zwlr_data_control_device_v1* device, int count, char** arguments) {
    zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(clipboard.manager);
    zwlr_data_control_source_v1_add_listener(source, &sourceListener, &clipboard);
    if (count % 2 != 0) return 1;
    for (int index = 0; index < count; index += 2) {
        clipboard.owned[arguments[index]] = arguments[index + 1];
        zwlr_data_control_source_v1_offer(source, arguments[index]);
    }
    zwlr_data_control_device_v1_set_selection(device, source);
    while (!clipboard.cancelled && wl_display_dispatch(display) >= 0) {
    }
    return 0;
}

std::string receive(wl_display* display, zwlr_data_control_offer_v1* offer, const std::string& type) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    zwlr_data_control_offer_v1_receive(offer, type.c_str(), ends[1]);
    close(ends[1]);
    wl_display_flush(display);
    std::string data;
    char buffer[4096];
    pollfd readable{ends[0], POLLIN, 0};
    // This program serves nothing meanwhile, so it only waits; 2 s is the hung owner's share.
    while (poll(&readable, 1, 2000) > 0) {
        const ssize_t count = read(ends[0], buffer, sizeof buffer);
        if (count <= 0) break;
        data.append(buffer, static_cast<std::size_t>(count));
    }
    close(ends[0]);
    return data;
}

int print(wl_display* display, const Clipboard& clipboard) {
    if (!clipboard.selection) return 0;
    for (const std::string& type : clipboard.selectionTypes) {
        std::printf("%s\t%s\n", type.c_str(), receive(display, clipboard.selection, type).c_str());
    }
    return 0;
}

// What the pipe holds now, and whether its writer has closed it.
std::pair<std::size_t, bool> drain(int fd) {
    std::size_t bytes = 0;
    char buffer[4096];
    pollfd readable{fd, POLLIN, 0};
    while (poll(&readable, 1, 1000) > 0) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0) return {bytes, count == 0};
        bytes += static_cast<std::size_t>(count);
    }
    return {bytes, false};
}

int hold(wl_display* display, const Clipboard& clipboard, const char* type, const char* seconds) {
    int ends[2];
    if (!clipboard.selection || pipe(ends) != 0) return 1;
    zwlr_data_control_offer_v1_receive(clipboard.selection, type, ends[1]);
    close(ends[1]);
    // Once the compositor has answered, it has passed the request on to the owner.
    wl_display_roundtrip(display);
    std::puts("held");
    std::fflush(stdout);
    if (!seconds) {
        for (;;) pause();
    }
    usleep(static_cast<useconds_t>(std::atof(seconds) * 1e6));
    const auto [bytes, ended] = drain(ends[0]);
    std::printf("%s %zu\n", ended ? "ended" : "open", bytes);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command != "own" && command != "print" && !(command == "hold" && (argc == 3 || argc == 4))) {
        std::fputs("usage: talkwren_test_data_control own TYPE DATA... | print | hold TYPE [SECONDS]\n", stderr);
        return 1;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fputs("talkwren_test_data_control: no Wayland display\n", stderr);
        return 1;
    }
    // A reader that gave up before the data came has closed its pipe; this program serves on.
    signal(SIGPIPE, SIG_IGN);
    Clipboard clipboard;
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &clipboard);
    wl_display_roundtrip(display);
    if (!clipboard.manager || !clipboard.seat) {
        std::fputs("talkwren_test_data_control: the compositor offers no data control\n", stderr);
        return 2;
    }
    zwlr_data_control_device_v1* device =
        zwlr_data_control_manager_v1_get_data_device(clipboard.manager, clipboard.seat);
    zwlr_data_control_device_v1_add_listener(device, &deviceListener, &clipboard);
    wl_display_roundtrip(display);
    int status = 0;
    if (command == "own") status = own(display, clipboard, device, argc - 2, argv + 2);
    if (command == "print") status = print(display, clipboard);
    if (command == "hold") status = hold(display, clipboard, argv[2], argc == 4 ? argv[3] : nullptr);
    wl_display_disconnect(display);
    return status;
}
