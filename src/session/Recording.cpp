#include "session/DiagnosticApp.h"

#include "core/DescribedError.h"
#include "core/Translatable.h"
#include "platform/Background.h"
#include "services/ChatWindowDestination.h"
#include "services/Destination.h"
#include "session/PipelineRun.h"
#include "session/RecordingFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace talkwren {

namespace {
constexpr double shortestRecording = 0.15;
constexpr double longestRecording = 120;
// From a key or button bound to the toggle command to the command's arrival: 0.1-0.3 s over the
// session bus, 0.5-1.3 s for a new process of the program, on a loaded two-core machine.
constexpr double toggleBindingDelay = 2.0;
// Often enough for a level meter and for a permission row to follow the system's settings.
constexpr double tickInterval = 0.1;
} // namespace

void DiagnosticApp::startRecording(bool fromSetupButton) {
    beginRecording(fromSetupButton ? RecordingTrigger::setupButton : RecordingTrigger::shortcut);
}

void DiagnosticApp::beginRecording(RecordingTrigger trigger) {
    const bool fromSetupButton = trigger == RecordingTrigger::setupButton;
    if (recording_ || processing_) {
        log("Shortcut ignored while a recording or API request is active.");
        return;
    }
    if (view_->setupGuideBlocksRecording()) return;
    const std::optional<RunningApplication> frontmost = services_.workspace->frontmostApplication();
    if (!mayRecord(fromSetupButton)) return;
    removeAudio();
    gate_ = InsertionGate();
    generation_ = Uuid::random();
    recordingStyle_ = settings_.draftingPreferences().style(
        frontmost && frontmost->bundleIdentifier ? std::optional<std::string_view>(*frontmost->bundleIdentifier)
                                                 : std::nullopt);
    if (view_->offerPracticeRecording(generation_, fromSetupButton)) {
        const Message reason =
            QT_TRANSLATE_NOOP("talkwren::Message", "Setup recording \u00b7 draft available in Get started");
        gate_.invalidate(reason);
        log(reason.english());
    } else {
        captureHighlightedText();
        captureDestination(frontmost);
    }
    recordingTrigger_ = trigger;
    beginRecorder();
}

// The toggle command (bound to a desktop shortcut, a mouse button or a pedal) starts a recording as
// a press of the shortcut does and ends it as a release does. A hold in progress keeps its recording
// until it is let go.
void DiagnosticApp::toggleRecording() {
    if (processing_) {
        log("Toggle ignored while the last recording is processed.");
    } else if (!recording_) {
        startToggledRecording();
    } else if (recordingTrigger_ == RecordingTrigger::shortcut) {
        log("Toggle ignored: the held shortcut ends this recording when it is let go.");
    } else {
        log("Toggle: recording ends.");
        if (heldInterference_) log("Input just before the toggle taken as the toggle's own key or button.");
        finishRecording();
    }
}

void DiagnosticApp::startToggledRecording() {
    if (isPaused()) {
        log("Toggle ignored while paused: choose On to resume.");
        return;
    }
    log("Toggle: recording starts.");
    beginRecording(RecordingTrigger::toggle);
}

// A hold that began during a toggled recording was ignored at its press; its release leaves the
// recording to the toggle.
void DiagnosticApp::shortcutReleased() {
    if (recording_ && recordingTrigger_ == RecordingTrigger::toggle) {
        log("Shortcut release ignored: the toggle command ends this recording.");
        return;
    }
    finishRecording();
}

// The checks that say why a recording cannot start; the practice recording may start without a key.
bool DiagnosticApp::mayRecord(bool fromSetupButton) {
    if (services_.microphoneAccess->status() != MicrophoneAuthorization::authorized) {
        status({SessionStatus::Kind::setupNeeded,
                QT_TRANSLATE_NOOP("talkwren::Message", "Microphone permission required")});
        return false;
    }
    if (!cachedKey_ && !fromSetupButton && !view_->setupGuideIsPractising()) {
        status({SessionStatus::Kind::setupNeeded,
                QT_TRANSLATE_NOOP("talkwren::Message", "Add your project API key in API Settings"), std::nullopt,
                SessionStatus::Missing::apiKey});
        return false;
    }
    try {
        settings_.configuration().validate();
    } catch (const DescribedError& error) {
        status({SessionStatus::Kind::problem, error.description()});
        return false;
    }
    return true;
}

