/*
 * Encodes mono 16-bit samples into an AAC file and decodes an audio file back to mono 16-bit
 * samples, both through FFmpeg. Recording runs from write() into a buffer of floats, through the
 * encoder one frame at a time, then through the muxer and its I/O callbacks to a file descriptor.
 * finish() must come last, since it encodes the remainder and writes the trailer. Decoding pulls
 * packets, decodes them to frames and resamples each into one growing vector. Negative FFmpeg
 * results become AudioFileError, and the owner structs release FFmpeg's objects when an exception
 * unwinds.
 */
#include "platform/linux/AudioFiles.h"

#include "core/Cancellation.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace talkwren {

namespace {

// In bits per second: 64,000 is 8,000 bytes of audio a second, so the 64 KiB I/O buffer below
// holds about eight seconds.
constexpr int bitRate = 64'000;
constexpr int ioBufferSize = 64 * 1024;

std::string describe(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

void require(int result, const char* what) {
    if (result < 0) throw AudioFileError(std::string(what) + ": " + describe(result));
}

struct FormatContextFreer {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
// Closes the input file along with the context, unlike the freer above, whose output context
// writes through an AVIOContext owned separately.
struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
// avio_context_free leaves the buffer alone, so it goes first. It is read from the context because
// FFmpeg may have replaced the one originally passed in.
struct IOFreer {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

} // namespace

// The caller owns the returned descriptor. Only the file's owner may read or write it, and
// O_CLOEXEC keeps programs started later from inheriting it.
int createPrivateFile(const std::string& path) {
    // O_EXCL with O_CREAT refuses any existing name, a link included.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) throw AudioFileError("The recording file could not be created: " + std::string(std::strerror(errno)));
    return descriptor;
}

// The file, the muxer writing to it through its descriptor, and the encoder feeding the muxer.
struct AacFileWriter::Encoder {
    // -1 while no file is open; the destructor closes any other value.
    int file = -1;
    // Declared before the output context that points to it, so it is destroyed after that context.
    std::unique_ptr<AVIOContext, IOFreer> io;
    std::unique_ptr<AVFormatContext, FormatContextFreer> output;
    std::unique_ptr<AVCodecContext, CodecFreer> codec;
    std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
    // Owned by the output context.
    AVStream* stream = nullptr;
    // Samples waiting for a whole encoder frame.
    std::vector<float> pending;
    // Samples handed to the encoder so far, which is also the timestamp of the next frame because
    // the codec's time base is one sample.
    std::int64_t encodedSamples = 0;

    // The muxer's write callback. One write() may take only part of the data, so it loops until
    // all of it is stored, and a call interrupted by a signal is repeated.
    static int writeToFile(void* opaque, std::uint8_t* data, int size) {
        const int file = static_cast<Encoder*>(opaque)->file;
        for (int written = 0; written < size;) {
            const ssize_t result = ::write(file, data + written, static_cast<std::size_t>(size - written));
            if (result < 0 && errno == EINTR) continue;
            if (result <= 0) return AVERROR(errno ? errno : EIO);
            written += static_cast<int>(result);
        }
        return size;
    }

    // The muxer needs to seek because it goes back to fill in sizes it did not know when it began.
    // AVSEEK_SIZE asks for the file's length without moving the position, and AVSEEK_FORCE is
    // masked off because lseek does not know it.
    static std::int64_t seekInFile(void* opaque, std::int64_t offset, int whence) {
        const int file = static_cast<Encoder*>(opaque)->file;
        if (whence == AVSEEK_SIZE) {
            struct stat status {};
            return ::fstat(file, &status) == 0 ? status.st_size : AVERROR(errno);
        }
        const off_t position = ::lseek(file, offset, whence & ~AVSEEK_FORCE);
        return position < 0 ? AVERROR(errno) : position;
    }

    explicit Encoder(const std::string& path) {
        if (!frame || !packet) throw AudioFileError("Out of memory");
        const AVCodec* aac = avcodec_find_encoder_by_name("aac");
        if (!aac) throw AudioFileError("The AAC encoder is not available");
        AVFormatContext* context = nullptr;
        require(avformat_alloc_output_context2(&context, nullptr, "ipod", nullptr), "MPEG-4 audio output");
        output.reset(context);
        // Only named: the muxer writes through the descriptor below.
        output->url = av_strdup(path.c_str());
        codec.reset(avcodec_alloc_context3(aac));
        if (!codec) throw AudioFileError("Out of memory");
        codec->sample_rate = sampleRate;
        codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
        codec->bit_rate = bitRate;
        codec->time_base = {1, sampleRate};
        av_channel_layout_default(&codec->ch_layout, 1);
        // MPEG-4 keeps the codec configuration in the file's header instead of in the packets. The
        // flag has to be set before the codec is opened, which is when that configuration is
        // produced.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        require(avcodec_open2(codec.get(), aac, nullptr), "AAC encoder");
        stream = avformat_new_stream(output.get(), nullptr);
        if (!stream) throw AudioFileError("Out of memory");
        require(avcodec_parameters_from_context(stream->codecpar, codec.get()), "AAC stream");
        stream->time_base = codec->time_base;
        // Only now the file: nothing is left behind when the encoder cannot be set up.
        file = createPrivateFile(path);
        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
        // The callbacks get this object's address, so an Encoder must stay where it was built. The
        // writer holds it by unique_ptr, and moving that pointer does not move the object.
        io.reset(avio_alloc_context(buffer, ioBufferSize, 1, this, nullptr, &writeToFile, &seekInFile));
        if (!io) {
            // Without a context nothing has taken over the buffer.
            av_free(buffer);
            throw AudioFileError("Out of memory");
        }
        output->pb = io.get();
        output->flags |= AVFMT_FLAG_CUSTOM_IO;
        require(avformat_write_header(output.get(), nullptr), "Recording file header");
    }

    ~Encoder() {
        if (file >= 0) ::close(file);
    }

    // Encodes the whole frames in the buffer and keeps the rest for the next call; with last set,
    // the rest goes out as one short frame. With a frame size of 1024 and 2500 samples waiting,
    // two frames use 2048 and 452 stay, or become a third frame when last is set.
    void encodePending(bool last) {
        const auto frameSize = static_cast<std::size_t>(codec->frame_size);
        std::size_t used = 0;
        while (pending.size() - used >= frameSize || (last && used < pending.size())) {
            const std::size_t count = std::min(frameSize, pending.size() - used);
            encodeFrame(pending.data() + used, count);
            used += count;
        }
        // Removed once after the loop, so the remaining samples are shifted only once per call.
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }

    // Expects count to be between 1 and the codec's frame size. Format, layout and sample count
    // must be set before av_frame_get_buffer, which sizes the buffer from them, and they are set
    // on every call because the unref below clears them.
    void encodeFrame(const float* samples, std::size_t count) {
        frame->nb_samples = static_cast<int>(count);
        frame->format = codec->sample_fmt;
        frame->sample_rate = sampleRate;
        require(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout), "Audio frame");
        require(av_frame_get_buffer(frame.get(), 0), "Audio frame");
        std::memcpy(frame->data[0], samples, count * sizeof(float));
        frame->pts = encodedSamples;
        encodedSamples += static_cast<std::int64_t>(count);
        const int sent = avcodec_send_frame(codec.get(), frame.get());
        // The encoder keeps its own reference to the data. Releasing ours before checking the
        // result leaves the frame reusable on failure too.
        av_frame_unref(frame.get());
        require(sent, "AAC encoding");
        writePackets();
    }

    // Drains the encoder until it wants more input or has ended. Doing so after each frame leaves
    // room for the next avcodec_send_frame.
    void writePackets() {
        for (;;) {
            const int received = avcodec_receive_packet(codec.get(), packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            require(received, "AAC encoding");
            // Writing the header may have changed the stream's time base from the one requested,
            // so the timestamps are converted.
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so no unref is needed
            // before the next round.
            require(av_interleaved_write_frame(output.get(), packet.get()), "Writing the recording");
        }
    }
};

AacFileWriter::AacFileWriter(const std::string& path) : encoder_(std::make_unique<Encoder>(path)) {}

// Defined here, where Encoder is a complete type. Destroying a writer without finish() closes the
// file but drops the waiting samples and writes no trailer.
AacFileWriter::~AacFileWriter() = default;

void AacFileWriter::write(const std::int16_t* samples, std::size_t count) {
    if (!encoder_) throw AudioFileError("The recording file is closed");
    // Scales to the range from -1 up to just under 1: -32768 becomes -1.0 and 16384 becomes 0.5.
    for (std::size_t index = 0; index < count; ++index) encoder_->pending.push_back(float(samples[index]) / 32768.0f);
    encoder_->encodePending(false);
}

void AacFileWriter::finish() {
    if (!encoder_) return;
    // Taken out of the member first, so the writer counts as closed even if a step below throws. A
    // second finish() then does nothing, and write() throws.
    const auto encoder = std::move(encoder_);
    encoder->encodePending(true);
    // A null frame tells the encoder that no more input comes, which makes it release the packets
    // it still holds back.
    require(avcodec_send_frame(encoder->codec.get(), nullptr), "AAC encoding");
    encoder->writePackets();
    require(av_write_trailer(encoder->output.get()), "Completing the recording");
    avio_flush(encoder->io.get());
    if (encoder->io->error < 0) require(encoder->io->error, "Writing the recording");
    // Cleared before closing, so the destructor does not close the same descriptor again. Closing
    // here allows a late write error to be reported.
    const int file = std::exchange(encoder->file, -1);
    if (::close(file) != 0) throw AudioFileError("Writing the recording: " + std::string(std::strerror(errno)));
}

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
        // A failed open has already freed the context, so input_ takes it only after this check.
        require(opened, "Opening the audio file");
        input_.reset(context);
        require(avformat_find_stream_info(input_.get(), nullptr), "Reading the audio file");
        const AVCodec* decoderCodec = nullptr;
        stream_ = av_find_best_stream(input_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
        require(stream_, "Finding audio in the file");
        decoder_.reset(avcodec_alloc_context3(decoderCodec));
        if (!decoder_ || !packet_ || !frame_) throw AudioFileError("Out of memory");
        require(avcodec_parameters_to_context(decoder_.get(), input_->streams[stream_]->codecpar), "Audio decoder");
        require(avcodec_open2(decoder_.get(), decoderCodec, nullptr), "Audio decoder");
    }

    // Callable once, since it reads the input to its end and moves the result out. A file that
    // yields no frames gives an empty vector.
    std::vector<std::int16_t> samples(const std::stop_token& stop) {
        for (;;) {
            throwIfCancelled(stop);
            const int read = av_read_frame(input_.get(), packet_.get());
            if (read == AVERROR_EOF) break;
            require(read, "Reading the audio file");
            // Packets of other streams, such as cover art, are skipped and count as success.
            const int sent = packet_->stream_index == stream_ ? avcodec_send_packet(decoder_.get(), packet_.get()) : 0;
            av_packet_unref(packet_.get());
            require(sent, "Decoding the audio file");
            receiveFrames();
        }
        // A null packet makes the decoder hand out the frames it has delayed.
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
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            require(received, "Decoding the audio file");
            // Set up from the first decoded frame, whose format, rate and layout are then known
            // for certain.
            if (!resampler_) startResampler(*frame_);
            convert(const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            av_frame_unref(frame_.get());
        }
    }

    void startResampler(const AVFrame& frame) {
        AVChannelLayout layout{};
        // Some files give only a channel count. The default layout for it is assumed then, for
        // example stereo for two.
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

    // Appends the converted samples and returns how many there were; null input with a count of 0
    // drains the resampler. The room is an upper bound, so the vector grows first and is cut back
    // after: with 1000 samples held, room for 400 and 341 produced, it goes to 1400 and then 1341.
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
    std::unique_ptr<AVFormatContext, InputCloser> input_;
    int stream_ = -1;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder_;
    std::unique_ptr<AVPacket, PacketFreer> packet_{av_packet_alloc()};
    std::unique_ptr<AVFrame, FrameFreer> frame_{av_frame_alloc()};
    std::unique_ptr<SwrContext, ResamplerFreer> resampler_;
    std::vector<std::int16_t> samples_;
};

} // namespace

std::vector<std::int16_t> decodeMono(const std::string& path, int sampleRate, const std::stop_token& stop) {
    return MonoDecoder(path, sampleRate).samples(stop);
}

} // namespace talkwren
