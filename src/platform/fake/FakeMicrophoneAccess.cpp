#include "platform/fake/FakeMicrophoneAccess.h"

#include <utility>

namespace talkwren {

FakeMicrophoneAccess::FakeMicrophoneAccess(std::shared_ptr<FakeMainThread> mainThread)
    : mainThread_(std::move(mainThread)) {}

void FakeMicrophoneAccess::requestAccess(std::function<void(bool granted)> completion) {
    ++requestCount_;
    if (authorization == MicrophoneAuthorization::notDetermined) {
        authorization = userGrants ? MicrophoneAuthorization::authorized : MicrophoneAuthorization::denied;
    }
    mainThread_->post(
        [completion = std::move(completion), granted = authorization == MicrophoneAuthorization::authorized] {
            if (completion) completion(granted);
        });
}

} // namespace talkwren
