/*
 * Turns a recording, or a transcript given in its place, into a draft in steps: key, transcript,
 * draft, completion. The steps run on the main thread; inBackground sends slow work to a worker
 * and continues with a callback, while the shared Run pointer carries the state from one step to
 * the next. A step that cannot go on ends in failRun. A run is current while generation_ equals
 * its token, and receivedTranscript, finishRun and failRun do nothing for one that is not, so a
 * late answer to a cancelled run changes nothing.
 */
#include "session/DiagnosticApp.h"

#include "core/Translatable.h"

#include "core/Cancellation.h"
#include "core/MuseAudio.h"
#include "core/ProviderErrors.h"
#include "platform/Background.h"
#include "services/APIKeyStore.h"
#include "services/Failure.h"
#include "session/OnDeviceTranscription.h"
#include "session/PipelineRun.h"

#include <fstream>
#include <stdexcept>

namespace talkwren {

namespace {

// The recording as recorded. A file that cannot be read is not the user's doing: it gets the
// general processing message.
std::string fileBytes(const std::filesystem::path& path) {
    // Read in one piece at its full size: a recording runs to megabytes.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is the size; a file that did not open and a
    // position that cannot be told both give a negative number.
    const std::streamoff size = file ? std::streamoff(file.tellg()) : -1;
    if (size < 0) throw std::runtime_error("recording unreadable");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that has shrunk since it was measured makes the read come up short, which sets the
    // stream's fail state and throws instead of returning padded bytes.
    if (!file.seekg(0) || !file.read(bytes.data(), size)) throw std::runtime_error("recording unreadable");
    return bytes;
}

// What the user is told when a run fails.
Message failureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCancelled&) {
        return QT_TRANSLATE_NOOP("talkwren::Message", "Request cancelled.");
    } catch (const DescribedError& failure) {
        return failure.description();
    } catch (...) {
        // Plain standard exceptions end here, among them the unreadable recording of fileBytes and
        // the filesystem_error of obtainTranscript.
        return QT_TRANSLATE_NOOP("talkwren::Message", "Processing failed. Retry the available audio or transcript.");
    }
}

// Rethrowing is how the type behind the pointer is found. The pointer must not be null; an error
// of another type counts as no match.
bool isProviderError(const std::exception_ptr& error, OpenAIError::Kind kind) {
    try {
        std::rethrow_exception(error);
    } catch (const OpenAIError& providerError) {
        return providerError.kind() == kind;
    } catch (...) {
        return false;
    }
}

bool isNoSpeech(const std::exception_ptr& error) { return isProviderError(error, OpenAIError::Kind::noSpeech); }

// Whether a later try of the same recording may get through: one without speech holds no words,
// and one of a size no provider takes fails the same way again.
bool mayRetrySameRecording(const std::exception_ptr& error) {
    return !isNoSpeech(error) && !isProviderError(error, OpenAIError::Kind::audioSize);
}

} // namespace

void DiagnosticApp::runPipeline(std::optional<std::filesystem::path> audio, std::optional<std::string> transcript,
                                DraftingStyle style, std::optional<std::string> selection) {
    if (processing_) return;
    const DraftingPreferences preferences = settings_.draftingPreferences();
    auto run = std::make_shared<PipelineRun>(PersonalDictionary(*defaults_));
    run->key = cachedKey_;
    run->practice = view_->isPracticeRecording(generation_);
    run->provider = settings_.provider();
    run->configuration = settings_.configuration();
    // Checked before processing_ is set, so settings that fail leave no run behind that would
    // block the next one.
    try {
        run->configuration.validate();
    } catch (const DescribedError& error) {
        status({SessionStatus::Kind::problem, error.description()});
        return;
    }
    // The flag comes first because updateTick reads it: after a recording has ended, it is what
    // keeps the tick running, and with it the watch on the destination.
    processing_ = true;
    updateTick();
    // Taking over the recording's generation ties the run to it. cancel draws a new generation,
    // and from then on the two differ.
    run->token = generation_;
    run->customInstructions = preferences.customInstructions.value_or("");
    run->audio = std::move(audio);
    run->transcript = std::move(transcript);
    run->style = style;
    run->selection = std::move(selection);
    // This is the handle through which cancel reaches the run's stop source.
    processingTask_ = run;
    mainThread().post(guarded([this, run] { obtainKey(run); }));
}

