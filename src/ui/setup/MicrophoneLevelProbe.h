#pragma once

#include "platform/AudioRecorder.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace talkwren {

// Listens to the microphone while the guide shows its microphone step, so the user sees that
// Talkwren hears them: Linux asks no permission for the microphone, and a level that moves is the
// proof that the input works. The audio goes into a private scratch recording that is deleted as
// soon as the probe stops; nothing of it is kept.
class MicrophoneLevelProbe {
public:
    explicit MicrophoneLevelProbe(std::shared_ptr<AudioRecorder> recorder);
    MicrophoneLevelProbe(const MicrophoneLevelProbe&) = delete;
    MicrophoneLevelProbe& operator=(const MicrophoneLevelProbe&) = delete;
    ~MicrophoneLevelProbe();

    // Starts listening unless it already does; answers whether it listens.
    bool start();
    void stop();
    bool isListening() const { return path_.has_value(); }
    // The loudness now, 0 (silence) to 1 (full scale).
    double level() const;

private:
    std::shared_ptr<AudioRecorder> recorder_;
    std::optional<std::filesystem::path> path_;
};

} // namespace talkwren
