#pragma once

#include "core/Defaults.h"
#include "core/DraftStore.h"
#include "core/DraftingStyle.h"
#include "core/InsertionGate.h"
#include "core/OpenAIClient.h"
#include "core/ProviderSession.h"
#include "core/Uuid.h"
#include "platform/PlatformServices.h"
#include "services/PasteDestination.h"
#include "services/ShortcutMonitor.h"
#include "session/KeptRecordings.h"
#include "session/RecordingMeter.h"
#include "session/SessionControls.h"
#include "session/SessionLog.h"
#include "session/SessionSettings.h"
#include "session/SessionStatus.h"
#include "session/SessionView.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace talkwren {

// What the session controller is built from.
struct SessionEnvironment {
    PlatformServices services;
    std::shared_ptr<Defaults> defaults;
    std::shared_ptr<SessionView> view;
    // Where the providers are; tests point it at a stand-in on the loopback interface.
    ProviderSession providerSession;
    // Where recordings are made (RecordingFiles::userTemporaryDirectory() in the program).
    std::filesystem::path temporaryDirectory;
    std::string appVersion = "development";
    std::string appBuild = "unknown";
    // Where recordings whose transcription failed are kept across quit and restart: a private
    // directory among the user's data. Empty: none is kept beyond the program's run.
    std::filesystem::path keptRecordingsDirectory = {};
};

// The session controller: owns the saved drafts, the shortcut monitor, the provider client, the
// recording, the captured destination and its insertion gate, and reports every step through the
// status line and the session log. Main thread only; every timer, delayed step and result from a
// worker comes back through the MainThread service and does nothing once the controller is gone
// or its `generation` has moved on.
//
// Its duties are split over DiagnosticApp.cpp (status, log, saved drafts, login item), Launch.cpp,
// Recording.cpp, Pipeline.cpp, Completion.cpp, DraftActions.cpp and ShortcutArming.cpp. Its windows
// reach it only through SessionControls.
class DiagnosticApp final : public SessionControls {
public:
    explicit DiagnosticApp(SessionEnvironment environment);
    DiagnosticApp(const DiagnosticApp&) = delete;
    DiagnosticApp& operator=(const DiagnosticApp&) = delete;
    ~DiagnosticApp() override;

    // Launch and termination, system events, reporting.
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    // Asks the application to end; the termination sequence follows from its event loop.
    void quit() override;
    // The API settings changed: the key is read again and any work in progress ends.
    void apiSettingsChanged() override;
    void log(std::string_view message);
    void status(SessionStatus shown, bool showProcessingHUD = false);
    void refreshDrafts();
    void updateLoginState();
    void toggleLogin() override;
    void openLoginSettings() override;
    void permissionsWindowShownOrHidden() override;

    // The recording session.
    void startRecording(bool fromSetupButton) override;
    void finishRecording() override;
    // The toggle command: starts a recording, or ends one it or the setup guide started.
    void toggleRecording();
    void cancel(const Message& reason) override;
    void invalidate(const Message& reason);
    void removeAudio();
    void playRecording() override;
    void deleteAudio() override;

    // The processing pipeline and completion.
    void runPipeline(std::optional<std::filesystem::path> audio, std::optional<std::string> transcript,
                     DraftingStyle style, std::optional<std::string> selection);
    // The draft joins the saved drafts in place of the draft `replacing` (its transcript alone), and
    // is pasted where that is safe.
    void completeDraft(const std::string& draft, const std::string& transcript, DraftingStyle style,
                       const std::optional<Uuid>& replacing);

    // Draft actions.
    void selectDraft(const Uuid& id) override;
    void retryAudio() override;
    void retryDrafting() override;
    void addTermFromDraft() override;
    void copyTranscript() override;
    void copyDraft() override;
    void discardDraft() override;
    void copyLogs() override;
    // The draft menu passes the menu item's represented object, a draft's UUID as text.
    void copyMenuDraft(std::string_view representedObject) override;
    void discardMenuDraft(std::string_view representedObject) override;
    void cancelClicked() override;

