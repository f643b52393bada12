/*
 * Turns a recorded file into trimmed text with the given speech recognizer, or throws. Language
 * support, permission and availability are checked in that order before recognition starts, so
 * each obstacle gets its own message.
 */
#include "session/OnDeviceTranscription.h"

#include "core/Cancellation.h"
#include "core/ProviderErrors.h"
#include "core/Translatable.h"
#include "core/Unicode.h"

namespace talkwren {

namespace {

// Asks for permission only while the status is undetermined; an earlier refusal fails without a
// new request. The stop check comes before the answer is judged, so a run cancelled during the
// request ends as cancelled and not with the permission message.
void requireAuthorization(SpeechRecognizer& recognizer, const std::stop_token& stop) {
    SpeechAuthorization status = recognizer.authorizationStatus();
    if (status == SpeechAuthorization::notDetermined) status = recognizer.requestAuthorization();
    throwIfCancelled(stop);
    if (status != SpeechAuthorization::authorized) {
        throw DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message",
                                                "Allow Talkwren under System Settings \u2192 Privacy & Security \u2192 "
                                                "Speech Recognition, then retry the recording."));
    }
}

} // namespace

std::string OnDeviceTranscription::transcribe(SpeechRecognizer& recognizer, const std::string& audioPath,
                                              const std::stop_token& stop) {
    // Checked before permission, so the user is not asked to allow a recognition that cannot run
    // in their language.
    if (!recognizer.supportsOnDeviceRecognition()) {
        // pocketsphinx is installed with its US English model alone.
        throw DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message",
                                                "On-device transcription is unavailable for this computer\u2019s "
                                                "language (only US English is installed). Choose another provider in "
                                                "API Settings."));
    }
    requireAuthorization(recognizer, stop);
    if (!recognizer.isAvailable()) {
        throw DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message", "On-device speech recognition is unavailable. "
                                                                     "Retry the recording when it is available."));
    }
    const SpeechRecognition recognition = recognizer.recognize(audioPath, stop);
    // Comes before the outcome is read, so a stopped recognition is not reported as a failed
    // recording or as silence.
    throwIfCancelled(stop);
    switch (recognition.outcome) {
    case SpeechRecognition::Outcome::failed:
        throw DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message",
                                                "This recording could not be transcribed on this computer. Check your "
                                                "language and microphone, then retry."));
    case SpeechRecognition::Outcome::noResult: throw OpenAIError(OpenAIError::Kind::noSpeech);
    case SpeechRecognition::Outcome::recognized: break;
    }
    // Text of nothing but spaces trims to empty and counts as no speech, just like noResult, so a
    // returned transcript is never empty. " hello " comes back as "hello".
    std::string transcript = unicode::trimmed(recognition.transcript);
    if (transcript.empty()) throw OpenAIError(OpenAIError::Kind::noSpeech);
    return transcript;
}

} // namespace talkwren
