#pragma once

#include "session/SessionView.h"

#include <functional>

namespace talkwren {

// A session view without windows: it keeps what it was last shown so that tests and headless runs
// can read it, and answers the questions as set.
class HeadlessSessionView final : public SessionView {
public:
    struct Status {
        std::string text;
        bool showProcessingPanel = false;
        bool operator==(const Status&) const = default;
    };

    // Every status shown as its text, oldest first, and the last one as it was given.
    std::vector<Status> statuses;
    SessionStatus current;
    // Every status as it was given, oldest first.
    std::vector<SessionStatus> shown;
    std::vector<std::string> log;
    DraftStore drafts;
    // Every list of saved drafts shown, oldest first: the controller shows each one it stores.
    std::vector<std::vector<SavedDraft>> draftsShown;
    std::optional<Uuid> selectedDraft;
    std::string loginLabel;
    LoginSwitchState loginState = LoginSwitchState::off;
    std::string shortcutTitle;
    bool recordingIndicatorOpen = false;
    int recordingIndicatorOpenings = 0;
    std::vector<std::pair<double, bool>> waveform;
    double inputLevel = 0;
    int permissionRefreshes = 0;
    // Stands for a shown settings window or guide.
    bool permissionsShown = false;
    std::optional<std::pair<std::string, std::string>> termEditor;
    bool capturingShortcut = false;
    int setupGuideShown = 0;
    int interfaceBuilt = 0;
    int stateChanges = 0;

    // Runs whenever a status is shown, after it was recorded: lets a test act at a given step.
    std::function<void(const std::string& text)> onStatus;

    // Scripted answers.
    std::string draftSelection;
    std::string transcriptSelection;
    bool guideBlocksRecording = false;
    bool guidePractising = false;
    // The guide takes every offered recording while this is true.
    bool guideTakesPractice = false;
    std::optional<Uuid> practiceGeneration;
    std::vector<std::pair<Uuid, std::string>> practiceResults;
    // Every dictation outcome told to the user apart from the status, oldest first.
    std::vector<SessionStatus> notInserted;

    const std::string& status() const;

    void buildInterface() override { ++interfaceBuilt; }
    void stateChanged() override { ++stateChanges; }
    void showStatus(const SessionStatus& status, bool showProcessingPanel) override;
    void showLog(const std::vector<std::string>& lines) override { log = lines; }
    void showDrafts(const DraftStore& store, const std::optional<Uuid>& selected) override;
    void showLoginState(const Message& label, LoginSwitchState state) override;
    void showShortcutTitle(const std::string& title) override { shortcutTitle = title; }
    void openRecordingIndicator() override;
    void closeRecordingIndicator() override { recordingIndicatorOpen = false; }
    void showWaveform(double level, bool reduceMotion) override { waveform.emplace_back(level, reduceMotion); }
    void showInputLevel(double level) override { inputLevel = level; }
    bool showsPermissions() const override { return permissionsShown; }
    void refreshPermissions() override { ++permissionRefreshes; }
    void openTermEditor(const std::string& spelling, const std::string& heardAs) override;
    std::string selectedDraftText() const override { return draftSelection; }
    std::string selectedTranscriptText() const override { return transcriptSelection; }
    void beginShortcutCapture() override { capturingShortcut = true; }
    void endShortcutCapture() override { capturingShortcut = false; }
    void showSetupGuide() override { ++setupGuideShown; }
    bool setupGuideBlocksRecording() const override { return guideBlocksRecording; }
    bool setupGuideIsPractising() const override { return guidePractising; }
    bool offerPracticeRecording(const Uuid& generation, bool fromSetupButton) override;
    bool isPracticeRecording(const Uuid& generation) const override { return practiceGeneration == generation; }
    void practiceFinished(const Uuid& generation, const std::string& draft) override;
    void dictationNotInserted(const SessionStatus& outcome) override { notInserted.push_back(outcome); }
};

} // namespace talkwren
