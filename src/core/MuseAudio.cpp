#include "core/MuseAudio.h"

#include "core/OpenAIClient.h"
#include "core/ProviderErrors.h"

#include <algorithm>
#include <cstdint>

namespace talkwren {

namespace {

constexpr int sampleRate = 24000;
constexpr std::size_t headerSize = 44;
constexpr std::size_t bytesPerSample = 2;

// The file size the header's duration promises, so the samples are not moved as they grow.
std::size_t expectedFileSize(double seconds) {
    const double bytes = seconds * sampleRate * bytesPerSample;
    return headerSize + static_cast<std::size_t>(std::min(bytes, double(OpenAIClient::uploadLimit)));
}

// A header still to be written, then the samples, ended as soon as they pass the upload limit.
std::string samplesAfterHeader(const std::filesystem::path& recording, const std::stop_token& stop,
                               AudioCodecs& codecs) {
    try {
        const auto decoder = codecs.openMono(recording, sampleRate);
        std::string file(headerSize, '\0');
        file.reserve(expectedFileSize(decoder->promisedSeconds()));
        decoder->decode(stop, [&file](std::span<const std::int16_t> samples) {
            file.append(reinterpret_cast<const char*>(samples.data()), samples.size_bytes());
            if (file.size() > OpenAIClient::uploadLimit) throw OpenAIError(OpenAIError::Kind::audioSize);
        });
        return file;
    } catch (const AudioCodecsMissing& missing) {
        throw DraftingFailure(missing.description());
    } catch (const AudioFileError&) {
        throw DraftingFailure::wavConversionFailed();
    }
}

// The canonical header of 16-bit mono PCM at 24 kHz over `dataSize` bytes, all integers little-endian.
std::string waveHeader(std::uint32_t dataSize) {
    std::string header;
    const auto append = [&header](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) header += static_cast<char>(value >> (8 * i) & 0xff);
    };
    header += "RIFF";
    append(dataSize + 36, 4);
    header += "WAVEfmt ";
    append(16, 4);
    append(1, 2);
    append(1, 2);
    append(sampleRate, 4);
    append(sampleRate * bytesPerSample, 4);
    append(bytesPerSample, 2);
    append(16, 2);
    header += "data";
    append(dataSize, 4);
    return header;
}

} // namespace

std::string MuseAudio::wave(const std::filesystem::path& recording, const std::stop_token& stop, AudioCodecs& codecs) {
    std::string file = samplesAfterHeader(recording, stop, codecs);
    const std::size_t dataSize = file.size() - headerSize;
    if (dataSize == 0) throw OpenAIError(OpenAIError::Kind::noSpeech);
    file.replace(0, headerSize, waveHeader(static_cast<std::uint32_t>(dataSize)));
    return file;
}

} // namespace talkwren
