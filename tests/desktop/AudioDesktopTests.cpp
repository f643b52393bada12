/*
 * Plays, records and recognises speech on the test session's audio devices, then judges what comes
 * out by the files left behind. The recording test runs recorder and player side by side and
 * inspects the finished file with libavformat and stat, independently of the recorder's own
 * account. Two further tests make a start fail and check what is reported and what stays on disk.
 * Answers that come through the main thread need a running Qt event loop, so the tests wait with
 * waitUntil, which turns it.
 */
#include "DesktopTesting.h"

#include "platform/linux/PocketsphinxRecognizer.h"
#include "platform/linux/QtAudioPlayer.h"
#include "platform/linux/QtAudioRecorder.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/QtMicrophoneAccess.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace talkwren::desktop {
namespace {

// Debian's pocketsphinx-testdata: a person reading, with its transcription.
const std::string humanSpeech =
    "/usr/share/pocketsphinx/test/data/librivox/sense_and_sensibility_01_austen_64kb-0870.wav";

struct AudioStream {
    std::string codec;
    int channels = 0;
    int sampleRate = 0;
    double seconds = 0;
};

// Answers absent unless the file opens, can be analysed and holds exactly one stream, so an
// unexpected second stream fails the caller's assertion just as an unreadable file does.
std::optional<AudioStream> probe(const std::string& path) {
    AVFormatContext* context = nullptr;
    // A failed open leaves no context behind, so there is nothing to close on this path.
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) return std::nullopt;
    std::optional<AudioStream> stream;
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->nb_streams == 1) {
        const AVCodecParameters* parameters = context->streams[0]->codecpar;
        // The parameters belong to the context, so their values are copied out before it is
        // closed. The duration counts in units of 1/AV_TIME_BASE, a microsecond: 2'050'000 becomes
        // 2.05 s.
        stream = AudioStream{avcodec_get_name(parameters->codec_id), parameters->ch_layout.nb_channels,
                             parameters->sample_rate, double(context->duration) / AV_TIME_BASE};
    }
    avformat_close_input(&context);
    return stream;
}

class AudioOnTheDesktop : public testing::Test {
protected:
    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
};

