#pragma once

#include <functional>

namespace talkwren {

enum class MicrophoneAuthorization { notDetermined, restricted, denied, authorized };

// The user's permission to record the microphone. Main thread only.
//
// Linux has no such permission: authorized when an input device exists, denied otherwise; a
// request answers that at once.
class MicrophoneAccess {
public:
    virtual ~MicrophoneAccess() = default;

    virtual MicrophoneAuthorization status() const = 0;

    // Asks the user where the status is not determined; otherwise answers the current status.
    // The completion runs on the main thread, never from inside this call.
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;
};

} // namespace talkwren
