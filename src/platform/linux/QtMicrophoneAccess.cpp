/*
 * Derives the authorization from whether Qt lists an audio input, and posts the answer to a
 * request to the main thread, carrying the status found when the request was made.
 */
#include "platform/linux/QtMicrophoneAccess.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace talkwren {

MicrophoneAuthorization QtMicrophoneAccess::status() const {
    return QMediaDevices::audioInputs().isEmpty() ? MicrophoneAuthorization::denied
                                                  : MicrophoneAuthorization::authorized;
}

void QtMicrophoneAccess::requestAccess(std::function<void(bool granted)> completion) {
    mainThread_->post([completion = std::move(completion), granted = status() == MicrophoneAuthorization::authorized] {
        if (completion) completion(granted);
    });
}

} // namespace talkwren