    // Shortcut arming and capture.
    void armShortcut();
    void enableMonitoring() override;
    void pauseMonitoring() override;
    void captureShortcut() override;
    void useFn() override;
    void settingsWindowWillClose() override;
    // A key press of this program while a capture runs; answers whether it was consumed.
    bool shortcutCaptureKeyDown(std::int64_t keyCode, std::uint64_t modifierFlags,
                                std::optional<std::string_view> charactersIgnoringModifiers, bool inSettingsWindow);
    std::string captureKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers,
                                std::optional<std::string_view> charactersIgnoringModifiers) override;

    // State, as the views read it.
    bool isRecording() const override { return recording_; }
    bool isRecordingByToggle() const override { return recording_ && recordingTrigger_ == RecordingTrigger::toggle; }
    bool isProcessing() const override { return processing_; }
    bool isCompleting() const { return completing_; }
    bool isMonitorEnabled() const override { return monitorEnabled_; }
    bool hasCachedKey() const { return cachedKey_.has_value(); }
    bool isUnlocking() const { return keyLoadID_.has_value(); }
    bool isCapturingShortcut() const override { return shortcutCapture_; }
    // The user paused the shortcut (stored, so it outlives the process).
    bool isPaused() const override;
    const Uuid& generation() const override { return generation_; }
    const InsertionGate& gate() const { return gate_; }
    const DraftStore& drafts() const override { return drafts_; }
    const std::optional<Uuid>& selectedDraftID() const override { return selectedDraftID_; }
    // The recording the audio actions (play, retry, delete) act on: the newest one kept after a
    // failed transcription, else the last one.
    std::optional<std::filesystem::path> audioPath() const;
    // A recording whose transcription failed waits for a retry or a deletion.
    bool hasKeptRecording() const override { return !keptRecordings_.items().empty(); }
    const Shortcut& shortcut() const { return monitor_.shortcut; }
    // The shortcut's title as the user sees it on this system.
    std::string shownShortcutTitle() const override { return shownTitle(monitor_.shortcut); }
    std::optional<Message> modifierOnlyUnavailable() const override {
        return services_.eventTap->modifierOnlyUnavailable();
    }
    bool isShortcutModifierOnly() const override { return monitor_.shortcut.isModifierOnly(); }
    std::vector<std::string> logLines() const override { return logs_.lines(); }
    const SessionStatus& currentStatus() const override { return status_; }
    std::string statusText() const { return status_.text(); }
    // What the session view builds the windows with: the services, the user defaults, the provider
    // client (its calls block: workers only) and the version shown.
    const PlatformServices& services() const { return services_; }
    Defaults& defaults() const { return *defaults_; }
    const OpenAIClient& providerClient() const { return apiClient_; }
    const std::string& appVersion() const { return appVersion_; }
    const std::string& appBuild() const { return appBuild_; }

