/*
 * Loads the audio codecs module from a chosen path and checks what its users see when that fails.
 * An AudioCodecsModule is given only a path, and the first use of it brings the failure to light
 * as an AudioCodecsMissing exception. The tests point it at files in a temporary directory of
 * their own, so a module can be absent, wrong or installed halfway through.
 */
#include "SilentWave.h"

#include "core/AudioCodecsModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talkwren::testing {
namespace {

namespace fs = std::filesystem;

class AudioCodecsModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "talkwren-codecs-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable buffer, and
        // pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { fs::remove_all(directory); }

    fs::path written(const std::string& name, const std::string& bytes) const {
        const fs::path file = directory / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // The reason the module at `path` did not load, as every use reports it.
    static std::string missingReason(AudioCodecsModule& codecs, const fs::path& recording) {
        try {
            codecs.createAacFile(recording.string());
        } catch (const AudioCodecsMissing& missing) {
            const std::string prefix = "Talkwren's audio codecs could not be loaded: ";
            EXPECT_TRUE(std::string(missing.what()).starts_with(prefix)) << missing.what();
            EXPECT_EQ(missing.description().arguments().size(), 1u);
            return std::string(missing.what()).substr(prefix.size());
        }
        // Reached only when createAacFile did not throw.
        ADD_FAILURE() << "the module loaded";
        return {};
    }

    fs::path directory;
};

TEST_F(AudioCodecsModuleTest, AModuleThatCannotLoadSaysWhyAndCreatesNoFile) {
    struct Case {
        const char* name;
        fs::path module;
        const char* reason;
    };
    // The third case is a real library that loads but lacks the module's entry point, so the
    // reason names the symbol instead of the file.
    const Case cases[] = {
        {"missing", directory / "talkwren-ffmpeg.so", "talkwren-ffmpeg.so"},
        {"not a library", written("talkwren-ffmpeg.so.txt", "not a library"), "talkwren-ffmpeg.so.txt"},
        {"another library", "libm.so.6", "talkwren_audio_codecs"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        AudioCodecsModule codecs(test.module);
        const fs::path recording = directory / "recording.m4a";
        EXPECT_NE(missingReason(codecs, recording).find(test.reason), std::string::npos);
        EXPECT_FALSE(fs::exists(recording));
        EXPECT_THROW(codecs.openMono(written("silence.wav", silentWave(8000, 800)), 16'000), AudioCodecsMissing);
    }
}

TEST_F(AudioCodecsModuleTest, AModuleInstalledAfterAFailedLoadIsLoadedByTheNextUse) {
    const fs::path module = directory / "talkwren-ffmpeg.so";
    AudioCodecsModule codecs(module);
    const fs::path silence = written("silence.wav", silentWave(8000, 800));
    // This failure must not be remembered: the same object has to try the path again below.
    EXPECT_THROW(codecs.decodeMono(silence, 16'000), AudioCodecsMissing);
    fs::copy_file(TALKWREN_CODECS_MODULE_FILE, module);
    // 800 samples at 8000 Hz last 0.1 seconds, which makes 1600 samples at 16000 Hz.
    EXPECT_EQ(codecs.decodeMono(silence, 16'000).size(), 1600u);
}

} // namespace
} // namespace talkwren::testing
