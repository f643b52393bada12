#include "core/MuseAudio.h"

#include "core/Cancellation.h"
#include "core/FFmpegOwners.h"
#include "core/OpenAIClient.h"
#include "core/ProviderErrors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdint>
#include <memory>

namespace talkwren {

namespace {

constexpr int sampleRate = 24000;
constexpr std::size_t headerSize = 44;
constexpr std::size_t bytesPerSample = 2;
// Above any real recording's rate (studio audio goes to 768 kHz). A header claiming more would make
// the resampler build filters for it, which takes seconds and gigabytes.
constexpr int highestInputRate = 768'000;
// Below any real recording's rate (telephone audio is 8 kHz). A header claiming a rate of a few
// hertz would make a few hundred bytes fill the whole upload with interpolated samples.
constexpr int lowestInputRate = 4'000;

[[noreturn]] void conversionFailed() { throw DraftingFailure::wavConversionFailed(); }

void require(bool condition) {
    if (!condition) conversionFailed();
}

ffmpeg::Input openInput(const std::filesystem::path& recording) {
    // The "file:" prefix keeps a colon in the path from naming another protocol, and the whitelist
    // keeps a playlist-like file from making FFmpeg open anything but local files.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, ("file:" + recording.string()).c_str(), nullptr, &options);
    av_dict_free(&options);
    require(opened >= 0);
    ffmpeg::Input input(context);
    require(avformat_find_stream_info(input.get(), nullptr) >= 0);
    return input;
}

// Decodes the best audio stream of the file and delivers it as 24 kHz mono 16-bit samples.
class Conversion {
public:
    Conversion(const std::filesystem::path& recording, const std::stop_token& stop)
        : input_(openInput(recording)), stop_(stop), packet_(av_packet_alloc()), frame_(av_frame_alloc()) {
        require(packet_ && frame_);
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        require(stream_ >= 0 && codec != nullptr);
        decoder_.reset(avcodec_alloc_context3(codec));
        require(decoder_ != nullptr);
        require(avcodec_parameters_to_context(decoder_.get(), input_->streams[stream_]->codecpar) >= 0);
        require(avcodec_open2(decoder_.get(), codec, nullptr) >= 0);
        file_.reserve(expectedFileSize());
        file_.resize(headerSize);
    }

    ~Conversion() { av_channel_layout_uninit(&inputLayout_); }

    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // The WAV file: a header still to be written, then the samples.
    std::string file() {
        for (;;) {
            throwIfCancelled(stop_);
            const int read = av_read_frame(input_.get(), packet_.get());
            if (read == AVERROR_EOF) break;
            require(read >= 0);
            const bool ours = packet_->stream_index == stream_;
            const int sent = ours ? avcodec_send_packet(decoder_.get(), packet_.get()) : 0;
            av_packet_unref(packet_.get());
            require(sent >= 0);
            receiveFrames();
        }
        // Drain the decoder, then the resampler's filter delay.
        require(avcodec_send_packet(decoder_.get(), nullptr) >= 0);
        receiveFrames();
        if (resampler_) {
            while (convert(nullptr, 0) > 0) {
            }
        }
        return std::move(file_);
    }

private:
    void receiveFrames() {
        for (;;) {
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            require(received >= 0);
            if (!resampler_) startResampler(*frame_);
            require(frame_->format == inputFormat_ && frame_->sample_rate == inputRate_ &&
                    av_channel_layout_compare(&frame_->ch_layout, &inputLayout_) == 0);
            convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_.get());
        }
    }

    // Set from the first decoded frame, whose layout may be more exact than the stream's. Later
    // frames must keep to it.
    void startResampler(const AVFrame& frame) {
        require(frame.sample_rate >= lowestInputRate && frame.sample_rate <= highestInputRate);
        inputFormat_ = frame.format;
        inputRate_ = frame.sample_rate;
        require(av_channel_layout_copy(&inputLayout_, &frame.ch_layout) >= 0);
        // A file that names no layout gets the usual one for its channel count.
        AVChannelLayout mixed{};
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&mixed, frame.ch_layout.nb_channels);
        } else {
            require(av_channel_layout_copy(&mixed, &frame.ch_layout) >= 0);
        }
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* context = nullptr;
        const int allocated = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, sampleRate, &mixed,
                                                  static_cast<AVSampleFormat>(inputFormat_), inputRate_, 0, nullptr);
        av_channel_layout_uninit(&mixed);
        resampler_.reset(context);
        require(allocated >= 0 && swr_init(resampler_.get()) >= 0);
    }

    // The file size the stream's duration promises, so the samples are not moved as they grow.
    std::size_t expectedFileSize() const {
        const std::int64_t duration = input_->duration;
        if (duration <= 0) return headerSize;
        const double bytes = double(duration) / AV_TIME_BASE * sampleRate * bytesPerSample;
        return headerSize + static_cast<std::size_t>(std::min(bytes, double(OpenAIClient::uploadLimit)));
    }

    // Converts straight onto the end of the file; no input drains the resampler. Returns the
    // number of samples produced.
    int convert(const std::uint8_t** input, int inputSamples) {
        const int room = swr_get_out_samples(resampler_.get(), inputSamples);
        require(room >= 0);
        if (room == 0) return 0;
        const std::size_t start = file_.size();
        file_.resize(start + static_cast<std::size_t>(room) * bytesPerSample);
        auto* output = reinterpret_cast<std::uint8_t*>(file_.data() + start);
        const int produced = swr_convert(resampler_.get(), &output, room, input, inputSamples);
        require(produced >= 0);
        file_.resize(start + static_cast<std::size_t>(produced) * bytesPerSample);
        if (file_.size() > OpenAIClient::uploadLimit) throw OpenAIError(OpenAIError::Kind::audioSize);
        return produced;
    }

    ffmpeg::Input input_;
    const std::stop_token& stop_;
    ffmpeg::Packet packet_;
    ffmpeg::Frame frame_;
    int stream_ = -1;
    ffmpeg::Codec decoder_;
    ffmpeg::Resampler resampler_;
    int inputFormat_ = -1;
    int inputRate_ = 0;
    AVChannelLayout inputLayout_{};
    std::string file_;
};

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

std::string MuseAudio::wave(const std::filesystem::path& recording, const std::stop_token& stop) {
    std::string file = Conversion(recording, stop).file();
    const std::size_t dataSize = file.size() - headerSize;
    if (dataSize == 0) throw OpenAIError(OpenAIError::Kind::noSpeech);
    file.replace(0, headerSize, waveHeader(static_cast<std::uint32_t>(dataSize)));
    return file;
}

} // namespace talkwren
