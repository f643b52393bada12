/*
 * Writes short recordings into a temporary directory, reads them back through the codecs or hands
 * them to on-device recognition, and checks both the results and the refusals. The fixture makes
 * the directory before each test and removes it afterwards, so tests can use the same file names.
 * Generated tones go through the AAC writer and decoder, while small silent WAV files go to the
 * recognizer. Each AAC recording is finished before it is decoded.
 */
#include "SilentWave.h"

#include "core/AudioCodecsModule.h"
#include "core/Cancellation.h"
#include "platform/linux/PocketsphinxRecognizer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace talkwren {
namespace {

// Recordings written and read through the codecs module, as the program loads it.
class AudioFiles : public ::testing::Test {
protected:
    AudioCodecs& codecs = AudioCodecsModule::installed();
    // The process id keeps test programs that run at the same time out of each other's files.
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("talkwren-audio-files-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }
};

// Gives a 440 Hz sine with a peak of 8000, about a quarter of the 16-bit range, so nothing clips.
// The cast to a count drops any fraction of a sample.
std::vector<std::int16_t> tone(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * AudioCodecs::aacSampleRate));
    for (std::size_t index = 0; index < samples.size(); ++index) {
        samples[index] = static_cast<std::int16_t>(
            8000 * std::sin(2 * std::numbers::pi * 440 * double(index) / AudioCodecs::aacSampleRate));
    }
    return samples;
}

