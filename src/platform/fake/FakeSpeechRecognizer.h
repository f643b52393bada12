#pragma once

#include "platform/SpeechRecognizer.h"

#include <string>
#include <vector>

namespace talkwren {

// A recogniser whose states and result the test scripts. Set it up before the code under test runs.
class FakeSpeechRecognizer final : public SpeechRecognizer {
public:
    bool supportsOnDevice = true;
    SpeechAuthorization authorization = SpeechAuthorization::authorized;
    // What the user answers when asked.
    SpeechAuthorization userAnswer = SpeechAuthorization::authorized;
    bool available = true;
    SpeechRecognition result{SpeechRecognition::Outcome::recognized, "Hello world"};

    int authorizationRequests() const { return authorizationRequests_; }
    const std::vector<std::string>& recognizedFiles() const { return recognizedFiles_; }

    bool supportsOnDeviceRecognition() const override { return supportsOnDevice; }
    SpeechAuthorization authorizationStatus() const override { return authorization; }
    SpeechAuthorization requestAuthorization() override;
    bool isAvailable() const override { return available; }
    SpeechRecognition recognize(const std::string& audioPath, std::stop_token stop) override;

private:
    int authorizationRequests_ = 0;
    std::vector<std::string> recognizedFiles_;
};

} // namespace talkwren
