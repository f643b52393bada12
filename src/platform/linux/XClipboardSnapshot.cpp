#include "platform/linux/XClipboardSnapshot.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace talkwren::x11 {

namespace {

using Clock = std::chrono::steady_clock;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using Owned = std::unique_ptr<Reply, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// How to ask rather than what is offered (TEXT asks the owner to pick a plain-text target);
// requests that make the owner act (DELETE removes the selected text); server resources, which
// are no content of their own.
constexpr std::array<std::string_view, 12> skippedTargets{"TARGETS", "MULTIPLE", "TIMESTAMP",        "SAVE_TARGETS",
                                                          "TEXT",    "DELETE",   "INSERT_SELECTION", "INSERT_PROPERTY",
                                                          "PIXMAP",  "BITMAP",   "DRAWABLE",         "COLORMAP"};

// The plain text's targets, best first; STRING is Latin-1.
constexpr std::array<std::string_view, 3> plainTextTargets{"UTF8_STRING", "text/plain", "STRING"};
constexpr std::string_view plainTextType = "text/plain";

template <typename List>
bool contains(const List& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::string_view bestPlainTextTarget(const std::vector<std::string>& names) {
    for (const std::string_view target : plainTextTargets) {
        if (contains(names, target)) return target;
    }
    return {};
}

struct OfferedType {
    xcb_atom_t target;
    std::string type;
    bool latin1 = false;
};

std::string utf8FromLatin1(std::string_view latin1) {
    std::string utf8;
    for (const char character : latin1) {
        const auto code = static_cast<unsigned char>(character);
        if (code < 0x80) {
            utf8 += character;
        } else {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// The length xcb gives is in bytes, whatever the format.
std::string valueOf(xcb_get_property_reply_t& reply) {
    return {static_cast<const char*>(xcb_get_property_value(&reply)),
            static_cast<std::size_t>(xcb_get_property_value_length(&reply))};
}

// One read of the clipboard on its own connection and window, ended by its deadline.
class SelectionRead {
public:
    SelectionRead(xcb_connection_t* connection, xcb_window_t root, Clock::time_point deadline)
        : connection_(connection), deadline_(deadline) {
        const std::array<std::pair<std::string_view, xcb_atom_t*>, 4> atoms{
            {{"CLIPBOARD", &clipboard_}, {"TARGETS", &targets_}, {"INCR", &incr_}, {"TALKWREN_CLIPBOARD", &property_}}};
        // All asked before any answer is awaited: one round trip.
        std::array<xcb_intern_atom_cookie_t, atoms.size()> cookies{};
        for (std::size_t index = 0; index < atoms.size(); ++index) {
            const std::string_view name = atoms[index].first;
            cookies[index] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
        }
        for (std::size_t index = 0; index < atoms.size(); ++index) {
            const Owned<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(connection_, cookies[index], nullptr)};
            if (reply) *atoms[index].second = reply->atom;
        }
        window_ = xcb_generate_id(connection_);
        // Property changes tell when each part of a large transfer has arrived.
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }

    std::optional<std::vector<PasteboardItem>> items() {
        const Owned<xcb_get_selection_owner_reply_t> owner{
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr)};
        if (!owner || !clipboard_ || !targets_ || !incr_ || !property_) return std::nullopt;
        if (owner->owner == XCB_NONE) return std::vector<PasteboardItem>{};
        const std::optional<std::vector<OfferedType>> offered = offeredTypes();
        if (!offered) return std::nullopt;
        PasteboardItem item;
        for (const auto& [target, type, latin1] : *offered) {
            std::optional<std::string> data = convert(target);
            if (!data) return std::nullopt;
            item.representations.push_back({type, latin1 ? utf8FromLatin1(*data) : std::move(*data)});
        }
        if (item.representations.empty()) return std::vector<PasteboardItem>{};
        return std::vector<PasteboardItem>{std::move(item)};
    }

private:
    std::optional<std::vector<OfferedType>> offeredTypes() {
        const std::optional<std::string> list = convert(targets_);
        if (!list || list->size() % sizeof(xcb_atom_t) != 0) return std::nullopt;
        std::vector<xcb_atom_t> atoms(list->size() / sizeof(xcb_atom_t));
        std::memcpy(atoms.data(), list->data(), list->size());
        const std::vector<std::string> names = atomNames(atoms);
        const std::string_view plainText = bestPlainTextTarget(names);

        std::vector<OfferedType> offered;
        for (std::size_t index = 0; index < atoms.size(); ++index) {
            const std::string& name = names[index];
            const bool listed = std::any_of(offered.begin(), offered.end(),
                                            [&](const OfferedType& type) { return type.target == atoms[index]; });
            if (listed || name.empty() || contains(skippedTargets, name)) continue;
            if (!contains(plainTextTargets, name)) {
                offered.push_back({atoms[index], name});
            } else if (name == plainText) {
                offered.push_back({atoms[index], std::string(plainTextType), name == "STRING"});
            }
        }
        return offered;
    }

    std::vector<std::string> atomNames(const std::vector<xcb_atom_t>& atoms) {
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        for (const xcb_atom_t atom : atoms) cookies.push_back(xcb_get_atom_name(connection_, atom));
        std::vector<std::string> names;
        for (const auto& cookie : cookies) {
            const Owned<xcb_get_atom_name_reply_t> reply{xcb_get_atom_name_reply(connection_, cookie, nullptr)};
            names.push_back(reply ? std::string(xcb_get_atom_name_name(reply.get()),
                                                static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())))
                                  : std::string());
        }
        return names;
    }

    // The owner's data in this target; absent when it refuses or does not answer in time.
    std::optional<std::string> convert(xcb_atom_t target) {
        xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const Owned<xcb_generic_event_t> notified = waitFor([&](const xcb_generic_event_t& event) {
            if ((event.response_type & ~0x80) != XCB_SELECTION_NOTIFY) return false;
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            return notify.requestor == window_ && notify.target == target;
        });
        if (!notified || reinterpret_cast<const xcb_selection_notify_event_t*>(notified.get())->property == XCB_NONE) {
            return std::nullopt;
        }
        const Owned<xcb_get_property_reply_t> reply = takeProperty();
        if (!reply) return std::nullopt;
        if (reply->type == incr_) return readIncrementally();
        return valueOf(*reply);
    }

    // Data too large for one property comes in parts, each announced by a new value of the
    // property once the previous part was deleted, and ends with an empty part.
    std::optional<std::string> readIncrementally() {
        std::string data;
        for (;;) {
            const Owned<xcb_generic_event_t> part = waitFor([&](const xcb_generic_event_t& event) {
                if ((event.response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
                const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
                return change.window == window_ && change.atom == property_ && change.state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!part) return std::nullopt;
            const Owned<xcb_get_property_reply_t> reply = takeProperty();
            if (!reply) return std::nullopt;
            if (xcb_get_property_value_length(reply.get()) == 0) return data;
            data += valueOf(*reply);
        }
    }

    // Reads and deletes the property the owner answered into; the deletion asks for the next part.
    Owned<xcb_get_property_reply_t> takeProperty() {
        const auto cookie = xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                             std::numeric_limits<std::uint32_t>::max() / 4);
        return Owned<xcb_get_property_reply_t>{xcb_get_property_reply(connection_, cookie, nullptr)};
    }

    // The first event that is wanted, discarding others; none once the deadline has passed.
    Owned<xcb_generic_event_t> waitFor(const std::function<bool(const xcb_generic_event_t&)>& wanted) {
        for (;;) {
            while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
                if (wanted(*event)) return event;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
            if (xcb_connection_has_error(connection_) || left <= 0) return nullptr;
            pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
            ::poll(&socket, 1, static_cast<int>(left));
        }
    }

    xcb_connection_t* connection_;
    Clock::time_point deadline_;
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t targets_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
};

} // namespace

std::optional<std::vector<PasteboardItem>> readClipboard(double bound) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bound));
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection{xcb_connect(nullptr, &screenNumber)};
    if (xcb_connection_has_error(connection.get())) return std::nullopt;
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int index = 0; index < screenNumber && screen.rem > 0; ++index) xcb_screen_next(&screen);
    if (screen.rem == 0) return std::nullopt;
    return SelectionRead(connection.get(), screen.data->root, deadline).items();
}

} // namespace talkwren::x11