TEST_F(AudioFiles, WritesAacThatDecodesBackToTheSameLength) {
    const auto path = (directory / "tone.m4a").string();
    const auto samples = tone(1.3);
    {
        // The block ends the writer's life before the file is examined.
        const auto writer = codecs.createAacFile(path);
        // In uneven pieces, as buffers arrive.
        writer->write(samples.data(), 1000);
        // Counts are in samples, not bytes. The subtraction is unsigned, so the tone must hold at
        // least the 1000 samples already written.
        writer->write(samples.data() + 1000, samples.size() - 1000);
        writer->finish();
    }
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask keeps the permission bits alone: the owner may read and write, and nobody else may
    // do either.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    const auto decoded = codecs.decodeMono(path, 16'000);
    // At 16,000 samples a second 1.3 s is 20,800 samples. The tolerance of 0.03 s allows 480
    // either way, since AAC codes whole frames and may pad the ends.
    EXPECT_NEAR(double(decoded.size()) / 16'000, 1.3, 0.03);
    double energy = 0;
    for (const auto sample : decoded) energy += double(sample) * sample;
    // The root mean square of a sine is its peak divided by √2, here about 5657, so 5057 to 6257
    // passes. This notices silence or a wrong scale without comparing single samples, which lossy
    // coding changes.
    EXPECT_NEAR(std::sqrt(energy / double(decoded.size())), 8000 / std::numbers::sqrt2, 600);
}

TEST_F(AudioFiles, CreatesOnlyNewFiles) {
    const auto existing = directory / "existing.m4a";
    { std::ofstream(existing) << "the user's"; }
    EXPECT_THROW(codecs.createAacFile(existing.string()), AudioFileError);
    EXPECT_EQ(std::filesystem::file_size(existing), 10u) << "the existing file was left as it was";
    const auto link = directory / "link.m4a";
    // The link's target does not exist, so a check that follows links would take the path for
    // free, and a plain creating open would make the target.
    std::filesystem::create_symlink(directory / "nowhere", link);
    EXPECT_THROW(codecs.createAacFile(link.string()), AudioFileError);
    EXPECT_FALSE(std::filesystem::exists(directory / "nowhere")) << "the link was not followed";
}

TEST_F(AudioFiles, ReportsFilesThatAreNotAudioAndStopsWhenAsked) {
    const auto path = (directory / "text.m4a").string();
    { std::ofstream(path) << "not audio at all"; }
    EXPECT_THROW(codecs.decodeMono(path, 16'000), AudioFileError);
    EXPECT_THROW(codecs.decodeMono((directory / "missing.m4a").string(), 16'000), AudioFileError);

    const auto tonePath = (directory / "tone.m4a").string();
    const auto writer = codecs.createAacFile(tonePath);
    const auto samples = tone(0.5);
    writer->write(samples.data(), samples.size());
    writer->finish();
    std::stop_source stop;
    // Stopping before the decoding starts keeps the test independent of timing. The file itself is
    // valid, so only the request explains the exception.
    stop.request_stop();
    EXPECT_THROW(codecs.decodeMono(tonePath, 16'000, stop.get_token()), OperationCancelled);
}

// A header may claim a rate no recording has: a few hertz turned a few bytes into seconds of
// interpolated samples to recognise, and a gigahertz cost seconds and gigabytes of resampler filters.
// On-device recognition refuses such a file as it does any it cannot read.
TEST_F(AudioFiles, OnDeviceRecognitionRefusesAFileClaimingARateNoRecordingHas) {
    PocketsphinxRecognizer recognizer("en_US.UTF-8", "/usr/share/pocketsphinx/model");
    ASSERT_TRUE(recognizer.supportsOnDeviceRecognition());
    for (const std::uint32_t rate : {2u, 3'999u, 768'001u}) {
        const auto path = directory / ("claims " + std::to_string(rate) + " Hz.wav");
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before recognition opens it.
        std::ofstream(path, std::ios::binary) << testing::silentWave(rate, 4);
        EXPECT_EQ(recognizer.recognize(path.string(), {}).outcome, SpeechRecognition::Outcome::failed) << rate;
    }
    // A real low rate still has to pass, which also shows that the failures above come from the
    // claimed rates and not from the setup.
    const auto telephone = directory / "telephone.wav";
    std::ofstream(telephone, std::ios::binary) << testing::silentWave(8'000, 800);
    EXPECT_EQ(recognizer.recognize(telephone.string(), {}).outcome, SpeechRecognition::Outcome::recognized);
}

// pocketsphinx comes with the speech module at the first recognition: without the module a
// recognition fails, and one that arrives later serves the next.
TEST_F(AudioFiles, OnDeviceRecognitionFailsUntilItsModuleCanBeLoaded) {
    const auto module = directory / "talkwren-pocketsphinx.so";
    SharedModule speech(module);
    PocketsphinxRecognizer recognizer("en_US.UTF-8", "/usr/share/pocketsphinx/model", speech);
    ASSERT_TRUE(recognizer.supportsOnDeviceRecognition()) << "the model is there; only the module is missing";
    const auto telephone = directory / "telephone.wav";
    std::ofstream(telephone, std::ios::binary) << testing::silentWave(8'000, 800);
    EXPECT_EQ(recognizer.recognize(telephone.string(), {}).outcome, SpeechRecognition::Outcome::failed);
    // The recognizer and the recording stay the same and only the module file appears, so a failed
    // load must not be remembered as final.
    std::filesystem::copy_file(TALKWREN_SPEECH_MODULE_FILE, module);
    EXPECT_EQ(recognizer.recognize(telephone.string(), {}).outcome, SpeechRecognition::Outcome::recognized);
}

TEST(PocketsphinxModels, ServeEveryEnglishLocaleAndNoOther) {
    const std::string models = "/usr/share/pocketsphinx/model";
    // "C" and "POSIX" name no language, yet they get the English model too.
    for (const char* locale : {"en_US.UTF-8", "en_GB", "en", "C", "POSIX", "C.UTF-8", ""}) {
        EXPECT_TRUE(PocketsphinxRecognizer::modelFor(locale, models)) << locale;
    }
    for (const char* locale : {"de_DE.UTF-8", "fr_FR", "ja_JP.UTF-8"}) {
        EXPECT_FALSE(PocketsphinxRecognizer::modelFor(locale, models)) << locale;
        EXPECT_FALSE(PocketsphinxRecognizer(locale, models).supportsOnDeviceRecognition()) << locale;
    }
    EXPECT_FALSE(PocketsphinxRecognizer::modelFor("en_US", "/nonexistent")) << "model not installed";
}

} // namespace
} // namespace talkwren
