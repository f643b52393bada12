#pragma once

#include "core/AudioCodecs.h"
#include "core/Message.h"
#include "core/SharedModule.h"

#include <filesystem>

namespace talkwren {

// The codecs module could not be loaded: missing, or missing a library it needs.
class AudioCodecsMissing : public AudioFileError {
public:
    explicit AudioCodecsMissing(const std::string& reason);

    // The same for the user, translatable.
    const Message& description() const noexcept { return description_; }

private:
    Message description_;
};

// The codecs of a module loaded at the first file opened through it, not before: an idle program
// keeps FFmpeg's libraries out of its memory. A module that fails to load throws
// AudioCodecsMissing from that call and is tried again by the next.
class AudioCodecsModule final : public AudioCodecs {
public:
    // The program's module, installed beside it.
    static AudioCodecsModule& installed();

    explicit AudioCodecsModule(std::filesystem::path module);

    std::unique_ptr<MonoDecoder> openMono(const std::filesystem::path& file, int sampleRate) override;
    std::unique_ptr<Writer> createAacFile(const std::string& path) override;

private:
    AudioCodecs& loaded();

    SharedModule module_;
};

} // namespace talkwren
