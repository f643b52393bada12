/*
 * Drives the desktop's windows, tray item and overlays for one controller, and passes what the
 * user picks in them back to it. attach comes first, then buildInterface, which needs the
 * controller; showStatus and the indicator calls use the widgets made there without checking for
 * them. The settings window and the guide may not exist yet, so calls that merely update them skip
 * a missing one, while calls that open them make it. What the session showed before the settings
 * window existed is kept in fields and replayed into it. detach ends the exchange and can run
 * twice.
 */
#include "ui/DesktopSessionView.h"

#include "session/DiagnosticApp.h"
#include "ui/TranslatedMessage.h"
#include "ui/hud/CameraIndicator.h"
#include "ui/hud/LayerOverlay.h"
#include "ui/hud/OutcomeNotification.h"
#include "ui/hud/OverlayWindow.h"
#include "ui/hud/ProcessingPill.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/setup/SetupGuide.h"
#include "ui/tray/StatusPopover.h"
#include "ui/tray/TrayItem.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QSystemTrayIcon>

namespace talkwren {

// Windows wait for buildInterface, since the popover takes the controller by reference and there
// is none yet.
DesktopSessionView::DesktopSessionView(PlatformServices services) : services_(std::move(services)) {}

// Runs while the members still exist. After an earlier detach it finds the controller and the tray
// gone already and changes nothing more.
DesktopSessionView::~DesktopSessionView() { detach(); }

void DesktopSessionView::attach(DiagnosticApp& app) { app_ = &app; }

// Hidden windows take no more clicks that would reach the controller.
void DesktopSessionView::detach() {
    // Cleared before the windows are hidden: hiding one can signal back into windowShownOrHidden,
    // which must then find no controller.
    app_ = nullptr;
    // Drops a refresh that stateChanged queued and that has not run yet.
    QCoreApplication::removePostedEvents(this);
    // These are null if the interface was never built, and the settings window also if it was
    // never asked for.
    for (QWidget* window : std::initializer_list<QWidget*>{popover_.get(), settings_.get(), pill_.get()}) {
        if (window) window->hide();
    }
    tray_.reset();
}

// Needs attach to have run. The order matters: the tray item takes the popover by reference, and
// the layer overlays take the indicator's capsule and the pill.
void DesktopSessionView::buildInterface() {
    const bool hasTray = QSystemTrayIcon::isSystemTrayAvailable();
    popover_ = std::make_unique<StatusPopover>(*app_, services_.systemSettings,
                                               hasTray ? StatusPopover::Presentation::popup
                                                       : StatusPopover::Presentation::window);
    connect(popover_.get(), &StatusPopover::settingsRequested, this, &DesktopSessionView::openSettings);
    connect(popover_.get(), &StatusPopover::draftPreviewRequested, this, &DesktopSessionView::previewDraft);
    if (hasTray) {
        tray_ = std::make_unique<TrayItem>(*popover_);
    } else {
        popover_->setNotice(tr("This desktop has no system tray, so Talkwren shows its controls in this window. "
                               "Closing it keeps Talkwren running; start Talkwren again to bring the window back."));
        app_->log("No system tray found; the controls open in a window of their own.");
    }
    // The lambdas copy the service pointer and ask at each use, so a setting changed while the
    // program runs counts from the next animation on.
    const auto reduceMotion = [settings = services_.systemSettings] { return settings->isReduceMotionEnabled(); };
    const auto compositing = [settings = services_.systemSettings] { return settings->isCompositing(); };
    indicator_ = std::make_unique<CameraIndicator>(CameraIndicator::Hooks{
        .reduceMotion = reduceMotion,
        .compositing = compositing,
        .playOpenSound = [player = services_.audioPlayer] { player->playSound(UISound::open); },
        .playCloseSound = [player = services_.audioPlayer] { player->playSound(UISound::close); },
        .now = [main = services_.mainThread] { return main->now(); }});
    pill_ = std::make_unique<ProcessingPill>(reduceMotion, compositing, services_.mainThread);
    // Both widgets must exist by now. Where neither condition offers a way to show them without
    // moving the focus, overlaysShow stays false and they are not opened.
    if (!overlaysLeaveTheFocus() && services_.overlayLayer) putOverlaysOnTheLayer();
    notification_ = std::make_unique<OutcomeNotification>();
    connect(notification_.get(), &OutcomeNotification::chosen, this, &DesktopSessionView::openNotifiedOutcome);
    // Without a tray there is no icon to click, so the controls show at once.
    if (!hasTray) popover_->openAt({});
}

// The log says once where each shows, for whoever wonders where the indicator went.
void DesktopSessionView::putOverlaysOnTheLayer() {
    // Makes a callback that logs its line once. The flag is shared because a std::function may be
    // copied, and the copies must agree on whether the line was written. Each call to logged makes
    // a new flag, so the indicator and the pill are logged separately. With no controller attached
    // the flag stays unset.
    const auto logged = [this](const char* line) {
        return [this, line, once = std::make_shared<bool>(false)] {
            if (app_ && !std::exchange(*once, true)) app_->log(line);
        };
    };
    indicatorLayer_ = std::make_unique<LayerOverlay>(
        indicator_->capsule(), services_.overlayLayer, LayerOverlay::Placement{.edge = OverlayPlacement::Edge::top},
        logged("The recording indicator shows on the desktop's overlay layer, without the keyboard focus."));
    pillLayer_ = std::make_unique<LayerOverlay>(
        *pill_, services_.overlayLayer,
        LayerOverlay::Placement{.edge = OverlayPlacement::Edge::bottom,
                                .margin = [pill = pill_.get()] { return pill->gapBelow(); }},
        logged("The processing pill shows on the desktop's overlay layer, without the keyboard focus."));
}

// The indicator's layer answers for the pill's too, since both are made together.
bool DesktopSessionView::overlaysShow() const { return overlaysLeaveTheFocus() || indicatorLayer_; }

// The popover stands for a built interface, and so for an attached controller, which settings()
// needs to make the window.
SettingsWindow* DesktopSessionView::settingsWindow() { return popover_ ? &settings() : nullptr; }

// Making the window reads the controller, so the first call must come between attach and detach;
// later calls return the same window.
SettingsWindow& DesktopSessionView::settings() {
    if (settings_) return *settings_;
    settings_ =
        std::make_unique<SettingsWindow>(*app_, SettingsWindow::Environment{.services = app_->services(),
                                                                            .defaults = app_->defaults(),
                                                                            .providerClient = app_->providerClient(),
                                                                            .version = app_->appVersion(),
                                                                            .build = app_->appBuild()});
    connect(settings_.get(), &SettingsWindow::setupGuideRequested, this, &DesktopSessionView::showSetupGuide);
    connect(settings_.get(), &SettingsWindow::shownOrHidden, this, &DesktopSessionView::windowShownOrHidden);
    // Quit answers its key in every window of the program, as a menu bar's Quit would.
    auto* quit = new QShortcut(QKeySequence::Quit, settings_.get(), [this] { app_->quit(); });
    quit->setContext(Qt::ApplicationShortcut);
    // From here the new window catches up. The shortcut, login state and status come from the
    // fields where the show methods left them; the log and the drafts are read from the
    // controller, as no copy is kept here. A method that skips the missing window must therefore
    // leave its value in one of these two places.
    settings_->showShortcutTitle(shortcutTitle_);
    settings_->showLoginState(QString::fromStdString(loginLabel_), loginState_);
    if (status_) settings_->showStatus(*status_);
    settings_->showLog(app_->logLines());
    settings_->showDrafts(app_->drafts(), app_->selectedDraftID());
    settings_->stateChanged();
    return *settings_;
}

// Also reached from the guide, which has the same signal. Hiding a window during detach ends here
// without a call.
void DesktopSessionView::windowShownOrHidden() {
    if (app_) app_->permissionsWindowShownOrHidden();
}

// Does nothing before the interface is built. Unfinished setup goes first, with or without a tray;
// after that a tray means the settings window, and no tray means the popover's own window.
void DesktopSessionView::showLaunchWindow() {
    if (!popover_) return;
    if (!app_->defaults().value(stored::standaloneSetupComplete)) {
        showSetupGuide();
        return;
    }
    if (tray_) {
        openSettings();
    } else {
        popover_->openAt({});
    }
}

void DesktopSessionView::openSettings() { settings().bringToFront(); }

// The draft is selected first. If the settings window does not exist yet, settings() makes it and
// reads the selected draft from the controller itself.
void DesktopSessionView::previewDraft(const Uuid& id) {
    app_->selectDraft(id);
    app_->refreshDrafts();
    settings().selectPage(SettingsPage::savedDrafts);
    settings().bringToFront();
}

// Many changes arrive in one turn of the event loop; the controls read the controller once after.
void DesktopSessionView::stateChanged() {
    // Five changes in one turn queue one refresh: the first sets the flag and the other four
    // return here.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh, so that a change made during it queues another one
            // instead of being lost.
            refreshQueued_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void DesktopSessionView::refresh() {
    if (!app_ || !popover_) return;
    // The login state and label are passed in from the fields here; the other inputs are read from
    // the controller.
    popover_->show(PopoverModel::derive(PopoverModel::inputsFrom(*app_, loginState_, loginLabel_)));
    if (settings_) settings_->stateChanged();
    if (guide_ && guide_->isVisible()) guide_->refresh();
}

// Needs the pill, so buildInterface must have run. The tray and pill get the translated line,
// while the settings window gets the status itself.
void DesktopSessionView::showStatus(const SessionStatus& status, bool showProcessingPanel) {
    const QString shown = translatedStatusLine(status);
    if (tray_) tray_->showStatus(shown);
    // Kept even when the settings window exists; settings() reads it when making one.
    status_ = status;
    if (settings_) settings_->showStatus(status);
    // Where the overlays cannot show without taking the focus, a request for the panel falls
    // through to the branch that hides the pill.
    if (showProcessingPanel && overlaysShow()) {
        pill_->showText(shown);
    } else if (!pill_->isShowingOutcome() || status.kind == SessionStatus::Kind::recording) {
        // The status that ends a dictation comes with its outcome, which stays its time; a new
        // recording puts it away.
        pill_->hide();
    }
}

// The notification is the last part buildInterface makes, so once it exists the pill does too. The
// pill shows the outcome where it can; the notification is sent either way.
void DesktopSessionView::dictationNotInserted(const SessionStatus& outcome) {
    if (!notification_) return;
    if (overlaysShow())
        pill_->showOutcome(translatedStatusLine(outcome), outcome.kind == SessionStatus::Kind::problem
                                                              ? ProcessingPill::Look::warning
                                                              : ProcessingPill::Look::plain);
    // Remembered for a click that may come much later. A newer outcome overwrites it, so the click
    // follows the latest one.
    notifiedDraftKept_ = outcome.kind == SessionStatus::Kind::draftKept;
    notification_->show(translated(outcome.headline), outcome.detail ? translated(*outcome.detail) : QString(),
                        notifiedDraftKept_ ? tr("Open Saved Drafts") : tr("Open Talkwren"));
}

// The click arrives over the session bus and may come after detach, hence the check.
void DesktopSessionView::openNotifiedOutcome() {
    if (!app_) return;
    if (notifiedDraftKept_) settings().selectPage(SettingsPage::savedDrafts);
    settings().bringToFront();
}

// Lines that arrive without a window are not stored here: settings() reads the whole log from the
// controller.
void DesktopSessionView::showLog(const std::vector<std::string>& lines) {
    if (settings_) settings_->showLog(lines);
}

void DesktopSessionView::showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected) {
    if (settings_) settings_->showDrafts(drafts, selected);
}

void DesktopSessionView::showLoginState(const Message& label, LoginSwitchState state) {
    const QString shown = translated(label);
    // Kept already translated, since both the popover's refresh and a settings window made later
    // show this text as it is.
    loginLabel_ = shown.toStdString();
    loginState_ = state;
    if (settings_) settings_->showLoginState(shown, state);
}

// The stored shortcut is loaded before the windows exist; they show it once built.
void DesktopSessionView::showShortcutTitle(const std::string& title) {
    shortcutTitle_ = title;
    if (settings_) settings_->showShortcutTitle(title);
}
void DesktopSessionView::openRecordingIndicator() {
    // Where this does not open, the later close is harmless: the indicator ignores a close while
    // closed, so no closing sound plays alone.
    if (overlaysShow()) indicator_->open();
}
void DesktopSessionView::closeRecordingIndicator() { indicator_->close(); }
void DesktopSessionView::showWaveform(double level, bool reduceMotion) {
    indicator_->updateWaveform(level, reduceMotion);
}
void DesktopSessionView::showInputLevel(double level) {
    if (settings_) settings_->showInputLevel(level);
}

// Covers the same two windows that refreshPermissions updates; keep the two in step when another
// window shows permissions.
bool DesktopSessionView::showsPermissions() const {
    return (settings_ && settings_->isVisible()) || (guide_ && guide_->isVisible());
}

// Called on every tick of the controller: only shown windows are refreshed, since asking for input
// access opens a display connection each time.
void DesktopSessionView::refreshPermissions() {
    if (settings_ && settings_->isVisible()) settings_->refreshPermissions();
    if (guide_ && guide_->isVisible()) guide_->refresh();
}

void DesktopSessionView::openTermEditor(const std::string& spelling, const std::string& heardAs) {
    settings().openTermEditor(spelling, heardAs);
}

// Without a window nothing can be selected in it, so the text is empty; asking does not make the
// window.
std::string DesktopSessionView::selectedDraftText() const { return settings_ ? settings_->selectedDraftText() : ""; }
std::string DesktopSessionView::selectedTranscriptText() const {
    return settings_ ? settings_->selectedTranscriptText() : "";
}
// Beginning a capture makes the window if needed; ending one has nothing to do without it.
void DesktopSessionView::beginShortcutCapture() { settings().beginShortcutCapture(); }
void DesktopSessionView::endShortcutCapture() {
    if (settings_) settings_->endShortcutCapture();
}

// The guide is made on first use and kept: its step lives in the user defaults, its window is hidden on close.
void DesktopSessionView::showSetupGuide() {
    if (!guide_) {
        // The guide takes the settings window by reference, so this makes that window too. The
        // guide is declared after it in the class and is destroyed first.
        guide_ = std::make_unique<SetupGuide>(*app_, settings(), app_->services(), app_->defaults());
        connect(guide_.get(), &SetupGuide::shownOrHidden, this, &DesktopSessionView::windowShownOrHidden);
    }
    if (popover_) popover_->close();
    guide_->present();
}

bool DesktopSessionView::setupGuideBlocksRecording() const { return guide_ && guide_->takeShortcutPress(); }
bool DesktopSessionView::setupGuideIsPractising() const {
    return guide_ && guide_->isFront() && guide_->step() == SetupStep::practice;
}

// A true answer means the guide took this recording as its trial. The same generation then ties
// the later calls, isPracticeRecording and practiceFinished, to it.
bool DesktopSessionView::offerPracticeRecording(const Uuid& generation, bool fromSetupButton) {
    return guide_ && guide_->beginTrialIfVisible(generation, fromSetupButton);
}

bool DesktopSessionView::isPracticeRecording(const Uuid& generation) const {
    return guide_ && guide_->isTrial(generation);
}

void DesktopSessionView::practiceFinished(const Uuid& generation, const std::string& draft) {
    if (guide_) guide_->finishTrial(generation, draft);
}

} // namespace talkwren
