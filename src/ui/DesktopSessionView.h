#pragma once

#include "platform/PlatformServices.h"
#include "session/SessionView.h"

#include <QObject>

#include <memory>
#include <optional>

namespace talkwren {

class CameraIndicator;
class DiagnosticApp;
class LayerOverlay;
class OutcomeNotification;
class ProcessingPill;
class SettingsWindow;
class SetupGuide;
class StatusPopover;
class TrayItem;

// The session view of the desktop program: the tray item with its popover, the settings window,
// the recording indicator and the processing pill. It is made before the controller and attached
// to it once the controller exists; the controller builds the interface at launch. The settings
// window and the setup guide are made when first needed: a program that stays in the tray never
// holds them.
//
// The controller calls in on the main thread; whatever would call back into the controller or wait
// for the user (a refresh of the controls, a menu) is queued to a later turn of the event loop.
class DesktopSessionView final : public QObject, public SessionView {
    Q_OBJECT
public:
    explicit DesktopSessionView(PlatformServices services);
    ~DesktopSessionView() override;

    void attach(DiagnosticApp& app);
    // The controller is going away: nothing is asked of it any more.
    void detach();
    // A second start of the program, or a reopen: the settings window (or, without a tray, the
    // window standing in for it) comes to the front.
    void showLaunchWindow();

    // The parts, for the test host and the screenshots.
    StatusPopover* popover() const { return popover_.get(); }
    TrayItem* tray() const { return tray_.get(); }
    // Made here when it is not yet; absent before the interface is built.
    SettingsWindow* settingsWindow();
    CameraIndicator* recordingIndicator() const { return indicator_.get(); }
    ProcessingPill* processingPill() const { return pill_.get(); }
    // Absent until the guide is first shown.
    SetupGuide* setupGuide() const { return guide_.get(); }

    void buildInterface() override;
    void stateChanged() override;
    void showStatus(const SessionStatus& status, bool showProcessingPanel) override;
    void showLog(const std::vector<std::string>& lines) override;
    void showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected) override;
    void showLoginState(const Message& label, LoginSwitchState state) override;
    void showShortcutTitle(const std::string& title) override;
    void openRecordingIndicator() override;
    void closeRecordingIndicator() override;
    void showWaveform(double level, bool reduceMotion) override;
    void showInputLevel(double level) override;
    bool showsPermissions() const override;
    void refreshPermissions() override;
    void openTermEditor(const std::string& spelling, const std::string& heardAs) override;
    std::string selectedDraftText() const override;
    std::string selectedTranscriptText() const override;
    void beginShortcutCapture() override;
    void endShortcutCapture() override;
    void showSetupGuide() override;
    bool setupGuideBlocksRecording() const override;
    bool setupGuideIsPractising() const override;
    bool offerPracticeRecording(const Uuid& generation, bool fromSetupButton) override;
    bool isPracticeRecording(const Uuid& generation) const override;
    void practiceFinished(const Uuid& generation, const std::string& draft) override;
    void dictationNotInserted(const SessionStatus& outcome) override;

private:
    // The settings window, made on first use with what the session showed so far.
    SettingsWindow& settings();
    void windowShownOrHidden();
    void refresh();
    void openSettings();
    void previewDraft(const Uuid& id);
    void openNotifiedOutcome();
    // Where a toolkit window would take the focus, the indicator and the pill show on the desktop's
    // overlay layer, if it has one.
    void putOverlaysOnTheLayer();
    // Whether the indicator and the pill can show without moving the focus.
    bool overlaysShow() const;

    DiagnosticApp* app_ = nullptr;
    std::unique_ptr<StatusPopover> popover_;
    std::unique_ptr<TrayItem> tray_;
    std::unique_ptr<SettingsWindow> settings_;
    std::unique_ptr<CameraIndicator> indicator_;
    std::unique_ptr<ProcessingPill> pill_;
    // After the widgets they show, so they go first.
    std::unique_ptr<LayerOverlay> indicatorLayer_;
    std::unique_ptr<LayerOverlay> pillLayer_;
    std::unique_ptr<SetupGuide> guide_;
    std::unique_ptr<OutcomeNotification> notification_;
    // The last status, for a settings window made later.
    std::optional<SessionStatus> status_;
    // What the notification shown last is about: a kept draft opens Saved Drafts.
    bool notifiedDraftKept_ = false;
    std::string shortcutTitle_;
    std::string loginLabel_;
    LoginSwitchState loginState_ = LoginSwitchState::off;
    bool refreshQueued_ = false;
    // Last, so it goes first: some services end by running the event loop once more, while every
    // window here still exists.
    PlatformServices services_;
};

} // namespace talkwren
