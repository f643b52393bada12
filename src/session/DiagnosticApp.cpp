/*
 * Builds and tears down the session controller and carries the reporting its other duties share. A
 * change of state is first recorded in the controller, then handed to the view, and then
 * announced, which also brings the tick up to date. The saved drafts take the same path, being
 * written to the user defaults before they are shown. Tasks that run later are tied to the
 * controller's lifetime by a token they hold weakly, while handlers given to shared services are
 * taken back on destruction.
 */
#include "session/DiagnosticApp.h"

#include "core/Translatable.h"

#include "session/PipelineRun.h"

#include <QCoreApplication>

#include <algorithm>

namespace talkwren {

// Members are initialised in the order the class declares them, not the order written here:
// `services_` and `defaults_` must stay declared ahead of the settings, the monitor, the meter and
// the kept recordings, which are built from them.
DiagnosticApp::DiagnosticApp(SessionEnvironment environment)
    : services_(std::move(environment.services)), defaults_(std::move(environment.defaults)),
      view_(std::move(environment.view)), temporaryDirectory_(std::move(environment.temporaryDirectory)),
      appVersion_(std::move(environment.appVersion)), appBuild_(std::move(environment.appBuild)), settings_(*defaults_),
      apiClient_(std::move(environment.providerSession)), monitor_(services_.eventTap),
      recordingMeter_(services_.mainThread,
                      [settings = services_.systemSettings] { return settings->isReduceMotionEnabled(); }),
      keptRecordings_(std::move(environment.keptRecordingsDirectory), *defaults_) {
    // A setting that could not be written is said at once, not dropped; the store tries it again
    // with the next change.
    defaults_->onWriteFailure([this](std::string_view key) {
        log("Settings not saved (" + std::string(key) + ").");
        status({SessionStatus::Kind::problem,
                QT_TRANSLATE_NOOP("talkwren::Message", "Settings could not be saved. Check free disk space and that "
                                                       "the settings file can be written.")});
    });
}

DiagnosticApp::~DiagnosticApp() {
    // The defaults are shared and may outlive the controller, and their failure handler holds a
    // plain `this`, so it is cleared before anything else goes.
    defaults_->onWriteFailure({});
    services_.workspace->setHandlers({});
    // Work in progress is only asked to stop, not waited for; a result that still arrives finds
    // `alive_` expired.
    if (processingTask_) processingTask_->stop.request_stop();
    connectionPreparation_.request_stop();
    if (destination_) destination_->stopObserving();
    monitor_.stop();
}

MainThread::Task DiagnosticApp::guarded(std::function<void()> task) const {
    // The task holds the token weakly, so a queued task does not keep it alive. Testing it once is
    // enough, because tasks and the destructor run on the same thread.
    return [alive = std::weak_ptr<const bool>(alive_), task = std::move(task)] {
        if (alive.lock()) task();
    };
}

void DiagnosticApp::log(std::string_view message) {
    logs_.append(message, std::chrono::system_clock::now());
    view_->showLog(logs_.lines());
}

void DiagnosticApp::status(SessionStatus shown, bool showProcessingHUD) {
    status_ = std::move(shown);
    // The meter stops here only if `recording_` is already false, so code that ends a recording
    // has to clear the flag before it reports the new status.
    if (!recording_) recordingMeter_.stop();
    view_->showStatus(status_, showProcessingHUD);
    announceChange();
}

// The start and end of a recording and the end of a run are announced: the tick follows them here.
void DiagnosticApp::announceChange() {
    updateTick();
    view_->stateChanged();
}

bool DiagnosticApp::isPaused() const { return defaults_->value(stored::shortcutPaused); }

// Where no tap can hear the shortcut, the session's limitation says how to record instead.
SessionStatus DiagnosticApp::readyStatus() const {
    // Asked anew at each call, and a limitation wins over the ready text, so the user is not told
    // to hold a key that cannot be heard.
    if (const std::optional<SessionLimitation> limitation = services_.eventTap->sessionLimitation()) {
        return {SessionStatus::Kind::setupNeeded, limitation->headline, limitation->detail};
    }
    return {SessionStatus::Kind::ready, QT_TRANSLATE_NOOP("talkwren::Message", "Ready"),
            Message(QT_TRANSLATE_NOOP("talkwren::Message", "hold %1 to record"), {shownTitle(monitor_.shortcut)})};
}

SessionStatus DiagnosticApp::pausedStatus() {
    return {SessionStatus::Kind::paused, QT_TRANSLATE_NOOP("talkwren::Message", "Paused"),
            QT_TRANSLATE_NOOP("talkwren::Message", "resume from the tray")};
}

// A stop with a saved draft says the draft is there; the reason follows.
SessionStatus DiagnosticApp::stoppedStatus(const Message& reason) const {
    if (selectedDraft())
        return {SessionStatus::Kind::draftKept, QT_TRANSLATE_NOOP("talkwren::Message", "Draft available"), reason};
    return {SessionStatus::Kind::problem, reason};
}

std::string DiagnosticApp::shownTitle(const Shortcut& shortcut) const {
    return shortcut.isModifierOnly() ? services_.eventTap->modifierOnlyKeyTitle() : shortcut.title;
}

void DiagnosticApp::refreshDrafts() {
    try {
        defaults_->write(stored::drafts, drafts_.encode());
    } catch (const std::exception&) {
        // When encoding or writing throws, the stored list is removed, so that an older one does
        // not stay behind with drafts that have since been deleted.
        defaults_->remove(stored::drafts);
    }
    // Repairs a selection whose draft is gone by taking the last one in the list: with drafts A,
    // B, C and B selected, removing B selects C. With no drafts left the selection is empty. A
    // valid selection is kept, which is why completeDraft() sets it before calling this.
    if (!selectedDraft()) {
        selectedDraftID_ = drafts_.items().empty() ? std::nullopt : std::optional<Uuid>(drafts_.items().back().id);
    }
    view_->showDrafts(drafts_, selectedDraftID_);
    announceChange();
}

const SavedDraft* DiagnosticApp::selectedDraft() const {
    // A selected id whose draft has been removed gives null just as no selection does, and
    // refreshDrafts() relies on that. The pointer leads into the store's own list, so do not hold
    // it across a change to the drafts.
    if (!selectedDraftID_) return nullptr;
    const auto& items = drafts_.items();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const SavedDraft& draft) { return draft.id == *selectedDraftID_; });
    return found == items.end() ? nullptr : &*found;
}

