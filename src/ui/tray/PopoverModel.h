#pragma once

#include "core/SavedDraft.h"
#include "session/SessionControls.h"
#include "session/SessionView.h"

#include <optional>
#include <string>

namespace talkwren {

// What the status popover shows, derived afresh from the controller on every change.
struct PopoverModel {
    enum class Indicator { ready, recording, processing, other };

    Indicator indicator = Indicator::other;
    std::string badge;
    // The line under the shortcut strip; absent when there is none to show.
    std::optional<std::string> detail;
    // "Cancel recording", "Cancel processing", or absent.
    std::optional<std::string> cancelTitle;
    // "Retry audio" while a recording whose transcription failed waits and nothing runs, else absent.
    std::optional<std::string> retryTitle;
    std::string keyName;
    bool onSelected = false;
    bool pausedSelected = false;
    // The On / Paused switch does nothing while a new shortcut is being recorded.
    bool switchEnabled = true;
    std::size_t draftCount = 0;
    LoginSwitchState login = LoginSwitchState::off;
    std::string loginLabel;

    std::string shortcutTooltip() const;
    std::string loginTitle() const;

    // The inputs, as the controller and the view hold them.
    struct Inputs {
        bool monitorEnabled = false;
        SessionStatus status;
        bool recording = false;
        bool recordingByToggle = false;
        bool processing = false;
        bool keptRecording = false;
        bool paused = false;
        bool capturingShortcut = false;
        // The shortcut's name as the popover shows it: the system's name for the modifier-only key,
        // else the shortcut's title.
        std::string keyName;
        std::size_t draftCount = 0;
        LoginSwitchState login = LoginSwitchState::off;
        std::string loginLabel;
    };
    static PopoverModel derive(const Inputs& inputs);
    static Inputs inputsFrom(const SessionControls& session, LoginSwitchState login, const std::string& loginLabel);
};

// A saved draft's line in the saved-drafts menu: its words on one line, cut at 54 characters with
// "…", and "Transcript: " in front of a transcript kept without a draft.
std::string draftMenuTitle(const SavedDraft& draft);

} // namespace talkwren
