/*
 * Builds the input event for a shortcut's press or release; a release clears a modifier-only
 * shortcut's flag but keeps a key shortcut's modifiers.
 */
#include "platform/linux/BoundShortcutEvents.h"

namespace talkwren {

InputEvent boundShortcutEvent(const Shortcut& shortcut, bool pressed) {
    if (shortcut.isModifierOnly()) {
        return {InputEventType::flagsChanged, KeyCode::function, pressed ? ModifierFlag::secondaryFn : 0, false};
    }
    return {pressed ? InputEventType::keyDown : InputEventType::keyUp, shortcut.keyCode,
            shortcut.modifiers & ModifierFlag::keyShortcutMask, false};
}

} // namespace talkwren
