#pragma once

#include "codecs/FFmpegOwners.h"
#include "core/AudioCodecs.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace talkwren {

// The best audio stream of any file FFmpeg reads, mixed down to one channel of 16-bit samples at
// the rate asked for. Throws AudioFileError when the file cannot be opened, decoded or converted, or
// claims a rate no recording has.
class FFmpegMonoDecoder final : public AudioCodecs::MonoDecoder {
public:
    using Take = std::function<void(std::span<const std::int16_t>)>;

    // Opens the file and its decoder.
    FFmpegMonoDecoder(const std::filesystem::path& file, int sampleRate);
    ~FFmpegMonoDecoder() override;
    FFmpegMonoDecoder(const FFmpegMonoDecoder&) = delete;
    FFmpegMonoDecoder& operator=(const FFmpegMonoDecoder&) = delete;

    double promisedSeconds() const override;
    void decode(const std::stop_token& stop, const Take& take) override;

private:
    void receiveFrames(const Take& take);
    void startResampler(const AVFrame& frame);
    int convert(const std::uint8_t** input, int count, const Take& take);

    ffmpeg::Input input_;
    int sampleRate_;
    ffmpeg::Packet packet_{av_packet_alloc()};
    ffmpeg::Frame frame_{av_frame_alloc()};
    int stream_ = -1;
    ffmpeg::Codec decoder_;
    ffmpeg::Resampler resampler_;
    int inputFormat_ = -1;
    int inputRate_ = 0;
    AVChannelLayout inputLayout_{};
    std::vector<std::int16_t> converted_;
};

} // namespace talkwren
