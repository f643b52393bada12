#include "codecs/FFmpegMonoDecoder.h"

#include "core/Cancellation.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <string>

namespace talkwren {

using ffmpeg::require;

namespace {

// Above any real recording's rate (studio audio goes to 768 kHz). A header claiming more would make
// the resampler build filters for it, which takes seconds and gigabytes.
constexpr int highestInputRate = 768'000;
// Below any real recording's rate (telephone audio is 8 kHz). A header claiming a rate of a few
// hertz would make a few hundred bytes fill memory with interpolated samples.
constexpr int lowestInputRate = 4'000;

ffmpeg::Input openInput(const std::filesystem::path& file) {
    // "file:" keeps a colon in the path from naming another protocol; the whitelist keeps a
    // playlist-like file from opening anything else.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const int opened = avformat_open_input(&context, ("file:" + file.string()).c_str(), nullptr, &options);
    av_dict_free(&options);
    require(opened, "Opening the audio file");
    ffmpeg::Input input(context);
    require(avformat_find_stream_info(input.get(), nullptr), "Reading the audio file");
    return input;
}

void requireRealRate(int rate) {
    if (rate < lowestInputRate || rate > highestInputRate) {
        throw AudioFileError("Audio conversion: the file claims " + std::to_string(rate) + " samples a second");
    }
}

} // namespace

FFmpegMonoDecoder::FFmpegMonoDecoder(const std::filesystem::path& file, int sampleRate)
    : input_(openInput(file)), sampleRate_(sampleRate) {
    if (!packet_ || !frame_) throw AudioFileError("Out of memory");
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    require(stream_, "Finding audio in the file");
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_) throw AudioFileError("Out of memory");
    require(avcodec_parameters_to_context(decoder_.get(), input_->streams[stream_]->codecpar), "Audio decoder");
    require(avcodec_open2(decoder_.get(), codec, nullptr), "Audio decoder");
}

FFmpegMonoDecoder::~FFmpegMonoDecoder() { av_channel_layout_uninit(&inputLayout_); }

double FFmpegMonoDecoder::promisedSeconds() const {
    return input_->duration > 0 ? double(input_->duration) / AV_TIME_BASE : 0;
}

void FFmpegMonoDecoder::decode(const std::stop_token& stop, const Take& take) {
    for (;;) {
        throwIfCancelled(stop);
        const int read = av_read_frame(input_.get(), packet_.get());
        if (read == AVERROR_EOF) break;
        require(read, "Reading the audio file");
        const int sent = packet_->stream_index == stream_ ? avcodec_send_packet(decoder_.get(), packet_.get()) : 0;
        av_packet_unref(packet_.get());
        require(sent, "Decoding the audio file");
        receiveFrames(take);
    }
    // Drain the decoder, then the resampler's filter delay.
    require(avcodec_send_packet(decoder_.get(), nullptr), "Decoding the audio file");
    receiveFrames(take);
    if (resampler_) {
        while (convert(nullptr, 0, take) > 0) {
        }
    }
}

void FFmpegMonoDecoder::receiveFrames(const Take& take) {
    for (;;) {
        const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
        require(received, "Decoding the audio file");
        if (!resampler_) startResampler(*frame_);
        if (frame_->format != inputFormat_ || frame_->sample_rate != inputRate_ ||
            av_channel_layout_compare(&frame_->ch_layout, &inputLayout_) != 0) {
            throw AudioFileError("Audio conversion: the stream changes its format");
        }
        convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples, take);
        av_frame_unref(frame_.get());
    }
}

// Set from the first decoded frame, whose layout may be more exact than the stream's. Later frames
// must keep to it.
void FFmpegMonoDecoder::startResampler(const AVFrame& frame) {
    requireRealRate(frame.sample_rate);
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;
    require(av_channel_layout_copy(&inputLayout_, &frame.ch_layout), "Audio layout");
    // A file that names no layout gets the usual one for its channel count.
    AVChannelLayout mixed{};
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&mixed, frame.ch_layout.nb_channels);
    } else {
        require(av_channel_layout_copy(&mixed, &frame.ch_layout), "Audio layout");
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* context = nullptr;
    const int made = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, sampleRate_, &mixed,
                                         static_cast<AVSampleFormat>(inputFormat_), inputRate_, 0, nullptr);
    av_channel_layout_uninit(&mixed);
    resampler_.reset(context);
    require(made, "Audio conversion");
    require(swr_init(resampler_.get()), "Audio conversion");
}

// Converts a frame's samples and hands them over; no input drains the resampler. Returns the number
// of samples produced.
int FFmpegMonoDecoder::convert(const std::uint8_t** input, int count, const Take& take) {
    const int room = swr_get_out_samples(resampler_.get(), count);
    require(room, "Audio conversion");
    if (room == 0) return 0;
    converted_.resize(static_cast<std::size_t>(room));
    auto* output = reinterpret_cast<std::uint8_t*>(converted_.data());
    const int produced = swr_convert(resampler_.get(), &output, room, input, count);
    require(produced, "Audio conversion");
    take(std::span<const std::int16_t>(converted_.data(), static_cast<std::size_t>(produced)));
    return produced;
}

} // namespace talkwren
