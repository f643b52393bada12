#pragma once

#include "core/AudioFileError.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

namespace talkwren {

// The best audio stream of any file FFmpeg reads, mixed down to one channel of 16-bit samples at
// `sampleRate`. Throws AudioFileError when the file cannot be opened, decoded or converted, or
// claims a rate no recording has; OperationCancelled between reads once `stop` is requested.
class MonoAudioDecoder {
public:
    // Opens the file and its decoder.
    MonoAudioDecoder(const std::filesystem::path& file, int sampleRate);
    ~MonoAudioDecoder();
    MonoAudioDecoder(const MonoAudioDecoder&) = delete;
    MonoAudioDecoder& operator=(const MonoAudioDecoder&) = delete;

    // The length the file's header promises, in seconds; 0 when it names none.
    double promisedSeconds() const;
    // Decodes to the end, handing over the samples piece by piece as they are converted.
    void decode(const std::stop_token& stop, const std::function<void(std::span<const std::int16_t>)>& take);

private:
    class Decoding;
    std::unique_ptr<Decoding> decoding_;
};

// Every sample of the file at once.
std::vector<std::int16_t> decodeMono(const std::filesystem::path& file, int sampleRate,
                                     const std::stop_token& stop = {});

} // namespace talkwren
