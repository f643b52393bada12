#pragma once

#include "platform/MicrophoneAccess.h"
#include "platform/fake/FakeMainThread.h"

#include <memory>

namespace talkwren {

// Microphone permission as the test sets it; a request for an undetermined permission takes the
// user's scripted answer, delivered when the main thread next runs.
class FakeMicrophoneAccess final : public MicrophoneAccess {
public:
    explicit FakeMicrophoneAccess(std::shared_ptr<FakeMainThread> mainThread);

    MicrophoneAuthorization authorization = MicrophoneAuthorization::authorized;
    // What the user answers when asked.
    bool userGrants = true;

    int requestCount() const { return requestCount_; }

    MicrophoneAuthorization status() const override { return authorization; }
    void requestAccess(std::function<void(bool granted)> completion) override;

private:
    std::shared_ptr<FakeMainThread> mainThread_;
    int requestCount_ = 0;
};

} // namespace talkwren
