#pragma once

#include <stop_token>
#include <string>

namespace talkwren {

enum class SpeechAuthorization { notDetermined, denied, restricted, authorized };

// The end of one recognition.
struct SpeechRecognition {
    enum class Outcome {
        // The final transcript, as recognised (it may be empty or blank).
        recognized,
        // The recogniser reported an error.
        failed,
        // Recognition ended without a final result (also when it was stopped).
        noResult,
    };

    Outcome outcome = Outcome::noResult;
    // Only for `recognized`.
    std::string transcript;
};

// Speech recognition of an audio file on this computer only, never through a network service,
// for the user's current language.
//
// Unlike the other services, every call may block and may be made from any thread; callers run
// them off the main thread.
//
// Linux: pocketsphinx with Debian's en-US model, the audio decoded to 16 kHz mono; there is no
// permission to ask, so the authorization is always `authorized`.
class SpeechRecognizer {
public:
    virtual ~SpeechRecognizer() = default;

    // Whether on-device recognition exists for the user's current language.
    virtual bool supportsOnDeviceRecognition() const = 0;

    virtual SpeechAuthorization authorizationStatus() const = 0;
    // Asks the user where the status is not determined, waits for the answer and answers it;
    // otherwise answers the current status without asking.
    virtual SpeechAuthorization requestAuthorization() = 0;

    // Whether recognition can run right now.
    virtual bool isAvailable() const = 0;

    // Recognises the whole file and answers the final result only. A stop request ends the
    // recognition early with `noResult`.
    virtual SpeechRecognition recognize(const std::string& audioPath, std::stop_token stop) = 0;
};

} // namespace talkwren
