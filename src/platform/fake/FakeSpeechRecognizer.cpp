#include "platform/fake/FakeSpeechRecognizer.h"

namespace talkwren {

SpeechAuthorization FakeSpeechRecognizer::requestAuthorization() {
    if (authorization == SpeechAuthorization::notDetermined) {
        ++authorizationRequests_;
        authorization = userAnswer;
    }
    return authorization;
}

SpeechRecognition FakeSpeechRecognizer::recognize(const std::string& audioPath, std::stop_token stop) {
    recognizedFiles_.push_back(audioPath);
    if (stop.stop_requested()) return SpeechRecognition{SpeechRecognition::Outcome::noResult, {}};
    return result;
}

} // namespace talkwren
