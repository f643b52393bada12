#pragma once

#include "core/DraftStore.h"
#include "core/Uuid.h"
#include "session/SessionStatus.h"

#include <optional>
#include <string>
#include <vector>

namespace talkwren {

// The launch-at-login switch: on, off, or waiting for the user's approval in the system.
enum class LoginSwitchState { off, on, mixed };

// Everything the session controller shows or asks of its windows, popover, panels and indicator.
// The user interface implements it; HeadlessSessionView stands in for it where there is none.
// Called on the main thread only.
class SessionView {
public:
    virtual ~SessionView() = default;

    // Launch builds the tray item with its popover and the processing panel here, once the shortcut is
    // loaded and an earlier recording is cleaned up; a window may wait until it is first shown.
    virtual void buildInterface() = 0;
    // The controller's state moved on (recording, processing, arming, pausing, capture, drafts, login):
    // controls read it again. Sent after the change; the view must not call back into the controller
    // from inside this call, nor run a nested event loop.
    virtual void stateChanged() = 0;

    // The status everywhere it appears; the processing panel shows it too when asked.
    virtual void showStatus(const SessionStatus& status, bool showProcessingPanel) = 0;
    // The session log, oldest line first.
    virtual void showLog(const std::vector<std::string>& lines) = 0;
    // The saved drafts with the selected one (absent when there are none).
    virtual void showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected) = 0;
    virtual void showLoginState(const Message& label, LoginSwitchState state) = 0;
    virtual void showShortcutTitle(const std::string& title) = 0;

    // The floating recording indicator and its waveform (0 to 1).
    virtual void openRecordingIndicator() = 0;
    virtual void closeRecordingIndicator() = 0;
    virtual void showWaveform(double level, bool reduceMotion) = 0;
    // The microphone level meter of the settings window (0 to 1).
    virtual void showInputLevel(double level) = 0;

    // Whether a window showing the permission rows or the setup guide is visible. While one is, the
    // 0.1 s tick calls refreshPermissions(); at rest nothing else needs the tick.
    virtual bool showsPermissions() const = 0;
    // Refresh the shown permission rows and, while it is visible, the guide.
    virtual void refreshPermissions() = 0;

    // The dictionary's editor for a new term, prefilled.
    virtual void openTermEditor(const std::string& spelling, const std::string& heardAs) = 0;
    // The text selected in the saved draft's preview and in its transcript; empty when none.
    virtual std::string selectedDraftText() const = 0;
    virtual std::string selectedTranscriptText() const = 0;

    // Recording a new shortcut: the settings window starts or stops passing its key presses to
    // SessionControls::captureKeyPress.
    virtual void beginShortcutCapture() = 0;
    virtual void endShortcutCapture() = 0;

    // The setup guide.
    virtual void showSetupGuide() = 0;
    // The guide's window is the key window and it is not on its practice step: the shortcut is
    // ignored silently.
    virtual bool setupGuideBlocksRecording() const = 0;
    // The guide's window is the key window on its practice step.
    virtual bool setupGuideIsPractising() const = 0;
    // Offers a recording to the guide as its practice recording; true when it takes it.
    virtual bool offerPracticeRecording(const Uuid& generation, bool fromSetupButton) = 0;
    virtual bool isPracticeRecording(const Uuid& generation) const = 0;
    // A run finished with this draft; the guide ignores other tokens than its own.
    virtual void practiceFinished(const Uuid& generation, const std::string& draft) = 0;

    // A dictation ended without its draft in the field (kept in Saved drafts, or failed): said where
    // the user is looking, since the indicator and the pill are gone by then.
    virtual void dictationNotInserted(const SessionStatus& outcome) = 0;
};

} // namespace talkwren