// Runs `work` on a worker of the lane with the run's stop token and hands its result to `then` on
// the main thread; a failure, or a stop requested meanwhile, goes to the run's error handler instead.
template <typename Result>
void DiagnosticApp::inBackground(const Run& run, Lane lane, std::function<Result(std::stop_token)> work,
                                 std::function<void(Result)> then) {
    // The callback holds its own copy of the shared pointer, so the run outlives the reset of
    // processingTask_ until its last callback is gone.
    auto finish = [this, run, then = std::move(then)](Outcome<Result> outcome) {
        if (outcome.succeeded()) {
            then(std::move(outcome.value()));
        } else {
            failRun(run, outcome.error());
        }
    };
    runInBackground<Result>(services_.mainThread, {.lane = lane, .owner = alive_, .stop = run->stop.get_token()},
                            std::move(work), std::move(finish));
}

void DiagnosticApp::obtainKey(const Run& run) {
    if (run->key) {
        obtainTranscript(run);
        return;
    }
    // A practice recording may start without a cached key, so only for it is the secret store
    // asked; any other run without a key fails at once.
    if (!run->practice) {
        failRun(run, std::make_exception_ptr(OpenAIError(OpenAIError::Kind::missingKey)));
        return;
    }
    inBackground<std::optional<std::string>>(
        run, Lane::quick,
        [store = APIKeyStore(services_.secretStore, run->provider)](std::stop_token) { return store.requestKey(); },
        [this, run](std::optional<std::string> key) {
            if (!key) {
                failRun(run, std::make_exception_ptr(OpenAIError(OpenAIError::Kind::missingKey)));
                return;
            }
            // The key goes into this run alone, and cachedKey_ stays as it was. Later steps
            // dereference run->key unchecked, so it must be set before obtainTranscript.
            run->key = std::move(key);
            obtainTranscript(run);
        });
}

void DiagnosticApp::obtainTranscript(const Run& run) {
    // Catches a cancel that came between the post in runPipeline and this step, before a status is
    // shown or work begins.
    if (run->stop.stop_requested()) return failRun(run, std::make_exception_ptr(OperationCancelled()));
    // A given transcript skips the audio altogether; false keeps receivedTranscript from saving it
    // as a draft of its own.
    if (run->transcript) return receivedTranscript(run, *run->transcript, false);
    if (!run->audio) return failRun(run, std::make_exception_ptr(Failure("No recording available. Record again.")));
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(*run->audio, sizeError);
    if (sizeError) {
        return failRun(run, std::make_exception_ptr(std::filesystem::filesystem_error("size", sizeError)));
    }
    // An empty file and one over the limit get the same error, which mayRetrySameRecording
    // rejects, so failRun does not keep the recording. A file of exactly uploadLimit bytes passes.
    if (size == 0 || size > OpenAIClient::uploadLimit) {
        return failRun(run, std::make_exception_ptr(OpenAIError(OpenAIError::Kind::audioSize)));
    }
    status({SessionStatus::Kind::processing, QT_TRANSLATE_NOOP("talkwren::Message", "Transcribing\u2026")}, true);
    log("Transcription started.");
    // For this provider the words are recognised on this computer, and the audio is not uploaded.
    // The call blocks until it is done, hence the slow lane.
    if (run->provider == APIProvider::anthropic) {
        inBackground<std::string>(
            run, Lane::slow,
            [recognizer = services_.speechRecognizer, path = run->audio->string()](std::stop_token stop) {
                return OnDeviceTranscription::transcribe(*recognizer, path, stop);
            },
            [this, run](std::string transcript) { receivedTranscript(run, transcript, true); });
        return;
    }
    transcribeRemotely(run);
}

// Takes two trips to a worker: the quick lane reads or converts the file, then the slow lane waits
// for the network. The second starts from the first one's callback, so a stop in between ends in
// failRun and nothing is uploaded.
void DiagnosticApp::transcribeRemotely(const Run& run) {
    inBackground<std::string>(
        run, Lane::quick,
        [path = *run->audio, wave = run->provider == APIProvider::meta](std::stop_token stop) {
            return wave ? MuseAudio::wave(path, stop) : fileBytes(path);
        },
        [this, run](std::string audio) {
            inBackground<std::string>(
                run, Lane::slow,
                [client = apiClient_, audio = std::move(audio), provider = run->provider, key = *run->key,
                 configuration = run->configuration](std::stop_token stop) {
                    return client.transcribe(audio, provider, key, configuration, stop);
                },
                [this, run](std::string transcript) { receivedTranscript(run, transcript, true); });
        });
}