void DiagnosticApp::writePasteboard(const std::string& text) {
    services_.pasteboard->clear();
    services_.pasteboard->setString(text);
}

void DiagnosticApp::updateLoginState() {
    showLoginState();
    announceChange();
}

void DiagnosticApp::showLoginState() {
    switch (services_.loginItem->status()) {
    case LoginItemStatus::enabled:
        view_->showLoginState(QT_TRANSLATE_NOOP("talkwren::Message", "Launch at login is enabled."),
                              LoginSwitchState::on);
        return;
    case LoginItemStatus::requiresApproval:
        view_->showLoginState(
            QT_TRANSLATE_NOOP("talkwren::Message",
                              "Approve Talkwren in your desktop's autostart settings to finish setup."),
            LoginSwitchState::mixed);
        return;
    case LoginItemStatus::notFound:
        view_->showLoginState(
            QT_TRANSLATE_NOOP("talkwren::Message", "Install Talkwren (cmake --install) before enabling login startup."),
            LoginSwitchState::off);
        return;
    case LoginItemStatus::notRegistered: break;
    }
    view_->showLoginState(QT_TRANSLATE_NOOP("talkwren::Message", "Launch at login is off."), LoginSwitchState::off);
}

void DiagnosticApp::toggleLogin() {
    LoginItem& loginItem = *services_.loginItem;
    const LoginItemStatus current = loginItem.status();
    // Approval is given in the desktop's settings, so these are opened and the item is neither
    // registered nor unregistered.
    if (current == LoginItemStatus::requiresApproval) {
        loginItem.openSettings();
        updateLoginState();
        return;
    }
    const std::optional<std::string> failure =
        current == LoginItemStatus::enabled ? loginItem.unregisterItem() : loginItem.registerItem();
    // After a success the state is read again from the login item instead of being assumed, since
    // a registration may still need approval.
    if (!failure) {
        updateLoginState();
        return;
    }
    const Message label(QT_TRANSLATE_NOOP("talkwren::Message", "Could not change login startup: %1"), {*failure});
    // The switch goes back to the state read before the attempt: a failed unregistration shows on,
    // a failed registration off. The label carries the reason, which showLoginState() would
    // replace with its standard text; status() then makes the announcement.
    view_->showLoginState(label, current == LoginItemStatus::enabled ? LoginSwitchState::on : LoginSwitchState::off);
    status({SessionStatus::Kind::problem, label});
    log("Login registration failed: " + *failure);
}

// exit(), not quit(): Qt's quit asks every window to close first, and the settings window only
// hides on close, which would cancel it.
void DiagnosticApp::quit() { QCoreApplication::exit(0); }

void DiagnosticApp::openLoginSettings() { services_.loginItem->openSettings(); }

} // namespace talkwren