private:
    struct PipelineRun;
    struct PasteOutcome;
    using Run = std::shared_ptr<PipelineRun>;

    // Wraps a main-thread task so that it does nothing once the controller is gone.
    MainThread::Task guarded(std::function<void()> task) const;
    MainThread& mainThread() const { return *services_.mainThread; }
    SessionStatus readyStatus() const;
    static SessionStatus pausedStatus();
    SessionStatus stoppedStatus(const Message& reason) const;
    void announceChange();
    // The title the user sees: the system's own name for the modifier-only key, else the stored title.
    std::string shownTitle(const Shortcut& shortcut) const;
    const SavedDraft* selectedDraft() const;
    void writePasteboard(const std::string& text);
    void showLoginState();

    // Launch.
    void loadStoredShortcut();
    void cleanupPreviousAudio();
    void loadDrafts();
    void keepUnreadableDrafts(const std::string& bytes);
    void registerWorkspaceObservers();

    // Recording.
    // What started the recording, and so what ends it.
    enum class RecordingTrigger { shortcut, setupButton, toggle };
    void beginRecording(RecordingTrigger trigger);
    void startToggledRecording();
    void shortcutReleased();
    void interfere(const Message& reason);
    bool mayRecord(bool fromSetupButton);
    void captureHighlightedText();
    void captureDestination(const std::optional<RunningApplication>& frontmost);
    void keepDestination(std::shared_ptr<PasteDestination> captured);
    void beginRecorder();
    SessionStatus recordingStatus() const;
    void prepareConnection();
    void stopRecorder();
    void dropDestination();
    // The tick runs only while a recording, a run or a shown window needs it.
    void updateTick();
    void tick();
    void watchInsertion();
    void keepFailedRecording(const std::filesystem::path& audio, DraftingStyle style);
    void loadKeptRecordings();

    // Pipeline.
    template <typename Result>
    void inBackground(const Run& run, Lane lane, std::function<Result(std::stop_token)> work,
                      std::function<void(Result)> then);
    void obtainKey(const Run& run);
    void obtainTranscript(const Run& run);
    void transcribeRemotely(const Run& run);
    void receivedTranscript(const Run& run, const std::string& transcript, bool fromAudio);
    void requestDraft(const Run& run, const std::string& transcript);
    // The transcript saved as a draft of its own until the draft takes its place.
    void keepTranscript(const Run& run, const std::string& transcript);
    void finishRun(const Run& run, const std::string& transcript, const std::string& draft);
    void failRun(const Run& run, const std::exception_ptr& error);
    void retryWithClosedGate();

    // Completion.
    void pasteDraft(const std::string& draft, const Uuid& savedID);
    static std::string_view postedLine(const PasteResult& result);
    void keepDraft();
    // Shows how a dictation ended without insertion, and tells the user beyond the status line,
    // except for the setup guide's practice, which shows its own outcome.
    void endWithoutInsertion(const SessionStatus& outcome);
    void verifyPaste(const PasteOutcome& outcome);
    void endCompletion();

    // Arming.
    void configureMonitor();
    bool showSessionLimitation();
    void keyRead(const Uuid& readID, bool failed, std::optional<std::string> key);
    void endShortcutCapture();
    void resumeOrStayPaused();
    void applyShortcut(const Shortcut& shortcut);

    PlatformServices services_;
    std::shared_ptr<Defaults> defaults_;
    std::shared_ptr<SessionView> view_;
    std::filesystem::path temporaryDirectory_;
    std::string appVersion_;
    std::string appBuild_;
    SessionSettings settings_;
    OpenAIClient apiClient_;
    ShortcutMonitor monitor_;
    RecordingMeter recordingMeter_;
    SessionLog logs_;
    SessionStatus status_;

    std::optional<std::string> cachedKey_;
    std::optional<Uuid> keyLoadID_;
    bool monitorEnabled_ = false;
    bool shortcutCapture_ = false;
    bool wasShortcutPaused_ = false;

    bool recording_ = false;
    RecordingTrigger recordingTrigger_ = RecordingTrigger::shortcut;
    // Interference during a toggled recording, until the toggle that ends it forgives it.
    std::optional<Message> heldInterference_;
    std::optional<double> recordingStarted_;
    DraftingStyle recordingStyle_ = DraftingStyle::default_;
    std::optional<std::string> recordingSelection_;
    std::optional<std::filesystem::path> audioURL_;
    KeptRecordings keptRecordings_;
    std::shared_ptr<PasteDestination> destination_;
    InsertionGate gate_;

    bool processing_ = false;
    bool completing_ = false;
    Run processingTask_;
    // Ends the connection opened for the recording under way when it is cancelled.
    std::stop_source connectionPreparation_;
    Uuid generation_ = Uuid::random();

    DraftStore drafts_;
    std::optional<Uuid> selectedDraftID_;
    MainThread::Timer tickTimer_;
    // Tasks for the main thread hold it weakly: gone with the controller.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace talkwren
