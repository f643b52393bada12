/*
 * Tests the parts of a session without the controller: the level meter, the choice of folders for
 * recordings, the log's line format, and the reading and storing of settings. The meter pulls its
 * level and motion preference from fixture fields through callbacks, so a test changes a field,
 * advances the fake clock and reads the newest shown value. The folder tests steer the code
 * through environment variables, which belong to the whole process, so their fixture puts them
 * back. The settings tests write values and read them back, from memory or from a reopened file.
 */
#include "core/InMemoryDefaults.h"
#include "platform/fake/FakeMainThread.h"
#include "platform/linux/SettingsDefaults.h"
#include "session/RecordingFiles.h"
#include "session/RecordingMeter.h"
#include "session/SessionLog.h"
#include "session/SessionSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>

namespace talkwren::testing {
namespace {

class Meter : public ::testing::Test {
protected:
    // The first callback receives each shown value, the second supplies the input level. Starting
    // already shows one frame, so shown.back() is valid before the clock moves.
    void start() {
        meter.start([this](double shownLevel, bool) { shown.push_back(shownLevel); }, [this] { return level; });
    }

    std::shared_ptr<FakeMainThread> mainThread = std::make_shared<FakeMainThread>();
    bool reduceMotion = false;
    // In decibels; the tests use -160 for silence.
    float level = -160;
    std::vector<double> shown;
    // Declared last because members are built in order: mainThread must exist before it is passed
    // in here. It is also destroyed first, while the fields its callbacks use still live.
    RecordingMeter meter{mainThread, [this] { return reduceMotion; }};
};

TEST_F(Meter, RisesQuicklyWithSpeechAndFallsSlowlyAfterIt) {
    level = -12;
    start();
    // The first frame moves 65 % of the way to the loudest level.
    EXPECT_DOUBLE_EQ(shown.back(), 0.65);
    // One frame lasts 1/30 s. A rise covers 65 % of the gap that is left, so 0.65 becomes 0.65 +
    // 0.35 * 0.65 = 0.8775.
    mainThread->advance(1.0 / 30);
    EXPECT_NEAR(shown.back(), 0.65 + 0.35 * 0.65, 1e-9);

    level = -160;
    // After this wait the fall aims at 0, no longer at the floor for speech that is still heard.
    // Each frame then keeps 82 % of the last, as from 0.5 to 0.41.
    mainThread->advance(0.3);
    const double afterSpeech = shown.back();
    mainThread->advance(1.0 / 30);
    EXPECT_NEAR(shown.back(), afterSpeech * (1 - 0.18), 1e-9);
}

TEST_F(Meter, QuietSpeechKeepsTheWaveformOpenOnlyWhileItIsHeard) {
    level = -45; // Below the threshold that starts speech.
    start();
    EXPECT_DOUBLE_EQ(shown.back(), 0);
    level = -40;
    mainThread->advance(1.0 / 30);
    // The target fits (level + 48) / 36: -12 gives 1 and -40 gives 8/36, about 0.222. The first
    // rise covers 65 % of it, about 0.144.
    EXPECT_NEAR(shown.back(), 0.65 * (8.0 / 36), 1e-9);
    const double opened = shown.back();
    level = -45; // Above the lower threshold that holds speech once heard: the floor of 0.12 applies.
    mainThread->advance(1.0 / 30);
    // By the same scale -45 would give 3/36, about 0.083, so the floor of 0.12 wins. The fall
    // covers 18 % of the gap, from about 0.144 to 0.140.
    EXPECT_NEAR(shown.back(), opened + (0.12 - opened) * 0.18, 1e-9);
    level = -50;
    // Fourteen falling frames take 0.14 below 0.01, and a second holds thirty, which leaves room
    // for a hold before the fall.
    mainThread->advance(1.0);
    EXPECT_LT(shown.back(), 0.01);
}

// With reduced motion the value jumps between 0.65 and exactly 0. Otherwise -30 would aim at 18/36
// and first show 0.325, and silence would fade out gradually.
TEST_F(Meter, ReducedMotionShowsOnlySpeakingOrQuiet) {
    reduceMotion = true;
    level = -30;
    start();
    EXPECT_DOUBLE_EQ(shown.back(), 0.65);
    level = -160;
    mainThread->advance(0.3);
    EXPECT_DOUBLE_EQ(shown.back(), 0);
}

TEST_F(Meter, StoppingStillsTheWaveformAndTheTimer) {
    level = -12;
    start();
    meter.stop();
    EXPECT_DOUBLE_EQ(shown.back(), 0);
    // stop() itself sends the final 0, so the frames are counted after it.
    const std::size_t frames = shown.size();
    mainThread->advance(1.0);
    EXPECT_EQ(shown.size(), frames);
    EXPECT_FALSE(meter.isRunning());
}

// Restores XDG_RUNTIME_DIR as it was when the test began.
class RuntimeDirectory : public ::testing::Test {
protected:
    // Only variables that are set get an entry. A missing entry tells TearDown() to unset the
    // name, which is not the same as setting it to an empty text.
    void SetUp() override {
        for (const char* name : variables) {
            if (const char* value = std::getenv(name)) saved[name] = value;
        }
    }
    void TearDown() override {
        for (const char* name : variables) {
            if (saved.contains(name)) {
                setenv(name, saved[name].c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    static constexpr const char* variables[] = {"XDG_RUNTIME_DIR", "TMPDIR"};
    std::map<std::string, std::string> saved;
    // Removed with the fixture, after TearDown() has pointed the variables away from it.
    QTemporaryDir scratch;
};

TEST_F(RuntimeDirectory, RecordingsGoOnlyToADirectoryNobodyElseCanEnter) {
    const std::string runtime = scratch.filePath("runtime").toStdString();
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(RecordingFiles::userTemporaryDirectory(), std::filesystem::path(runtime));

    // Now group and others may read and enter the folder, so it must be passed over although the
    // variable still names it.
    chmod(runtime.c_str(), 0755);
    const std::filesystem::path fallback = RecordingFiles::userTemporaryDirectory().value_or("");
    EXPECT_NE(fallback, std::filesystem::path(runtime));
    struct stat info {};
    // lstat() does not follow links, so a symbolic link to a directory would fail the S_ISDIR
    // check.
    ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask 077 keeps the bits of group and others: 0755 would leave 055, while 0700 leaves 0.
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, getuid());

    const std::filesystem::path recording = RecordingFiles::newRecordingPath(fallback);
    EXPECT_EQ(recording.parent_path(), fallback);
    // The name holds a UUID in capital hex digits, grouped 8-4-4-4-12.
    EXPECT_TRUE(std::regex_match(recording.filename().string(),
                                 std::regex("talkwren-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.m4a")));
    EXPECT_TRUE(RecordingFiles::isOwnRecording(recording));
    // A folder called talkwren and the right extension are not enough; the file name has to fit.
    EXPECT_FALSE(RecordingFiles::isOwnRecording("/home/user/talkwren/notes.m4a"));
}

TEST_F(RuntimeDirectory, NoPrivateDirectoryMeansNoneRatherThanASharedOne) {
    unsetenv("XDG_RUNTIME_DIR");
    // With no runtime directory and a temporary directory that does not exist, there is nowhere
    // left to make a private folder.
    setenv("TMPDIR", scratch.filePath("missing").toStdString().c_str(), 1);
    EXPECT_EQ(RecordingFiles::userTemporaryDirectory(), std::nullopt);

    const std::string shared = scratch.filePath("shared").toStdString();
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    // mkdir() takes the umask off the mode, so 022 would turn 0777 into 0755. chmod() sets the
    // open mode exactly.
    chmod(shared.c_str(), 0777);
    EXPECT_FALSE(RecordingFiles::isPrivateDirectory(shared));
    EXPECT_FALSE(RecordingFiles::isPrivateDirectory(""));
}

// Other starts of the program must find the runtime directory again, so it never moves to a fresh
// one; a usual place that another user took leaves none.
TEST_F(RuntimeDirectory, TheRuntimeDirectoryIsTheUsualPlaceOrNone) {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string system = scratch.filePath("tmp").toStdString();
    ASSERT_EQ(mkdir(system.c_str(), 0755), 0);
    setenv("TMPDIR", system.c_str(), 1);
    // The user id in the name gives each user a place of their own that later starts can work out
    // again.
    const std::filesystem::path usual = std::filesystem::path(system) / ("talkwren-" + std::to_string(getuid()));
    EXPECT_EQ(RecordingFiles::userRuntimeDirectory(), usual);

    // The call above created the folder; opening it to everyone makes it unfit for use.
    chmod(usual.c_str(), 0777);
    EXPECT_EQ(RecordingFiles::userRuntimeDirectory(), std::nullopt);
    // Recordings need no fixed place, so they move to another private folder where the runtime
    // directory gives none.
    const auto recordings = RecordingFiles::userTemporaryDirectory();
    ASSERT_TRUE(recordings);
    EXPECT_NE(*recordings, usual);
    EXPECT_TRUE(RecordingFiles::isPrivateDirectory(*recordings));
}

TEST(SessionLogLines, AreTheLocalTimeTwoSpacesAndTheMessage) {
    SessionLog log;
    // 1512 ms is one second and 512 ms, hence "01.512". Hours and minutes depend on the local time
    // zone, so the pattern accepts any digits there.
    log.append("Recording started locally.", std::chrono::system_clock::time_point(std::chrono::milliseconds(1512)));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(std::regex_match(log.lines()[0], std::regex(R"(\d\d:\d\d:01\.512  Recording started locally\.)")))
        << log.lines()[0];
    EXPECT_EQ(SessionLog().text(), "");
}

TEST(SessionSettingsReading, UsesEachProvidersOwnKeysAndDefaults) {
    InMemoryDefaults defaults;
    // Built once, before the writes below: values are read from the defaults at each call, so
    // later changes show.
    const SessionSettings settings(defaults);
    EXPECT_EQ(settings.provider(), APIProvider::openAI);
    EXPECT_TRUE(settings.includeHighlightedText());

    // An unknown stored name falls back to the same provider as no name at all.
    defaults.write(stored::apiProvider, "no such provider");
    EXPECT_EQ(settings.provider(), APIProvider::openAI);
    defaults.write(stored::apiProvider, APIProvider(APIProvider::meta).rawValue());
    defaults.write(stored::draftModel(APIProvider::meta), "muse-large");
    defaults.write(stored::apiOrganization, "org-1");
    const OpenAIConfiguration configuration = settings.configuration();
    EXPECT_EQ(configuration.transcriptionModel, APIProvider(APIProvider::meta).transcriptionModel());
    EXPECT_EQ(configuration.promptModel, "muse-large");
    EXPECT_EQ(configuration.organization, "org-1");
    // The other providers' keys are their raw value and the model's role, as earlier versions stored them.
    for (const APIProvider provider : APIProvider::allCases) {
        if (provider == APIProvider::openAI) continue;
        EXPECT_EQ(stored::transcriptionModel(provider).key, std::string(provider.rawValue()) + "TranscriptionModel");
        EXPECT_EQ(stored::draftModel(provider).key, std::string(provider.rawValue()) + "DraftModel");
    }

    // A text stored under the switch's key leaves it on, as when nothing is stored.
    defaults.write(TextSetting{stored::includeHighlightedText.key}, "yes");
    EXPECT_TRUE(settings.includeHighlightedText());
    defaults.write(stored::includeHighlightedText, false);
    EXPECT_FALSE(settings.includeHighlightedText());
    // Unreadable JSON gives the default preferences instead of an error.
    defaults.write(stored::draftingStyles, "not json");
    EXPECT_EQ(settings.draftingPreferences(), DraftingPreferences());
}

TEST(SettingsDefaultsStore, KeepsEveryKindThroughTheFile) {
    QTemporaryDir directory;
    const QString path = directory.filePath("talkwren.ini");
    // The length is explicit because the text holds a zero byte: 7 characters of JSON, the zero
    // and 0xff make 9. Without it the string would stop at 7.
    const std::string bytes("{\"a\":1}\0\xff", 9);
    {
        SettingsDefaults defaults(std::make_unique<QSettings>(path, QSettings::IniFormat));
        defaults.write(stored::drafts, bytes);
        defaults.write(stored::draftModel(APIProvider::meta), "muse-large");
        defaults.write(stored::shortcutPaused, true);
        defaults.write(stored::setupGuideStep, 3);
        defaults.write(stored::pendingDraft, "gone");
        defaults.remove(stored::pendingDraft);
    }
    // The block above has ended the first store, so the values come through the file and not from
    // that object.
    SettingsDefaults reopened(std::make_unique<QSettings>(path, QSettings::IniFormat));
    EXPECT_EQ(reopened.read(stored::drafts), bytes);
    EXPECT_EQ(reopened.read(stored::draftModel(APIProvider::meta)), "muse-large");
    EXPECT_EQ(reopened.read(stored::shortcutPaused), true);
    EXPECT_EQ(reopened.read(stored::setupGuideStep), 3);
    EXPECT_EQ(reopened.read(stored::pendingDraft), std::nullopt);
    // A value read as another kind counts as absent; it is not converted.
    EXPECT_EQ(reopened.read(DataSetting{stored::draftModel(APIProvider::meta).key}), std::nullopt);
    EXPECT_EQ(reopened.read(BooleanSetting{stored::draftModel(APIProvider::meta).key}), std::nullopt);
}

} // namespace
} // namespace talkwren::testing
