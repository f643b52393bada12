#pragma once

#include "core/Message.h"

#include <optional>
#include <string>

namespace talkwren {

// What the session is doing, as every window shows it. Windows decide by its kind and show its
// parts; text() alone joins them into the status line the user reads.
struct SessionStatus {
    enum class Kind {
        // The shortcut is armed and waits for a press.
        ready,
        // The user paused the shortcut.
        paused,
        recording,
        // Transcribing or drafting.
        processing,
        // A step that needs nothing from the user is under way (the key is being read).
        waiting,
        // A new shortcut is being recorded in the settings window.
        capturingShortcut,
        // A permission, key or shortcut must be set up before dictating.
        setupNeeded,
        // The draft reached the field and read back as expected.
        inserted,
        // The draft waits in the saved drafts instead of in the field.
        draftKept,
        // An action the user asked for was done (a draft copied or discarded).
        done,
        // Something failed or was stopped; the headline says what.
        problem,
    };

    // What a setupNeeded status asks the user to set up, so that a window can take them there.
    enum class Missing {
        nothing,
        apiKey,
        // A permission, or a shortcut of one's own.
        permissionOrShortcut,
    };

    // Before the first status: waiting, with nothing to say.
    Kind kind = Kind::waiting;
    Message headline = std::string();
    std::optional<Message> detail = std::nullopt;
    Missing missing = Missing::nothing;

    // The status line in English: the headline, then the detail after " · ". The interface
    // translates the parts and joins them the same way.
    std::string text() const;
    bool operator==(const SessionStatus&) const = default;
};

} // namespace talkwren
