#pragma once

#include "platform/AudioPlayer.h"

#include <optional>
#include <string>
#include <vector>

namespace talkwren {

// A player that records what it was asked to play.
class FakeAudioPlayer final : public AudioPlayer {
public:
    // play() fails with this description.
    std::optional<std::string> playFailure;

    const std::vector<std::string>& playedFiles() const { return playedFiles_; }
    const std::vector<UISound>& playedSounds() const { return playedSounds_; }
    bool isPlaying() const { return playing_; }

    std::optional<std::string> play(const std::string& path) override;
    void stop() override { playing_ = false; }
    void playSound(UISound sound) override { playedSounds_.push_back(sound); }

private:
    std::vector<std::string> playedFiles_;
    std::vector<UISound> playedSounds_;
    bool playing_ = false;
};

} // namespace talkwren
