#include "services/ShortcutMonitor.h"

#include "core/Translatable.h"

#include <utility>

namespace talkwren {

namespace {

const char* const interferenceText = QT_TRANSLATE_NOOP("talkwren::Message", "Keyboard or mouse interaction occurred");
const char* const failureText =
    QT_TRANSLATE_NOOP("talkwren::Message", "Keyboard monitoring was interrupted. Re-enable monitoring.");

// Fn together with any of Command, Option, Control or Shift is not the modifier-only shortcut.
constexpr std::uint64_t modifierOnlyMask = ModifierFlag::secondaryFn | ModifierFlag::keyShortcutMask;

bool isTapDisabled(InputEventType type) {
    return type == InputEventType::tapDisabledByTimeout || type == InputEventType::tapDisabledByUserInput;
}

} // namespace

ShortcutMonitor::ShortcutMonitor(std::shared_ptr<EventTap> eventTap) : eventTap_(std::move(eventTap)) {}

ShortcutMonitor::~ShortcutMonitor() { stop(); }

bool ShortcutMonitor::start() {
    stop();
    shortcutTaken_ = false;
    const bool modifierOnly = shortcut.isModifierOnly();
    if (modifierOnly && !eventTap_->preflightListenAccess()) return false;
    const std::optional<Shortcut> consumed = modifierOnly ? std::nullopt : std::optional(shortcut);
    started_ = eventTap_->start(consumed, [this](const InputEvent& event) { return receive(event); });
    shortcutTaken_ = !started_ && eventTap_->shortcutTaken();
    return started_;
}

void ShortcutMonitor::stop() {
    // Only a tap this monitor installed is removed.
    if (started_) eventTap_->stop();
    started_ = false;
    held_ = false;
    interceptedKeyDown_ = false;
}

bool ShortcutMonitor::receive(const InputEvent& event) {
    if (isTapDisabled(event.type)) {
        // The owner decides what a lost tap means; no release is reported for a held shortcut.
        held_ = false;
        interceptedKeyDown_ = false;
        if (onFailure) onFailure(failureText);
        return false;
    }
    return shortcut.isModifierOnly() ? receiveModifierOnly(event) : receiveKeyShortcut(event);
}

bool ShortcutMonitor::receiveModifierOnly(const InputEvent& event) {
    if (event.type != InputEventType::flagsChanged || event.keyCode != KeyCode::function) {
        return interferenceTest(event);
    }
    if (event.flags & ModifierFlag::secondaryFn) {
        if (!held_ && (event.flags & modifierOnlyMask) == shortcut.modifiers) pressed();
    } else if (held_) {
        released();
    }
    return false;
}

bool ShortcutMonitor::receiveKeyShortcut(const InputEvent& event) {
    if (event.type == InputEventType::keyUp) return receiveKeyUp(event);
    const std::uint64_t heldModifiers = event.flags & ModifierFlag::keyShortcutMask;
    if (event.type == InputEventType::keyDown) {
        if (event.keyCode == shortcut.keyCode) return receiveShortcutKeyDown(event, heldModifiers);
        reportInterference();
        return false;
    }
    if (event.type == InputEventType::flagsChanged && held_) {
        releaseIfModifierLetGo(heldModifiers);
        return false;
    }
    return interferenceTest(event);
}

bool ShortcutMonitor::receiveKeyUp(const InputEvent& event) {
    // A key-up whose key-down was not consumed belongs to the application that saw the key-down.
    if (event.keyCode != shortcut.keyCode || !interceptedKeyDown_) return false;
    interceptedKeyDown_ = false;
    // Already released when a required modifier was let go first: consumed without a report.
    if (held_) released();
    return true;
}

bool ShortcutMonitor::receiveShortcutKeyDown(const InputEvent& event, std::uint64_t heldModifiers) {
    if (interceptedKeyDown_) return true;
    if (heldModifiers == shortcut.modifiers && !event.isAutorepeat) {
        interceptedKeyDown_ = true;
        pressed();
        return true;
    }
    reportInterference();
    return false;
}

void ShortcutMonitor::releaseIfModifierLetGo(std::uint64_t heldModifiers) {
    // The modifier event itself passes through; the key's later key-up is consumed silently.
    if ((heldModifiers & shortcut.modifiers) != shortcut.modifiers) released();
}

void ShortcutMonitor::pressed() {
    held_ = true;
    if (onPress) onPress();
}

void ShortcutMonitor::released() {
    held_ = false;
    if (onRelease) onRelease();
}

void ShortcutMonitor::reportInterference() {
    if (onInterference) onInterference(interferenceText);
}

bool ShortcutMonitor::interferenceTest(const InputEvent& event) {
    switch (event.type) {
    case InputEventType::leftMouseDown:
    case InputEventType::rightMouseDown:
    case InputEventType::otherMouseDown:
    case InputEventType::keyDown:
    case InputEventType::scrollWheel: reportInterference(); break;
    default: break;
    }
    return false;
}

} // namespace talkwren
