#pragma once

#include "core/AudioCodecs.h"

namespace talkwren {

// The codecs module's codecs: FFmpeg's decoders and its AAC encoder.
class FFmpegCodecs final : public AudioCodecs {
public:
    // Keeps FFmpeg to its errors: its informational lines (encoder statistics) are no use to the user.
    FFmpegCodecs();

    std::unique_ptr<MonoDecoder> openMono(const std::filesystem::path& file, int sampleRate) override;
    std::unique_ptr<Writer> createAacFile(const std::string& path) override;
};

} // namespace talkwren
