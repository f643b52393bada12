#pragma once

#include "core/AudioFileError.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace talkwren {

// What the program asks of audio files: a recording written as it is made, and any audio file read
// back as mono samples. FFmpeg does the work in a module of its own (AudioCodecsModule), so that
// the program maps FFmpeg's many libraries only once it records or decodes.
class AudioCodecs {
public:
    // The rate of every recording.
    static constexpr int aacSampleRate = 44'100;

    // The best audio stream of an opened file, mixed down to one channel of 16-bit samples.
    class MonoDecoder {
    public:
        virtual ~MonoDecoder() = default;
        // The length the file's header promises, in seconds; 0 when it names none.
        virtual double promisedSeconds() const = 0;
        // Decodes to the end, handing over the samples piece by piece as they are converted.
        // Throws AudioFileError; OperationCancelled between reads once `stop` is requested.
        virtual void decode(const std::stop_token& stop,
                            const std::function<void(std::span<const std::int16_t>)>& take) = 0;
    };

    // Mono 16-bit samples at aacSampleRate encoded as they arrive into a file of its own.
    class Writer {
    public:
        virtual ~Writer() = default;
        // Throws AudioFileError when encoding or writing fails.
        virtual void write(const std::int16_t* samples, std::size_t count) = 0;
        // Encodes what is left, completes the file and closes it. Throws AudioFileError.
        virtual void finish() = 0;
    };

    virtual ~AudioCodecs() = default;

    // Opens the file and its decoder for samples at `sampleRate`. Throws AudioFileError when the
    // file cannot be opened or claims a rate no recording has.
    virtual std::unique_ptr<MonoDecoder> openMono(const std::filesystem::path& file, int sampleRate) = 0;
    // A new file at `path`, mode 0600, of AAC in MPEG-4 audio (.m4a). Never opens an existing file
    // or follows a link. Throws AudioFileError when the file or the encoder cannot be set up; no
    // file is left behind when the encoder cannot.
    virtual std::unique_ptr<Writer> createAacFile(const std::string& path) = 0;

    // Every sample of the file at once.
    std::vector<std::int16_t> decodeMono(const std::filesystem::path& file, int sampleRate,
                                         const std::stop_token& stop = {});
};

} // namespace talkwren

// The one function the codecs module exports: its codecs, which live as long as the module is loaded.
extern "C" talkwren::AudioCodecs* talkwren_audio_codecs();
