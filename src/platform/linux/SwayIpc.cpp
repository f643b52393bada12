/*
 * Frames and parses sway's IPC messages without doing any input or output itself. encode() puts a
 * header before a payload, and takeMessage() takes one message at a time off the front of a
 * caller's buffer. The remaining functions read the JSON payloads: one searches a window tree for
 * the focused window, the other recognizes a focus event.
 */
#include "platform/linux/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace talkwren::sway {

namespace {

constexpr char magic[] = {'i', '3', '-', 'i', 'p', 'c'};
// The magic has no terminating zero, so the header is 6 + 2 * 4 = 14 bytes.
constexpr qsizetype headerSize = sizeof magic + 2 * sizeof(std::uint32_t);
// A tree of many windows is a few hundred kilobytes; anything far beyond is not sway talking.
constexpr std::uint32_t largestPayload = 64 * 1024 * 1024;

std::uint32_t wordAt(const QByteArray& bytes, qsizetype offset) {
    std::uint32_t word = 0;
    // Copied rather than read through a pointer, as the length starts at offset 6, which is not
    // aligned for a 32-bit word.
    std::memcpy(&word, bytes.constData() + offset, sizeof word);
    return word;
}

std::optional<QJsonObject> focusedNode(const QJsonObject& node) {
    // Depth first, with the node itself before its children and tiled children before floating
    // ones.
    if (node.value(QLatin1String("focused")).toBool()) return node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = focusedNode(child.toObject())) return found;
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray encode(std::uint32_t type, const QByteArray& payload) {
    QByteArray message(magic, sizeof magic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&type), sizeof type);
    return message + payload;
}

// Absent with `valid` true means that more bytes are needed and the buffer is untouched; with
// `valid` false the stream cannot be read on.
std::optional<Message> takeMessage(QByteArray& received, bool& valid) {
    valid = true;
    if (received.size() < headerSize) return std::nullopt;
    const std::uint32_t length = wordAt(received, sizeof magic);
    // Checked before waiting for the payload, so that a bogus length cannot keep the caller
    // collecting bytes.
    if (std::memcmp(received.constData(), magic, sizeof magic) != 0 || length > largestPayload) {
        valid = false;
        return std::nullopt;
    }
    if (received.size() < headerSize + qsizetype(length)) return std::nullopt;
    Message message{wordAt(received, sizeof magic + sizeof length), received.mid(headerSize, length)};
    // Bytes after this message stay for the next call: of 40 received with a payload of 20, 34 go
    // and 6 remain.
    received.remove(0, headerSize + length);
    return message;
}

std::optional<CompositorFocus::Window> focusedWindowOf(const QByteArray& tree) {
    const QJsonDocument document = QJsonDocument::fromJson(tree);
    if (!document.isObject()) return std::nullopt;
    const auto node = focusedNode(document.object());
    // A focused workspace or output has no process: no window has the focus.
    const qint64 pid = node ? node->value(QLatin1String("pid")).toInteger() : 0;
    if (pid <= 0) return std::nullopt;
    CompositorFocus::Window window{static_cast<ProcessID>(pid), {}};
    const QJsonValue appID = node->value(QLatin1String("app_id"));
    // An X11 program's window (through Xwayland) has no app id, only its WM_CLASS.
    const QString id =
        appID.isString()
            ? appID.toString()
            : node->value(QLatin1String("window_properties")).toObject().value(QLatin1String("instance")).toString();
    window.appID = id.toStdString();
    return window;
}

bool isFocusChange(const QByteArray& windowEventPayload) {
    // Malformed JSON yields an empty object and so an empty text, which is no focus change.
    return QJsonDocument::fromJson(windowEventPayload).object().value(QLatin1String("change")).toString() ==
           QLatin1String("focus");
}

} // namespace talkwren::sway
