#pragma once

#include "core/AudioCodecs.h"

#include <cstdint>
#include <memory>
#include <string>

namespace talkwren {

// Writes mono 16-bit samples as AAC (FFmpeg's native encoder) into a new MPEG-4 audio (.m4a) file
// of mode 0600: a recording is the user's private speech. Never opens an existing file or follows
// a link.
class AacFileWriter final : public AudioCodecs::Writer {
public:
    static constexpr int sampleRate = AudioCodecs::aacSampleRate;

    // Throws AudioFileError when the file or the encoder cannot be set up.
    explicit AacFileWriter(const std::string& path);
    ~AacFileWriter() override;
    AacFileWriter(const AacFileWriter&) = delete;
    AacFileWriter& operator=(const AacFileWriter&) = delete;

    void write(const std::int16_t* samples, std::size_t count) override;
    void finish() override;

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace talkwren
