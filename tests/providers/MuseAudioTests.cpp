#include "Outcome.h"
#include "SilentWave.h"

#include "core/MuseAudio.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace talkwren::testing {
namespace {

namespace fs = std::filesystem;
using Kind = OpenAIError::Kind;

std::uint32_t littleEndian(const std::string& bytes, std::size_t offset, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[offset + i]);
    return value;
}

// Recordings made by the ffmpeg command, and files written by hand, in a directory of their own.
class MuseAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "talkwren-muse-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    static void TearDownTestSuite() { fs::remove_all(directory); }

    // A 440 Hz tone encoded to AAC in an .m4a file.
    static fs::path tone(const std::string& name, int rate, int channels, double seconds) {
        const fs::path file = directory / name;
        const std::string source =
            "sine=frequency=440:sample_rate=" + std::to_string(rate) + ":duration=" + std::to_string(seconds);
        run({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", source, "-ac",
             std::to_string(channels), "-c:a", "aac", file.string()});
        return file;
    }

    static fs::path written(const std::string& name, const std::string& bytes) {
        const fs::path file = directory / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    static void run(const std::vector<std::string>& arguments) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0) << "ffmpeg is missing";
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "ffmpeg failed";
    }

    static Outcome converted(const fs::path& file, const std::stop_token& stop = {}) {
        return outcomeOf([&] { return MuseAudio::wave(file, stop); });
    }

    static inline fs::path directory;
};

// Rising zero crossings in the first second of 16-bit samples: the tone's frequency.
int risingZeroCrossingsInFirstSecond(const std::string& wave) {
    int crossings = 0;
    std::int16_t previous = 0;
    for (std::size_t offset = 44; offset + 1 < wave.size() && offset < 44 + 48000; offset += 2) {
        const auto sample = static_cast<std::int16_t>(littleEndian(wave, offset, 2));
        if (previous < 0 && sample >= 0) ++crossings;
        previous = sample;
    }
    return crossings;
}

