#include "session/DiagnosticApp.h"

#include "core/Translatable.h"

#include "services/Destination.h"
#include "session/PipelineRun.h"
#include "session/RecordingFiles.h"

namespace talkwren {

void DiagnosticApp::applicationDidFinishLaunching() {
    loadStoredShortcut();
    cleanupPreviousAudio();
    view_->buildInterface();
    configureMonitor();
    loadDrafts();
    refreshDrafts();
    defaults_->remove(stored::pendingDraft);
    registerWorkspaceObservers();
    log("Talkwren " + appVersion_ + " (build " + appBuild_ + ").");
    log("Provider transcription and drafting enabled. Credentials and content are excluded from diagnostics.");
    loadKeptRecordings();
    updateLoginState();
    if (!defaults_->value(stored::standaloneSetupComplete)) view_->showSetupGuide();
    if (isPaused()) {
        status(pausedStatus());
    } else {
        armShortcut();
    }
}

void DiagnosticApp::applicationWillTerminate() {
    cachedKey_.reset();
    // A store call waiting for the user to unlock the keyring would otherwise hold the exit until
    // the prompt is answered.
    services_.secretStore->close();
    if (processingTask_) processingTask_->stop.request_stop();
    processingTask_.reset();
    stopRecorder();
    monitor_.stop();
    monitorEnabled_ = false;
    removeAudio();
    announceChange();
}

void DiagnosticApp::apiSettingsChanged() {
    keyLoadID_.reset();
    cachedKey_.reset();
    cancel(QT_TRANSLATE_NOOP("talkwren::Message", "API settings updated"));
    armShortcut();
}

void DiagnosticApp::cleanupPreviousAudio() {
    if (const std::optional<std::string> path = defaults_->read(stored::temporaryAudio)) {
        if (RecordingFiles::isOwnRecording(*path)) {
            std::error_code ignored;
            std::filesystem::remove(*path, ignored);
        }
    }
    defaults_->remove(stored::temporaryAudio);
}

void DiagnosticApp::loadDrafts() {
    if (const std::optional<std::string> encoded = defaults_->read(stored::drafts)) {
        try {
            drafts_ = DraftStore::decode(*encoded);
            return;
        } catch (const DecodingError&) {
            keepUnreadableDrafts(*encoded);
        }
    }
    if (const std::optional<std::string> pending = defaults_->read(stored::pendingDraft)) {
        drafts_.append(*pending, std::nullopt, false, std::nullopt);
    }
}

// The refresh that follows stores a fresh list of drafts; the unreadable bytes stay aside so
// the user's drafts are never silently destroyed. A later failure never replaces the first copy.
void DiagnosticApp::keepUnreadableDrafts(const std::string& bytes) {
    if (!defaults_->read(stored::unreadableDrafts)) defaults_->write(stored::unreadableDrafts, bytes);
    log("Saved drafts could not be read; they were set aside and the list starts empty.");
}

void DiagnosticApp::registerWorkspaceObservers() {
    WorkspaceHandlers handlers;
    handlers.applicationActivated = [this](const std::optional<RunningApplication>& application) {
        // A report comes a moment after its switch: the switch to the application the draft is for
        // may be reported after the recording began there.
        if (!application || !destination_ || application->pid != destination_->pid())
            invalidate(QT_TRANSLATE_NOOP("talkwren::Message", "Application focus changed"));
        Destination::prepareAccessibility(services_, application);
    };
    handlers.willSleep = [this] { cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Computer is going to sleep")); };
    handlers.sessionResignedActive = [this] {
        cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Session locked or became inactive"));
    };
    handlers.didWake = [this] {
        if (!isPaused()) armShortcut();
    };
    services_.workspace->setHandlers(std::move(handlers));
    Destination::prepareAccessibility(services_, services_.workspace->frontmostApplication());
}

} // namespace talkwren
