#pragma once

#include "platform/linux/AudioFileError.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace talkwren {

// The audio of any file FFmpeg reads, mixed down to one channel of 16-bit samples at
// `sampleRate`. Throws AudioFileError, and OperationCancelled between reads once `stop` is
// requested.
std::vector<std::int16_t> decodeMono(const std::string& path, int sampleRate, const std::stop_token& stop = {});

} // namespace talkwren
