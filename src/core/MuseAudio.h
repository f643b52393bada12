#pragma once

#include "core/AudioCodecsModule.h"

#include <filesystem>
#include <stop_token>
#include <string>

namespace talkwren {

// Meta Muse's speech endpoint takes WAV only: this turns a recording into a WAV file in memory of
// 16-bit signed little-endian PCM, mono, 24,000 samples a second, with the canonical 44-byte header.
class MuseAudio {
public:
    // Decodes any audio file the codecs read, mixing down and resampling as needed. Throws the
    // conversion DraftingFailure when the file cannot be opened, decoded or converted, one that
    // says so when the codecs cannot be loaded, OpenAIError(noSpeech) when it holds no samples,
    // OpenAIError(audioSize) as soon as the WAV would pass the upload limit, and OperationCancelled
    // between reads once `stop` is requested.
    static std::string wave(const std::filesystem::path& recording, const std::stop_token& stop,
                            AudioCodecs& codecs = AudioCodecsModule::installed());
};

} // namespace talkwren
