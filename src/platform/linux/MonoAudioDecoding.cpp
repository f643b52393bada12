/*
 * Turns an audio file into mono 16-bit samples at the rate asked for, all held in memory. The
 * constructor opens the file, picks a stream and readies its decoder; samples() then reads
 * packets, and each decoded frame passes through the resampler onto the end of samples_. At the
 * end of the file the decoder is drained before the resampler, since its last frames still have to
 * be converted.
 */
#include "platform/linux/MonoAudioDecoding.h"

#include "core/Cancellation.h"
#include "platform/linux/FFmpegHandles.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <memory>

namespace talkwren {

using ffmpeg::require;

namespace {

// Decodes the best audio stream and resamples it to mono 16-bit samples.
class MonoDecoder {
public:
    MonoDecoder(const std::string& path, int sampleRate) : sampleRate_(sampleRate) {
        // "file:" keeps a colon in the path from naming another protocol; the whitelist keeps a
        // playlist-like file from opening anything else.
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        AVFormatContext* context = nullptr;
        const int opened = avformat_open_input(&context, ("file:" + path).c_str(), nullptr, &options);
        av_dict_free(&options);
        require(opened, "Opening the audio file");
        // Ownership is taken only after the check: on failure avformat_open_input has already
        // freed the context.
        input_.reset(context);
        require(avformat_find_stream_info(input_.get(), nullptr), "Reading the audio file");
        const AVCodec* decoderCodec = nullptr;
        stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
        require(stream_, "Finding audio in the file");
        decoder_.reset(avcodec_alloc_context3(decoderCodec));
        // The packet and the frame were allocated by their member initialisers, so all three
        // allocations are checked here.
        if (!decoder_ || !packet_ || !frame_) throw AudioFileError("Out of memory");
        require(avcodec_parameters_to_context(decoder_.get(), input_->streams[stream_]->codecpar), "Audio decoder");
        require(avcodec_open2(decoder_.get(), decoderCodec, nullptr), "Audio decoder");
    }

    // Good for one call: it reads the input to its end and moves the samples out. A stop request
    // is noticed between packets.
    std::vector<std::int16_t> samples(const std::stop_token& stop) {
        for (;;) {
            throwIfCancelled(stop);
            const int read = av_read_frame(input_.get(), packet_.get());
            if (read == AVERROR_EOF) break;
            require(read, "Reading the audio file");
            // Packets of other streams, such as cover art, are passed over. The result is checked
            // only after the packet has been released for the next read.
            const int sent = packet_->stream_index == stream_ ? avcodec_send_packet(decoder_.get(), packet_.get()) : 0;
            av_packet_unref(packet_.get());
            require(sent, "Decoding the audio file");
            // Taking out every finished frame now leaves the decoder ready to accept the next
            // packet.
            receiveFrames();
        }
        // A null packet tells the decoder that no more input comes, so it gives up the frames it
        // was holding back.
        require(avcodec_send_packet(decoder_.get(), nullptr), "Decoding the audio file");
        receiveFrames();
        // The resampler holds back a few samples for its filter.
        if (resampler_) {
            while (convert(nullptr, 0) > 0) {
            }
        }
        return std::move(samples_);
    }

private:
    void receiveFrames() {
        for (;;) {
            const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
            // EAGAIN means the decoder wants another packet, EOF that it has been fully drained.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            require(received, "Decoding the audio file");
            if (!resampler_) startResampler(*frame_);
            convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_.get());
        }
    }

    void startResampler(const AVFrame& frame) {
        AVChannelLayout layout{};
        // Here only the number of channels is known, so the usual layout for it is assumed: two
        // channels become stereo.
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
        } else {
            require(av_channel_layout_copy(&layout, &frame.ch_layout), "Audio layout");
        }
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* context = nullptr;
        const int made = swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_S16, sampleRate_, &layout,
                                             static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&layout);
        resampler_.reset(context);
        require(made, "Audio conversion");
        require(swr_init(resampler_.get()), "Audio conversion");
    }

    // Makes room for the most the resampler could return, then trims to what it did. A frame of
    // 1024 samples at 44100 Hz becomes about 372 at 16000 Hz. Null input drains the resampler, and
    // a result of 0 ends that loop.
    int convert(const std::uint8_t** input, int count) {
        const int room = swr_get_out_samples(resampler_.get(), count);
        require(room, "Audio conversion");
        if (room == 0) return 0;
        const std::size_t start = samples_.size();
        samples_.resize(start + static_cast<std::size_t>(room));
        // Taken after the resize, which may have moved the samples.
        auto* output = reinterpret_cast<std::uint8_t*>(samples_.data() + start);
        const int produced = swr_convert(resampler_.get(), &output, room, input, count);
        require(produced, "Audio conversion");
        samples_.resize(start + static_cast<std::size_t>(produced));
        return produced;
    }

    int sampleRate_;
    ffmpeg::Input input_;
    int stream_ = -1;
    ffmpeg::Codec decoder_;
    ffmpeg::Packet packet_{av_packet_alloc()};
    ffmpeg::Frame frame_{av_frame_alloc()};
    ffmpeg::Resampler resampler_;
    std::vector<std::int16_t> samples_;
};

} // namespace

std::vector<std::int16_t> decodeMono(const std::string& path, int sampleRate, const std::stop_token& stop) {
    return MonoDecoder(path, sampleRate).samples(stop);
}

} // namespace talkwren