TEST_F(MuseAudioTest, ConvertsMonoAndStereoRecordingsTo24kHzMono16BitWave) {
    const std::pair<fs::path, int> recordings[] = {{tone("mono 44k.m4a", 44100, 1, 1.0), 44100},
                                                   {tone("stereo:48k.m4a", 48000, 2, 1.0), 48000}};
    for (const auto& [recording, rate] : recordings) {
        SCOPED_TRACE(recording.filename().string());
        std::string wave;
        ASSERT_NO_THROW(wave = MuseAudio::wave(recording, {}));
        ASSERT_GT(wave.size(), 44u);
        EXPECT_EQ(wave.substr(0, 4), "RIFF");
        EXPECT_EQ(littleEndian(wave, 4, 4), wave.size() - 8);
        EXPECT_EQ(wave.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(littleEndian(wave, 16, 4), 16u);
        EXPECT_EQ(littleEndian(wave, 20, 2), 1u);
        EXPECT_EQ(littleEndian(wave, 22, 2), 1u);
        EXPECT_EQ(littleEndian(wave, 24, 4), 24000u);
        EXPECT_EQ(littleEndian(wave, 28, 4), 48000u);
        EXPECT_EQ(littleEndian(wave, 32, 2), 2u);
        EXPECT_EQ(littleEndian(wave, 34, 2), 16u);
        EXPECT_EQ(wave.substr(36, 4), "data");
        EXPECT_EQ(littleEndian(wave, 40, 4), wave.size() - 44);
        // One second of samples without the encoder's priming, but with its padding of the last
        // 1024-sample frame, which the file does not mark; the resampler drained to the last sample.
        const double paddedSeconds = std::ceil(rate / 1024.0) * 1024 / rate;
        EXPECT_NEAR(double(wave.size() - 44) / 2, paddedSeconds * 24000, 1.0);
        EXPECT_NEAR(risingZeroCrossingsInFirstSecond(wave), 440, 1);
    }
}

TEST_F(MuseAudioTest, RefusesWhatIsNotAReadableRecording) {
    const Outcome failure = failed(DraftingFailure::wavConversionFailed());
    EXPECT_EQ(converted(directory / "missing.m4a"), failure);
    EXPECT_EQ(converted(written("notes.m4a", "These are notes, not a recording.\n")), failure);
    EXPECT_EQ(converted(written("empty.m4a", "")), failure);
    EXPECT_EQ(converted(directory), failure);
    EXPECT_EQ(converted(written("playlist.m3u8", "#EXTM3U\n#EXTINF:1,\nhttp://127.0.0.1:9/a.aac\n")), failure);
    std::ifstream whole(tone("whole.m4a", 44100, 1, 1.0), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    EXPECT_EQ(converted(written("cut.m4a", bytes.substr(0, bytes.size() / 3))), failure);
    // Found by fuzzing: a header claiming a rate of a gigahertz cost seconds and gigabytes of
    // resampler filters before anything was read; one claiming 2 Hz turned 400 bytes into
    // megabytes of interpolated samples.
    EXPECT_EQ(converted(written("gigahertz.wav", silentWave(1'082'146'304, 400))), failure);
    EXPECT_EQ(converted(written("two hertz.wav", silentWave(2, 400))), failure);
}

// The user learns that the codecs are missing, not that the recording is bad, and the recording
// stays as it was for a try once they are back.
TEST_F(MuseAudioTest, SaysWhenTheCodecsCannotBeLoadedAndLeavesTheRecording) {
    AudioCodecsModule missing(directory / "no such module.so");
    const fs::path recording = tone("kept.m4a", 44100, 1, 0.5);
    const auto size = fs::file_size(recording);
    const Outcome outcome = outcomeOf([&] { return MuseAudio::wave(recording, {}, missing); });
    EXPECT_EQ(outcome.kind, Outcome::Kind::draftingFailure);
    EXPECT_TRUE(outcome.text.starts_with("Talkwren's audio codecs could not be loaded (")) << outcome.text;
    EXPECT_NE(outcome.text.find("no such module.so"), std::string::npos) << outcome.text;
    EXPECT_EQ(fs::file_size(recording), size);
    EXPECT_EQ(converted(recording).kind, Outcome::Kind::returned) << "the program's own codecs read it";
}

TEST_F(MuseAudioTest, RefusesARecordingWithoutSamples) {
    EXPECT_EQ(converted(written("silent.wav", silentWave(8000, 0))), failed(Kind::noSpeech));
}

TEST_F(MuseAudioTest, StopsAsSoonAsTheWaveWouldPassTheUploadLimit) {
    // 24 MiB of 24 kHz 16-bit mono is about 524 seconds; 600 seconds are too many.
    EXPECT_EQ(converted(written("ten minutes.wav", silentWave(8000, 600 * 8000))), failed(Kind::audioSize));
    std::string justUnder;
    ASSERT_NO_THROW(justUnder = MuseAudio::wave(written("eight minutes.wav", silentWave(8000, 480 * 8000)), {}));
    EXPECT_EQ(justUnder.size(), 44u + 480 * 48000);
}

// Writes all of `bytes` to the descriptor; false once the reader has gone.
bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

TEST_F(MuseAudioTest, EndsWithCancellationBetweenReads) {
    // The recording arrives through a pipe, so the conversion is known to be reading it: the stop
    // comes once the first half has been taken, and only then does the rest follow.
    const fs::path pipe = directory / "arriving.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string wave = silentWave(8000, 120 * 8000);
    const auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
    std::stop_source stop;
    std::thread writer([&] {
        const int descriptor = ::open(pipe.c_str(), O_WRONLY);
        ASSERT_GE(descriptor, 0);
        EXPECT_TRUE(writeAll(descriptor, std::string_view(wave).substr(0, wave.size() / 2)));
        stop.request_stop();
        writeAll(descriptor, std::string_view(wave).substr(wave.size() / 2));
        ::close(descriptor);
    });
    EXPECT_EQ(converted(pipe, stop.get_token()), cancelled());
    writer.join();
    std::signal(SIGPIPE, previousHandler);
}

} // namespace
} // namespace talkwren::testing
