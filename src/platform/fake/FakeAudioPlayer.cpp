/*
 * Records each accepted path and marks playback as running; a scripted failure changes neither.
 */
#include "platform/fake/FakeAudioPlayer.h"

namespace talkwren {

std::optional<std::string> FakeAudioPlayer::play(const std::string& path) {
    if (playFailure) return playFailure;
    playedFiles_.push_back(path);
    playing_ = true;
    return std::nullopt;
}

} // namespace talkwren