// A draft made with highlighted text is never pasted.
void DiagnosticApp::captureHighlightedText() {
    if (!settings_.includeHighlightedText()) return;
    recordingSelection_ = Destination::highlightedText(services_);
    if (recordingSelection_)
        gate_.invalidate(
            QT_TRANSLATE_NOOP("talkwren::Message", "Highlighted text used \u00b7 copy your draft from the menu"));
}

void DiagnosticApp::captureDestination(const std::optional<RunningApplication>& frontmost) {
    Message problem = QT_TRANSLATE_NOOP("talkwren::Message", "Recording destination changed");
    try {
        std::shared_ptr<PasteDestination> captured = Destination::capture(services_);
        if (frontmost && captured->pid() == frontmost->pid) {
            keepDestination(std::move(captured));
            return;
        }
    } catch (const DescribedError& error) {
        problem = error.description();
    }
    dropDestination();
    gate_.invalidate(problem);
    log(problem.english());
}

void DiagnosticApp::keepDestination(std::shared_ptr<PasteDestination> captured) {
    destination_ = std::move(captured);
    auto* field = dynamic_cast<Destination*>(destination_.get());
    if (!field) {
        log("ChatGPT window captured. App, window, and input changes guard a single paste. Draft retained for review.");
        return;
    }
    field->onDiagnostic = [this](const std::string& line) { log(line); };
    // A gate closed already (highlighted text) stays closed whatever the field does: nothing to watch.
    if (!gate_.reason() && !field->observe([this](const Message& change) { invalidate(change); })) {
        gate_.invalidate(
            QT_TRANSLATE_NOOP("talkwren::Message", "Focus notifications unavailable; automatic insertion disabled"));
    }
    const std::string_view mode =
        services_.insertion == Insertion::accessibility ? "guarded accessibility insertion" : "guarded paste";
    log("Target captured: " + field->roleDescription() + " via " + std::string(field->focusSource()) +
        " accessibility focus, insertion mode " + std::string(mode) + ". " +
        gate_.reason().value_or("Focus observer active.").english());
}

void DiagnosticApp::beginRecorder() {
    // Checked at every start: the directory may have gone or been opened up since launch.
    if (!RecordingFiles::isPrivateDirectory(temporaryDirectory_)) {
        dropDestination();
        status({SessionStatus::Kind::problem, QT_TRANSLATE_NOOP("talkwren::Message", "Recording failed"),
                QT_TRANSLATE_NOOP("talkwren::Message", "no private folder for recordings")});
        log("Recording stopped: no folder that only you can open could be made for it, and recordings never go "
            "to a shared folder.");
        return;
    }
    const std::filesystem::path path = RecordingFiles::newRecordingPath(temporaryDirectory_);
    const std::optional<RecordingStartFailure> failure = services_.audioRecorder->start(
        path.string(),
        [this, alive = std::weak_ptr<const bool>(alive_)](const std::optional<std::string>& description) {
            if (alive.lock())
                cancel(Message(QT_TRANSLATE_NOOP("talkwren::Message", "Audio recording error: %1"),
                               {description.value_or(QT_TRANSLATE_NOOP("talkwren::Message", "unknown error"))}));
        });
    if (failure) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        dropDestination();
        status({SessionStatus::Kind::problem, QT_TRANSLATE_NOOP("talkwren::Message", "Recording failed"),
                failure->remedy});
        log(failure->description);
        return;
    }
    recording_ = true;
    audioURL_ = path;
    defaults_->write(stored::temporaryAudio, path.string());
    recordingMeter_.start([this](double level, bool reduceMotion) { view_->showWaveform(level, reduceMotion); },
                          [recorder = services_.audioRecorder] { return recorder->averagePower(); });
    view_->openRecordingIndicator();
    recordingStarted_ = mainThread().now();
    status(recordingStatus());
    log("Recording started locally.");
    prepareConnection();
}

