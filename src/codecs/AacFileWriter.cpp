/*
 * Encodes mono 16-bit samples to AAC and muxes them into a new MPEG-4 file. write() queues samples
 * as floats in the Encoder, which cuts the queue into codec frames, sends them to the codec and
 * passes the finished packets to the muxer, whose output reaches the descriptor through two
 * callbacks. finish() comes last: it encodes the short remainder, drains the codec, writes the
 * trailer and closes the file.
 */
#include "codecs/AacFileWriter.h"

#include "codecs/FFmpegOwners.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace talkwren {

using ffmpeg::require;

namespace {

constexpr int bitRate = 64'000;
constexpr int ioBufferSize = 64 * 1024;

struct FormatContextFreer {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
// The buffer is freed through the context because FFmpeg may have replaced the one given at
// allocation, and avio_context_free does not free it.
struct IOFreer {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

int createPrivateFile(const std::string& path) {
    // O_EXCL with O_CREAT refuses any existing name, a link included.
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        throw AudioFileError("The recording file could not be created: " + std::string(std::strerror(errno)));
    return descriptor;
}

} // namespace

// The file, the muxer writing to it through its descriptor, and the encoder feeding the muxer.
struct AacFileWriter::Encoder {
    // -1 means there is no descriptor to close; finish() puts it back once it takes over the
    // closing.
    int file = -1;
    // Declared before output so that it is destroyed after it: output->pb points here.
    std::unique_ptr<AVIOContext, IOFreer> io;
    std::unique_ptr<AVFormatContext, FormatContextFreer> output;
    ffmpeg::Codec codec;
    ffmpeg::Frame frame{av_frame_alloc()};
    ffmpeg::Packet packet{av_packet_alloc()};
    AVStream* stream = nullptr;
    // Samples waiting for a whole encoder frame.
    std::vector<float> pending;
    // Samples sent to the codec so far, which is also the timestamp of the next frame.
    std::int64_t encodedSamples = 0;

    // Loops because write() may accept only part of the data; the muxer expects all of it written
    // or a negative error.
    static int writeToFile(void* opaque, std::uint8_t* data, int size) {
        const int file = static_cast<Encoder*>(opaque)->file;
        for (int written = 0; written < size;) {
            const ssize_t result = ::write(file, data + written, static_cast<std::size_t>(size - written));
            if (result < 0 && errno == EINTR) continue;
            // With errno at 0, AVERROR would give 0, which does not read as an error, so EIO
            // stands in.
            if (result <= 0) return AVERROR(errno ? errno : EIO);
            written += static_cast<int>(result);
        }
        return size;
    }

    // AVSEEK_SIZE asks for the file's size and must not move the position. AVSEEK_FORCE is an
    // FFmpeg flag that lseek does not know, so it is masked off.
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
        // One tick per sample, so timestamps are plain sample counts.
        codec->time_base = {1, sampleRate};
        av_channel_layout_default(&codec->ch_layout, 1);
        // MPEG-4 keeps the codec's configuration in the file header, not in the packets. The flag
        // has to be set before avcodec_open2, which produces that configuration.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        require(avcodec_open2(codec.get(), aac, nullptr), "AAC encoder");
        stream = avformat_new_stream(output.get(), nullptr);
        if (!stream) throw AudioFileError("Out of memory");
        require(avcodec_parameters_from_context(stream->codecpar, codec.get()), "AAC stream");
        stream->time_base = codec->time_base;
        // Only now the file: nothing is left behind when the encoder cannot be set up.
        file = createPrivateFile(path);
        auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
        // The context owns the buffer only once it exists, hence the av_free on failure. The
        // callbacks receive this, so the Encoder must stay at one address; moving the unique_ptr
        // that holds it does not change that.
        io.reset(avio_alloc_context(buffer, ioBufferSize, 1, this, nullptr, &writeToFile, &seekInFile));
        if (!io) {
            av_free(buffer);
            throw AudioFileError("Out of memory");
        }
        output->pb = io.get();
        output->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The muxer may choose another stream time base here, which is why writePackets()
        // rescales.
        require(avformat_write_header(output.get(), nullptr), "Recording file header");
    }

    ~Encoder() {
        if (file >= 0) ::close(file);
    }

    // With a frame_size of 1024 and 2500 samples pending, two frames are encoded and 452 samples
    // stay queued; when last is true those 452 go out as a final short frame.
    void encodePending(bool last) {
        const auto frameSize = static_cast<std::size_t>(codec->frame_size);
        std::size_t used = 0;
        while (pending.size() - used >= frameSize || (last && used < pending.size())) {
            const std::size_t count = std::min(frameSize, pending.size() - used);
            encodeFrame(pending.data() + used, count);
            used += count;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }

    void encodeFrame(const float* samples, std::size_t count) {
        frame->nb_samples = static_cast<int>(count);
        frame->format = codec->sample_fmt;
        frame->sample_rate = sampleRate;
        require(av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout), "Audio frame");
        // The buffer is sized from the sample count, format and layout, so those are set first.
        require(av_frame_get_buffer(frame.get(), 0), "Audio frame");
        // The format is planar with one channel, so the first plane holds all the samples.
        std::memcpy(frame->data[0], samples, count * sizeof(float));
        frame->pts = encodedSamples;
        encodedSamples += static_cast<std::int64_t>(count);
        const int sent = avcodec_send_frame(codec.get(), frame.get());
        // The codec keeps its own reference to the data. Releasing ours before checking the result
        // leaves the frame reusable either way.
        av_frame_unref(frame.get());
        require(sent, "AAC encoding");
        writePackets();
    }

    // Empties the codec after each send, so that it can accept the next frame. EAGAIN means it
    // wants more input, EOF that draining is complete.
    void writePackets() {
        for (;;) {
            const int received = avcodec_receive_packet(codec.get(), packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            require(received, "AAC encoding");
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so the next round can
            // reuse it without an unref.
            require(av_interleaved_write_frame(output.get(), packet.get()), "Writing the recording");
        }
    }
};

AacFileWriter::AacFileWriter(const std::string& path) : encoder_(std::make_unique<Encoder>(path)) {}

AacFileWriter::~AacFileWriter() = default;

void AacFileWriter::write(const std::int16_t* samples, std::size_t count) {
    if (!encoder_) throw AudioFileError("The recording file is closed");
    // Scales to the codec's float range: -32768 becomes -1.0 and 32767 just under 1.0.
    for (std::size_t index = 0; index < count; ++index) encoder_->pending.push_back(float(samples[index]) / 32768.0f);
    encoder_->encodePending(false);
}

void AacFileWriter::finish() {
    if (!encoder_) return;
    // Taking the encoder out first makes a second finish() do nothing and a later write() throw,
    // even if a step below fails.
    const auto encoder = std::move(encoder_);
    encoder->encodePending(true);
    // A null frame tells the codec that no more input follows, so it releases the packets it still
    // holds.
    require(avcodec_send_frame(encoder->codec.get(), nullptr), "AAC encoding");
    encoder->writePackets();
    require(av_write_trailer(encoder->output.get()), "Completing the recording");
    // avio_flush returns nothing; a failed write shows only in the context's error field.
    avio_flush(encoder->io.get());
    if (encoder->io->error < 0) require(encoder->io->error, "Writing the recording");
    // Cleared before closing so that the destructor does not close the descriptor again. close()
    // itself can report a write error.
    const int file = std::exchange(encoder->file, -1);
    if (::close(file) != 0) throw AudioFileError("Writing the recording: " + std::string(std::strerror(errno)));
}

} // namespace talkwren
