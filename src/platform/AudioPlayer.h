#pragma once

#include <optional>
#include <string>

namespace talkwren {

// The short sounds of the recording indicator.
enum class UISound { open, close };

// Plays the last recording and the interface's sounds. Main thread only.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Plays the audio file from its start, replacing any playback; answers absent when it plays,
    // else the system's description of why not.
    virtual std::optional<std::string> play(const std::string& path) = 0;
    // Stops the playback; safe to call when nothing plays.
    virtual void stop() = 0;

    // Plays the sound from its start, restarting it when it is playing. A sound whose resource is
    // missing stays silent.
    virtual void playSound(UISound sound) = 0;
};

} // namespace talkwren