TEST_F(AudioOnTheDesktop, RecordsTheMicrophoneAsPrivateMonoAac) {
    QtMicrophoneAccess microphone(mainThread);
    ASSERT_EQ(microphone.status(), MicrophoneAuthorization::authorized);
    std::optional<bool> granted;
    microphone.requestAccess([&](bool answer) { granted = answer; });
    // Nothing has turned the event loop since the request, so an answer here would mean that the
    // callback ran inside requestAccess.
    EXPECT_FALSE(granted) << "answered later, on the main thread";
    ASSERT_TRUE(waitUntil([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);

    const std::string path = scratchDirectory().filePath(QStringLiteral("recording.m4a")).toStdString();
    QtAudioRecorder recorder(mainThread);
    std::optional<std::string> encodeError;
    // The "?" stands in for a missing description, so encodeError is set by any call of the
    // callback and the check after the stop catches it with or without a message.
    ASSERT_EQ(recorder.start(path, [&](const auto& description) { encodeError = description.value_or("?"); }),
              std::nullopt);
    EXPECT_TRUE(recorder.isRecording());
    // The fake microphone hears whatever plays into the session's speaker.
    QtAudioPlayer player;
    ASSERT_EQ(player.play(humanSpeech), std::nullopt);
    float loudest = -160;
    // Speech has pauses, so the loudest reading of the whole wait is kept rather than the one at
    // its end. Each turn of the loop takes a reading, until two seconds are recorded.
    ASSERT_TRUE(waitUntil([&] {
        loudest = std::max(loudest, recorder.averagePower());
        return recorder.currentTime() >= 2.0;
    }));
    recorder.stop();
    player.stop();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(recorder.averagePower(), -160);
    EXPECT_GT(loudest, -45) << "the speech was heard";
    EXPECT_FALSE(encodeError);

    const auto stream = probe(path);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->codec, "aac");
    EXPECT_EQ(stream->channels, 1);
    EXPECT_EQ(stream->sampleRate, 44'100);
    // The time is read after the stop, so the recorder has to keep the final length rather than
    // return to zero. With 2.05 s, a file of 1.95 to 2.15 s passes.
    EXPECT_NEAR(stream->seconds, recorder.currentTime(), 0.1);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type from the mode; 0600 leaves reading and writing to the owner and
    // nothing to anyone else.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(AudioOnTheDesktop, NeverRecordsOverAnExistingFileOrThroughALink) {
    const std::string existing = scratchFile("existing.m4a", "keep me");
    const std::string link = scratchDirectory().filePath(QStringLiteral("link.m4a")).toStdString();
    std::filesystem::create_symlink(scratchFile("target.txt", "target"), link);
    QtAudioRecorder recorder(mainThread);
    for (const auto& path : {existing, link}) {
        const auto failure = recorder.start(path, nullptr);
        ASSERT_TRUE(failure) << path;
        EXPECT_NE(failure->description.find("could not be created"), std::string::npos) << failure->description;
        EXPECT_FALSE(recorder.isRecording());
    }
    // Stream buffer iterators take every byte, white space included. A file that cannot be opened
    // reads as empty, which neither expectation below accepts.
    const auto content = [](const std::filesystem::path& file) {
        std::ifstream stream(file);
        return std::string(std::istreambuf_iterator<char>(stream), {});
    };
    EXPECT_EQ(content(existing), "keep me");
    // read_symlink throws when the path is no longer a link, so this also notices a link that was
    // replaced by a recording.
    EXPECT_EQ(content(std::filesystem::read_symlink(link)), "target");
}

// A program whose codecs module is missing says so at the press, before the user speaks, and
// leaves no file behind.
TEST_F(AudioOnTheDesktop, SaysAtTheStartWhenTheCodecsCannotBeLoaded) {
    // filePath only composes a name, and no file is written under it, so loading the module has to
    // fail.
    AudioCodecsModule missing(scratchDirectory().filePath(QStringLiteral("talkwren-ffmpeg.so")).toStdString());
    QtAudioRecorder recorder(mainThread, missing);
    const std::string path = scratchDirectory().filePath(QStringLiteral("unrecorded.m4a")).toStdString();
    const auto failure = recorder.start(path, nullptr);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->description.starts_with("Talkwren's audio codecs could not be loaded: "))
        << failure->description;
    EXPECT_NE(failure->description.find("talkwren-ffmpeg.so"), std::string::npos) << failure->description;
    ASSERT_TRUE(failure->remedy) << "the user is told what to do";
    // The pattern is compared with its %1 still unfilled, so the loader's own wording does not
    // matter here.
    EXPECT_EQ(failure->remedy->pattern(), "Talkwren's audio codecs could not be loaded (%1). Reinstall Talkwren.");
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AudioOnTheDesktop, TranscribesARealVoiceOnTheDevice) {
    PocketsphinxRecognizer recognizer;
    ASSERT_TRUE(recognizer.supportsOnDeviceRecognition());
    EXPECT_EQ(recognizer.requestAuthorization(), SpeechAuthorization::authorized);
    ASSERT_TRUE(recognizer.isAvailable());
    const auto result = recognizer.recognize(humanSpeech, {});
    ASSERT_EQ(result.outcome, SpeechRecognition::Outcome::recognized);
    // "and mister john dashwood had then leisure to consider how much there might be prudently in
    // his power to do for them": a few of its words, since the recogniser makes mistakes.
    int heard = 0;
    // Each word found adds 1, and three of the five are enough. These are substring matches, so
    // "them" also counts inside a longer word.
    for (const char* word : {"john", "consider", "how much", "power", "them"}) {
        heard += result.transcript.find(word) != std::string::npos;
    }
    EXPECT_GE(heard, 3) << result.transcript;

    std::stop_source stop;
    // The stop is requested before the call, so the outcome does not depend on timing.
    stop.request_stop();
    EXPECT_EQ(recognizer.recognize(humanSpeech, stop.get_token()).outcome, SpeechRecognition::Outcome::noResult);
    EXPECT_EQ(recognizer.recognize(scratchFile("not-audio.m4a", "not audio"), {}).outcome,
              SpeechRecognition::Outcome::failed);
}

} // namespace
} // namespace talkwren::desktop