// The seconds of speech are time enough to open the connection the requests after the release will
// use, so that they do not wait for name resolution and handshakes. Nothing of the user's is sent.
void DiagnosticApp::prepareConnection() {
    connectionPreparation_.request_stop();
    connectionPreparation_ = std::stop_source();
    const APIProvider provider = settings_.provider();
    const bool sendsRequests = provider != APIProvider::anthropic || recordingStyle_ != DraftingStyle::verbatim;
    if (!cachedKey_ || !sendsRequests) return;
    runInBackground<bool>(
        services_.mainThread, {.lane = Lane::slow, .owner = alive_, .stop = connectionPreparation_.get_token()},
        [client = apiClient_, provider, config = settings_.configuration()](std::stop_token stop) {
            return client.prepareConnection(provider, config, stop);
        },
        [](const Outcome<bool>&) {});
}

SessionStatus DiagnosticApp::recordingStatus() const {
    if (recordingSelection_) {
        return {SessionStatus::Kind::recording,
                QT_TRANSLATE_NOOP("talkwren::Message", "Recording with highlighted text")};
    }
    const Message recording = QT_TRANSLATE_NOOP("talkwren::Message", "Recording");
    if (recordingTrigger_ == RecordingTrigger::toggle) {
        return {SessionStatus::Kind::recording, recording,
                QT_TRANSLATE_NOOP("talkwren::Message", "toggle again to finish")};
    }
    if (recordingTrigger_ == RecordingTrigger::setupButton) {
        return {SessionStatus::Kind::recording, recording,
                QT_TRANSLATE_NOOP("talkwren::Message", "choose Stop and draft to finish")};
    }
    return {SessionStatus::Kind::recording, recording, QT_TRANSLATE_NOOP("talkwren::Message", "release to finish")};
}

void DiagnosticApp::finishRecording() {
    if (!recording_) return;
    const double length = services_.audioRecorder->currentTime();
    stopRecorder();
    char line[96];
    std::snprintf(line, sizeof line, "Recording stopped: %.2f seconds. Audio retained locally for playback.", length);
    log(line);
    // The length comes out of clock arithmetic in floating point: compare it to the microsecond.
    if (std::round(length * 1e6) >= shortestRecording * 1e6) {
        std::optional<std::string> selection = std::exchange(recordingSelection_, std::nullopt);
        runPipeline(audioURL_, std::nullopt, recordingStyle_, std::move(selection));
        return;
    }
    dropDestination();
    removeAudio();
    status(readyStatus());
}

// Ends a running recording: the meter stills, the recorder closes its file, the indicator closes.
void DiagnosticApp::stopRecorder() {
    if (!recording_) return;
    heldInterference_.reset();
    recordingMeter_.stop();
    services_.audioRecorder->stop();
    recording_ = false;
    recordingStarted_.reset();
    view_->showInputLevel(0);
    view_->closeRecordingIndicator();
}

// At rest nothing is metered, watched or shown: the tick stops, so the program sleeps until an event.
void DiagnosticApp::updateTick() {
    if (!recording_ && !processing_ && !view_->showsPermissions()) {
        tickTimer_.stop();
    } else if (!tickTimer_.isActive()) {
        tickTimer_ = mainThread().runEvery(tickInterval, guarded([this] { tick(); }));
    }
}

// A window that opens is brought up to date on the next turn, not a tick later.
void DiagnosticApp::permissionsWindowShownOrHidden() {
    if (view_->showsPermissions()) mainThread().post(guarded([this] { view_->refreshPermissions(); }));
    updateTick();
}

void DiagnosticApp::tick() {
    view_->refreshPermissions();
    if (recording_) {
        const float power = services_.audioRecorder->averagePower();
        view_->showInputLevel(std::min(1.0, std::pow(10.0, power / 20.0)));
        if (!services_.audioRecorder->isRecording()) {
            cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Microphone recording interrupted"));
            return;
        }
        if (recordingStarted_ && mainThread().now() - *recordingStarted_ > longestRecording) {
            cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Two-minute recording safety limit reached"));
            return;
        }
    }
    watchInsertion();
}

// The watchdog behind the observers: a destination that no longer matches the live focus closes
// the gate even when no notification said so.
void DiagnosticApp::watchInsertion() {
    if (!recording_ && !processing_) return;
    if (completing_ || gate_.reason()) return;
    if (destination_ && destination_->matches()) return;
    invalidate(QT_TRANSLATE_NOOP("talkwren::Message", "Focused field, caret, text, or permissions changed"));
}

