#pragma once

#include "platform/linux/CompositorFocus.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

// sway's IPC, the i3 protocol: each message is the magic "i3-ipc", the payload's length and the
// message's type (both 32-bit, in the machine's byte order), then the payload, JSON.
namespace talkwren::sway {

enum MessageType : std::uint32_t {
    runCommand = 0,
    subscribe = 2,
    getTree = 4,
};
// Events carry their type with the high bit set.
inline constexpr std::uint32_t eventBit = 0x80000000;
inline constexpr std::uint32_t workspaceEvent = eventBit | 0;
inline constexpr std::uint32_t windowEvent = eventBit | 3;
inline constexpr std::uint32_t bindingEvent = eventBit | 5;

struct Message {
    std::uint32_t type = 0;
    QByteArray payload;
};

QByteArray encode(std::uint32_t type, const QByteArray& payload = {});
// Takes the first whole message off the front of the bytes received so far; absent while it has not
// all arrived. Bytes that are not a message at all leave `valid` false.
std::optional<Message> takeMessage(QByteArray& received, bool& valid);

// The focused window of a get_tree answer; absent when the focus is on no window (an empty
// workspace) or the answer is not a tree.
std::optional<CompositorFocus::Window> focusedWindowOf(const QByteArray& tree);
// Whether a window event tells that the focus moved.
bool isFocusChange(const QByteArray& windowEventPayload);

} // namespace talkwren::sway
