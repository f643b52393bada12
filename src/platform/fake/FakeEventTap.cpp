#include "platform/fake/FakeEventTap.h"

#include <utility>

namespace talkwren {

bool FakeEventTap::start(std::optional<Shortcut> consumed, Handler handler) {
    stop();
    ++startCount_;
    lastStartFoundShortcutTaken_ = consumed && shortcutsTaken;
    if (refusesToStart || lastStartFoundShortcutTaken_) return false;
    handler_ = std::move(handler);
    consumed_ = std::move(consumed);
    return true;
}

void FakeEventTap::stop() {
    handler_ = nullptr;
    consumed_.reset();
    disabled_ = false;
}

bool FakeEventTap::keyDown(std::int64_t keyCode, std::uint64_t flags, bool isAutorepeat) {
    return send(InputEvent{InputEventType::keyDown, keyCode, flags, isAutorepeat});
}

bool FakeEventTap::keyUp(std::int64_t keyCode, std::uint64_t flags) {
    return send(InputEvent{InputEventType::keyUp, keyCode, flags, false});
}

bool FakeEventTap::flagsChanged(std::int64_t keyCode, std::uint64_t flags) {
    return send(InputEvent{InputEventType::flagsChanged, keyCode, flags, false});
}

bool FakeEventTap::mouseDown(InputEventType button) { return send(InputEvent{button}); }

bool FakeEventTap::scroll() { return send(InputEvent{InputEventType::scrollWheel}); }

bool FakeEventTap::send(const InputEvent& event) {
    if (!isReceiving()) return false;
    // A copy, so that a handler that stops or restarts the tap finishes safely.
    const Handler handler = handler_;
    const bool mayConsume = consumed_.has_value();
    const bool consumed = handler(event) && mayConsume;
    if (consumed) consumedEvents_.push_back(event);
    return consumed;
}

void FakeEventTap::disable(InputEventType reason) {
    if (!isReceiving()) return;
    const Handler handler = handler_;
    // Off before the report, so that a handler that restarts the tap gets a working one.
    disabled_ = true;
    handler(InputEvent{reason});
}

} // namespace talkwren