void DiagnosticApp::cancel(const Message& reason) {
    recordingSelection_.reset();
    connectionPreparation_.request_stop();
    if (processingTask_) processingTask_->stop.request_stop();
    processingTask_.reset();
    generation_ = Uuid::random();
    stopRecorder();
    processing_ = false;
    completing_ = false;
    dropDestination();
    log(reason.english());
    status(stoppedStatus(reason));
}

// The key or button that runs the toggle command is itself heard as interference, shortly before the
// command arrives: during a toggled recording interference waits that long, and the toggle that ends
// the recording forgives it. The field's own changes still close the gate at once.
void DiagnosticApp::interfere(const Message& reason) {
    if (!recording_ || recordingTrigger_ != RecordingTrigger::toggle) {
        invalidate(reason);
        return;
    }
    if (heldInterference_) return;
    heldInterference_ = reason;
    mainThread().runAfter(toggleBindingDelay, guarded([this, generation = generation_] {
                              if (generation != generation_ || !heldInterference_) return;
                              invalidate(*std::exchange(heldInterference_, std::nullopt));
                          }));
}

void DiagnosticApp::invalidate(const Message& reason) {
    if (!recording_ && !processing_) return;
    if (completing_ || gate_.reason()) return;
    gate_.invalidate(reason);
    log("Automatic insertion cancelled: " + reason.english() + ". Draft will remain available.");
    // The first reason is final: nothing the field does from now on can change the outcome, so it is
    // no longer watched (typing on would otherwise cost a check and a log line per key).
    if (destination_) destination_->stopObserving();
}

void DiagnosticApp::dropDestination() {
    if (destination_) destination_->stopObserving();
    destination_.reset();
}

// The last recording goes; one kept after a failed transcription stays until retried or deleted.
void DiagnosticApp::removeAudio() {
    recordingSelection_.reset();
    services_.audioPlayer->stop();
    if (audioURL_ && !keptRecordings_.contains(*audioURL_)) {
        std::error_code ignored;
        std::filesystem::remove(*audioURL_, ignored);
    }
    audioURL_.reset();
    defaults_->remove(stored::temporaryAudio);
}

std::optional<std::filesystem::path> DiagnosticApp::audioPath() const {
    if (const std::optional<KeptRecordings::Recording> kept = keptRecordings_.newest()) return kept->path;
    return audioURL_;
}

void DiagnosticApp::playRecording() {
    const std::optional<std::filesystem::path> audio = audioPath();
    if (recording_ || processing_ || !audio) {
        log("No completed recording available for playback.");
        return;
    }
    if (const std::optional<std::string> failure = services_.audioPlayer->play(audio->string())) {
        log("Playback failed: " + *failure);
        return;
    }
    log("Playing local recording.");
}

void DiagnosticApp::deleteAudio() {
    if (recording_ || processing_) return;
    if (const std::optional<KeptRecordings::Recording> kept = keptRecordings_.newest()) {
        services_.audioPlayer->stop();
        keptRecordings_.discard(kept->path);
        if (audioURL_ == kept->path) audioURL_.reset();
        announceChange();
    } else {
        removeAudio();
    }
    log("Local recording deleted.");
}

// The recording moves to the user's data, where it outlives the program, and the audio actions
// act on it until it is retried or deleted.
void DiagnosticApp::keepFailedRecording(const std::filesystem::path& audio, DraftingStyle style) {
    if (keptRecordings_.contains(audio)) return;
    const std::optional<std::filesystem::path> kept = keptRecordings_.keep(audio, style);
    if (!kept) {
        log("The recording could not be kept for a later retry.");
        return;
    }
    if (audioURL_ == audio) {
        audioURL_ = kept;
        defaults_->remove(stored::temporaryAudio);
    }
    log("Recording kept until it is retried or deleted.");
    announceChange();
}

void DiagnosticApp::loadKeptRecordings() {
    keptRecordings_.load();
    if (const std::size_t count = keptRecordings_.items().size()) {
        log("Recordings kept after a failed transcription: " + std::to_string(count) + ".");
    }
}

} // namespace talkwren
