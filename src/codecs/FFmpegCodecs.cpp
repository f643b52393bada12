/*
 * Hands out the FFmpeg decoder and AAC writer, and exports the function that gives access to them.
 */
#include "codecs/FFmpegCodecs.h"

#include "codecs/AacFileWriter.h"
#include "codecs/FFmpegMonoDecoder.h"

extern "C" {
#include <libavutil/log.h>
}

namespace talkwren {

FFmpegCodecs::FFmpegCodecs() { av_log_set_level(AV_LOG_ERROR); }

std::unique_ptr<AudioCodecs::MonoDecoder> FFmpegCodecs::openMono(const std::filesystem::path& file, int sampleRate) {
    return std::make_unique<FFmpegMonoDecoder>(file, sampleRate);
}

std::unique_ptr<AudioCodecs::Writer> FFmpegCodecs::createAacFile(const std::string& path) {
    return std::make_unique<AacFileWriter>(path);
}

} // namespace talkwren

extern "C" __attribute__((visibility("default"))) talkwren::AudioCodecs* talkwren_audio_codecs() {
    // Built on the first call, which also sets FFmpeg's log level; callers share this object and
    // must not delete it.
    static talkwren::FFmpegCodecs codecs;
    return &codecs;
}
