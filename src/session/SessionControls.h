#pragma once

#include "core/DraftStore.h"
#include "core/Uuid.h"
#include "session/SessionStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// What the windows may read of the session and ask of it; the controller implements it. The other
// direction, what the session shows in its windows, is SessionView. Main thread only.
class SessionControls {
public:
    virtual ~SessionControls() = default;

    // Readings.
    virtual const SessionStatus& currentStatus() const = 0;
    virtual bool isRecording() const = 0;
    // The recording runs until the toggle command comes again, not until a key is released.
    virtual bool isRecordingByToggle() const = 0;
    virtual bool isProcessing() const = 0;
    virtual bool isMonitorEnabled() const = 0;
    // The user paused the shortcut.
    virtual bool isPaused() const = 0;
    virtual bool isCapturingShortcut() const = 0;
    // A recording whose transcription failed waits for a retry or a deletion.
    virtual bool hasKeptRecording() const = 0;
    // The token of the current recording and its run.
    virtual const Uuid& generation() const = 0;
    // The shortcut's title as the user sees it on this system.
    virtual std::string shownShortcutTitle() const = 0;
    // Why the modifier-only shortcut cannot record here although a key shortcut can; absent where it can.
    virtual std::optional<Message> modifierOnlyUnavailable() const = 0;
    virtual bool isShortcutModifierOnly() const = 0;
    virtual const DraftStore& drafts() const = 0;
    virtual const std::optional<Uuid>& selectedDraftID() const = 0;
    virtual std::vector<std::string> logLines() const = 0;

    // The shortcut.
    virtual void enableMonitoring() = 0;
    virtual void pauseMonitoring() = 0;
    virtual void captureShortcut() = 0;
    virtual void useFn() = 0;
    // A key pressed in the settings window while a capture runs, as the system reports it: it
    // becomes the new shortcut, or the answer says why it cannot (empty when there is nothing to say).
    virtual std::string captureKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers,
                                        std::optional<std::string_view> charactersIgnoringModifiers) = 0;
    virtual void settingsWindowWillClose() = 0;

    // Recording.
    virtual void startRecording(bool fromSetupButton) = 0;
    virtual void finishRecording() = 0;
    virtual void cancel(const Message& reason) = 0;
    virtual void cancelClicked() = 0;
    virtual void retryAudio() = 0;
    virtual void playRecording() = 0;
    virtual void deleteAudio() = 0;

    // Saved drafts and the log.
    virtual void selectDraft(const Uuid& id) = 0;
    virtual void copyTranscript() = 0;
    virtual void copyDraft() = 0;
    virtual void addTermFromDraft() = 0;
    virtual void retryDrafting() = 0;
    virtual void discardDraft() = 0;
    virtual void copyMenuDraft(std::string_view representedObject) = 0;
    virtual void discardMenuDraft(std::string_view representedObject) = 0;
    virtual void copyLogs() = 0;

    // A window showing the permission rows or the setup guide was shown or hidden: while one is
    // visible (SessionView::showsPermissions), the session keeps it up to date.
    virtual void permissionsWindowShownOrHidden() = 0;

    // The program.
    virtual void apiSettingsChanged() = 0;
    virtual void toggleLogin() = 0;
    virtual void openLoginSettings() = 0;
    virtual void quit() = 0;
};

} // namespace talkwren
