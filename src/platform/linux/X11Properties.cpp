/*
 * Reads window properties along one path: readProperty() fetches the raw items, longs() or
 * strings() checks the format and decodes them, and the public functions fix the expected type. A
 * missing property, a failed request and a wrong type or format all end as an empty result, so
 * callers cannot tell these from a list that is really empty.
 */
#include "platform/linux/X11Properties.h"

#include "platform/linux/XDisplay.h"

#include <X11/Xatom.h>

#include <cstring>
#include <limits>
#include <utility>

namespace talkwren::x11 {

namespace {

// One property's raw items: 8-, 16- or 32-bit values (32-bit ones arrive as longs).
struct RawProperty {
    Atom type = 0;
    int format = 0;
    std::vector<unsigned char> bytes;
    unsigned long count = 0;
};

std::optional<RawProperty> readProperty(XDisplay& display, Window window, std::string_view name, Atom wantedType) {
    if (window == 0) return std::nullopt;
    RawProperty property;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool read = display.succeedsByReply([&] {
        // The length counts 32-bit units and is large enough to ask for the whole property at
        // once, so the remaining count is not looked at.
        XGetWindowProperty(display.get(), window, atom(display, name), 0, std::numeric_limits<long>::max() / 4, False,
                           wantedType, &property.type, &property.format, &property.count, &remaining, &data);
    });
    if (!data) return std::nullopt;
    if (read && property.type != None) {
        // Xlib stores each 32-bit item in a long: where a long has 8 bytes, three items take 24
        // bytes, not 12.
        const std::size_t itemSize = property.format == 32 ? sizeof(long) : std::size_t(property.format / 8);
        property.bytes.assign(data, data + property.count * itemSize);
    }
    // Xlib allocated the buffer, so it is freed here, after the copy and before the failure
    // return.
    XFree(data);
    if (!read || property.type == None) return std::nullopt;
    return property;
}

// When the property has another type than asked for, the server reports that type with no items,
// so the count check turns a mismatch into an empty list.
std::vector<unsigned long> longs(XDisplay& display, Window window, std::string_view name, Atom type) {
    const auto property = readProperty(display, window, name, type);
    // An empty list has no bytes to copy, and memcpy must not be given the null pointers of empty vectors.
    if (!property || property->format != 32 || property->count == 0) return {};
    std::vector<unsigned long> values(property->count);
    std::memcpy(values.data(), property->bytes.data(), property->count * sizeof(long));
    return values;
}

} // namespace

Atom atom(XDisplay& display, std::string_view name) {
    // The string copy supplies the terminating null that a string_view may lack. False creates the
    // atom if the server does not know it yet.
    return XInternAtom(display.get(), std::string(name).c_str(), False);
}

std::vector<unsigned long> cardinals(XDisplay& display, Window window, std::string_view property) {
    return longs(display, window, property, XA_CARDINAL);
}

std::optional<unsigned long> cardinal(XDisplay& display, Window window, std::string_view property) {
    const auto values = cardinals(display, window, property);
    if (values.empty()) return std::nullopt;
    return values.front();
}

std::vector<Window> windows(XDisplay& display, Window window, std::string_view property) {
    // Window and Atom are both unsigned long in Xlib, so the vector needs no conversion.
    return longs(display, window, property, XA_WINDOW);
}

std::vector<Atom> atoms(XDisplay& display, Window window, std::string_view property) {
    return longs(display, window, property, XA_ATOM);
}

std::vector<std::string> strings(XDisplay& display, Window window, std::string_view property) {
    const auto raw = readProperty(display, window, property, AnyPropertyType);
    if (!raw || raw->format != 8) return {};
    const bool text = raw->type == XA_STRING || raw->type == atom(display, "UTF8_STRING");
    if (!text) return {};
    std::vector<std::string> values;
    std::string current;
    // Each null byte ends an entry, even an empty one: "a", null, null, "b" gives "a", "" and "b",
    // the last one kept by the check after the loop although no null follows it.
    for (const unsigned char byte : raw->bytes) {
        if (byte == 0) {
            values.push_back(std::exchange(current, {}));
        } else {
            current += static_cast<char>(byte);
        }
    }
    if (!current.empty()) values.push_back(current);
    return values;
}

std::optional<Window> activeWindow(XDisplay& display) {
    const auto active = windows(display, display.rootWindow(), "_NET_ACTIVE_WINDOW");
    if (active.empty() || active.front() == None) return std::nullopt;
    return active.front();
}

std::optional<int> windowProcess(XDisplay& display, Window window) {
    const auto pid = cardinal(display, window, "_NET_WM_PID");
    // Values above 2147483647 would not fit the int result, and 0 names no ordinary process, so
    // both count as unknown.
    if (!pid || *pid == 0 || *pid > static_cast<unsigned long>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(*pid);
}

} // namespace talkwren::x11
