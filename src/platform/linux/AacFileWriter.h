#pragma once

#include "core/AudioFileError.h"

#include <cstdint>
#include <memory>
#include <string>

namespace talkwren {

// Creates a new file at `path` for writing, with mode 0600: a recording is the user's private
// speech. Never opens an existing file or follows a link. Answers the descriptor; throws
// AudioFileError.
int createPrivateFile(const std::string& path);

// Writes mono 16-bit samples as AAC (FFmpeg's native encoder) into an MPEG-4 audio (.m4a) file
// created with createPrivateFile().
class AacFileWriter {
public:
    static constexpr int sampleRate = 44'100;

    // Throws AudioFileError when the file or the encoder cannot be set up.
    explicit AacFileWriter(const std::string& path);
    ~AacFileWriter();
    AacFileWriter(const AacFileWriter&) = delete;
    AacFileWriter& operator=(const AacFileWriter&) = delete;

    // Throws AudioFileError when encoding or writing fails.
    void write(const std::int16_t* samples, std::size_t count);
    // Encodes what is left, completes the file and closes it. Throws AudioFileError.
    void finish();

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace talkwren