void DiagnosticApp::receivedTranscript(const Run& run, const std::string& transcript, bool fromAudio) {
    if (generation_ != run->token) return;
    // Asked for first: the rest runs while the provider answers, whose answer reaches this thread
    // only after it.
    requestDraft(run, transcript);
    // Only here is run->audio certain to be set, and keepTranscript dereferences it.
    if (fromAudio) keepTranscript(run, transcript);
    const char* drafting = run->selection
                               ? QT_TRANSLATE_NOOP("talkwren::Message", "Drafting with highlighted text\u2026")
                               : QT_TRANSLATE_NOOP("talkwren::Message", "Drafting\u2026");
    status({SessionStatus::Kind::processing, drafting}, true);
    log("Transcript received. Prompt generation started.");
}

void DiagnosticApp::requestDraft(const Run& run, const std::string& transcript) {
    // Verbatim text goes out as it was heard; other styles have the personal dictionary applied
    // first. finishRun still gets the transcript without those replacements.
    std::string input = run->style == DraftingStyle::verbatim ? transcript : run->dictionary.applying(transcript);
    inBackground<std::string>(
        run, Lane::slow,
        [client = apiClient_, input = std::move(input), run](std::stop_token stop) {
            // The view points into run->selection, which the captured run keeps alive during the
            // call. Meanwhile the main thread may write transcriptOnlyDraft, so this worker must
            // not read that field.
            const std::optional<std::string_view> selection =
                run->selection ? std::optional<std::string_view>(*run->selection) : std::nullopt;
            return client.generate(input, selection, run->style, run->customInstructions, run->provider, *run->key,
                                   run->configuration, stop);
        },
        [this, run, transcript](std::string draft) { finishRun(run, transcript, draft); });
}

void DiagnosticApp::keepTranscript(const Run& run, const std::string& transcript) {
    // Until the provider answers, the transcript stands in as the draft's text too. The id lets
    // finishRun pass this draft on to completeDraft, and tells failRun that the words are already
    // saved.
    run->transcriptOnlyDraft = drafts_.append(transcript, transcript, true, run->style);
    selectedDraftID_ = run->transcriptOnlyDraft;
    refreshDrafts();
    // The words are safe in the saved drafts now; a recording kept for them is done with.
    if (keptRecordings_.contains(*run->audio)) {
        keptRecordings_.discard(*run->audio);
        // Cleared only if it still names the discarded file; it may point to another recording.
        if (audioURL_ == run->audio) audioURL_.reset();
    }
}

void DiagnosticApp::finishRun(const Run& run, const std::string& transcript, const std::string& draft) {
    if (generation_ != run->token) return;
    completeDraft(draft, transcript, run->style, run->transcriptOnlyDraft);
    view_->practiceFinished(run->token, draft);
    processingTask_.reset();
}

// Ends the current run and decides what becomes of its recording. If the upload fails, the
// recording is kept for a retry; if drafting fails after a transcription, transcriptOnlyDraft is
// set and the recording is not kept.
void DiagnosticApp::failRun(const Run& run, const std::exception_ptr& error) {
    if (generation_ != run->token) return;
    processing_ = false;
    processingTask_.reset();
    dropDestination();
    const Message message = failureMessage(error);
    log(message.english());
    // Words that never reached a transcript exist only in the recording; a practice recording is
    // only a try.
    if (run->audio && !run->transcriptOnlyDraft && !run->practice && mayRetrySameRecording(error)) {
        keepFailedRecording(*run->audio, run->style);
    }
    // Silence in an ordinary recording is no problem to report while the monitor is on, so the
    // status returns to ready. A practice recording still gets the message.
    if (isNoSpeech(error) && monitorEnabled_ && !run->practice) {
        status(readyStatus());
    } else {
        endWithoutInsertion({SessionStatus::Kind::problem, message});
    }
}

} // namespace talkwren
