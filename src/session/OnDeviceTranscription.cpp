#include "session/OnDeviceTranscription.h"

#include "core/Cancellation.h"
#include "core/ProviderErrors.h"
#include "core/Unicode.h"
#include "platform/PlatformTexts.h"

namespace talkwren {

namespace {

void requireAuthorization(SpeechRecognizer& recognizer, const std::stop_token& stop) {
    SpeechAuthorization status = recognizer.authorizationStatus();
    if (status == SpeechAuthorization::notDetermined) status = recognizer.requestAuthorization();
    throwIfCancelled(stop);
    if (status != SpeechAuthorization::authorized) {
        throw DraftingFailure("Allow Talkwren under System Settings \u2192 Privacy & Security \u2192 Speech "
                              "Recognition, then retry the recording.");
    }
}

} // namespace

std::string OnDeviceTranscription::transcribe(SpeechRecognizer& recognizer, const std::string& audioPath,
                                              const std::stop_token& stop) {
    if (!recognizer.supportsOnDeviceRecognition()) {
        throw DraftingFailure(platformText("Apple on-device transcription is unavailable for this Mac\u2019s "
                                           "language. Choose another provider in API Settings."));
    }
    requireAuthorization(recognizer, stop);
    if (!recognizer.isAvailable()) {
        throw DraftingFailure(
            platformText("Apple speech recognition is unavailable. Retry the recording when it is available."));
    }
    const SpeechRecognition recognition = recognizer.recognize(audioPath, stop);
    throwIfCancelled(stop);
    switch (recognition.outcome) {
    case SpeechRecognition::Outcome::failed:
        throw DraftingFailure(platformText("Apple could not transcribe this recording on device. Check your "
                                           "language and speech settings, then retry."));
    case SpeechRecognition::Outcome::noResult:
        throw OpenAIError(OpenAIError::Kind::noSpeech);
    case SpeechRecognition::Outcome::recognized:
        break;
    }
    std::string transcript = unicode::trimmed(recognition.transcript);
    if (transcript.empty()) throw OpenAIError(OpenAIError::Kind::noSpeech);
    return transcript;
}

} // namespace talkwren
