#pragma once

#include "platform/MainThread.h"
#include "platform/MicrophoneAccess.h"

#include <memory>

namespace talkwren {

// Linux asks nobody: the microphone is allowed when the system has an audio input.
class QtMicrophoneAccess final : public MicrophoneAccess {
public:
    explicit QtMicrophoneAccess(std::shared_ptr<MainThread> mainThread) : mainThread_(std::move(mainThread)) {}

    MicrophoneAuthorization status() const override;
    void requestAccess(std::function<void(bool granted)> completion) override;

private:
    std::shared_ptr<MainThread> mainThread_;
};

} // namespace talkwren
