#pragma once

#include "core/FFmpegOwners.h"
#include "platform/linux/AudioFileError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <string>

// FFmpeg's error codes as AudioFileError; its objects' owners come from core/FFmpegOwners.h.
namespace talkwren::ffmpeg {

inline std::string describe(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Throws AudioFileError for a negative result, naming the step that failed.
inline void require(int result, const char* step) {
    if (result < 0) throw AudioFileError(std::string(step) + ": " + describe(result));
}

} // namespace talkwren::ffmpeg
