// A crash at any step of a dictation: the host runs the controller with a real settings file up to
// the step, is killed with SIGKILL there, and is started again. The saved drafts hold what had
// arrived, the earlier recording is removed at the next launch, and the settings file is whole.
#include "SessionHarness.h"

#include "platform/linux/SettingsDefaults.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

extern char** environ;

namespace talkwren::testing {
namespace {

// The host, started with its standard output on a pipe that the test reads line by line.
class Host {
public:
    Host(const QString& settingsFile, const QString& recordings, const std::string& step) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        const std::string settings = settingsFile.toStdString();
        const std::string directory = recordings.toStdString();
        std::vector<char*> argv = {const_cast<char*>(TALKWREN_DURABILITY_HOST), const_cast<char*>(settings.c_str()),
                                   const_cast<char*>(directory.c_str()), const_cast<char*>(step.c_str()), nullptr};
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        output_ = ends[0];
    }
    ~Host() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }

    // The next line that starts with `prefix`, with the prefix removed; absent at the end of the
    // output or after twenty seconds.
    std::optional<std::string> lineStartingWith(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
                const std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                transcript_ += line + "\n";
                if (line.starts_with(prefix)) return line.substr(prefix.size());
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[512];
            const ssize_t count = read(output_, chunk, sizeof chunk);
            if (count <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(count));
        }
    }

    // Everything the host writes until it ends.
    std::string wholeOutput() {
        while (lineStartingWith("").has_value()) {
        }
        return transcript_;
    }

    void killHard() {
        ASSERT_EQ(kill(pid_, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        pid_ = -1;
    }

    int exitStatus() {
        int status = 0;
        EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::string transcript_;
};

// Recordings go only into a folder of the user's own.
bool makePrivateFolder(const QString& path) { return mkdir(path.toStdString().c_str(), 0700) == 0; }

struct CrashCase {
    const char* step;
    // A saved draft's text after the restart (the transcript alone, or the finished draft), if any.
    std::optional<std::string> keptText;
};

std::ostream& operator<<(std::ostream& stream, const CrashCase& crash) { return stream << crash.step; }

class CrashDuringDictation : public ::testing::TestWithParam<CrashCase> {
protected:
    // The stored drafts, read from the settings file as the next launch would; fails on a file
    // that is not whole.
    std::vector<SavedDraft> storedDrafts() const {
        QSettings file(settingsFile, QSettings::IniFormat);
        EXPECT_EQ(file.status(), QSettings::NoError);
        const std::optional<std::string> encoded =
            SettingsDefaults(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat)).read(stored::drafts);
        if (!encoded) return {};
        return DraftStore::decode(*encoded).items();
    }

    QTemporaryDir directory;
    const QString settingsFile = directory.filePath("talkwren.ini");
    const QString recordings = directory.filePath("recordings");
};

TEST_P(CrashDuringDictation, KeepsWhatArrivedAndCleansUpTheRecording) {
    const CrashCase& crash = GetParam();
    ASSERT_TRUE(makePrivateFolder(recordings));
    std::string recording;
    {
        Host host(settingsFile, recordings, crash.step);
        const std::optional<std::string> recorded = host.lineStartingWith("recorded ");
        ASSERT_TRUE(recorded.has_value());
        recording = *recorded;
        ASSERT_TRUE(host.lineStartingWith("at " + std::string(crash.step)).has_value()) << "never reached the step";
        host.killHard();
    }
    EXPECT_TRUE(std::filesystem::exists(recording)) << "the crash left the recording";

    Host restarted(settingsFile, recordings, "launch");
    ASSERT_EQ(restarted.exitStatus(), 0);
    const std::vector<SavedDraft> drafts = storedDrafts();
    if (crash.keptText) {
        // The finished draft may still stand beside the interim one that kept the transcript.
        EXPECT_TRUE(std::any_of(drafts.begin(), drafts.end(),
                                [&](const SavedDraft& draft) { return draft.text == *crash.keptText; }));
        for (const SavedDraft& draft : drafts) EXPECT_EQ(draft.transcript, spokenWords);
    } else {
        EXPECT_TRUE(drafts.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(recording)) << "the next launch removes the earlier recording";
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"talkwren.ini"})
        << "no part-written settings file is left";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, CrashDuringDictation,
                         ::testing::Values(CrashCase{"recording", std::nullopt},
                                           CrashCase{"transcribing", std::nullopt}, CrashCase{"drafting", spokenWords},
                                           CrashCase{"saved", draftedText}, CrashCase{"pasted", draftedText}),
                         [](const auto& testCase) { return std::string(testCase.param.step); });

TEST(CrashDuringDictationControl, AFinishedDictationLeavesNoDraftAndNoRecording) {
    QTemporaryDir directory;
    const QString recordings = directory.filePath("recordings");
    ASSERT_TRUE(makePrivateFolder(recordings));
    Host host(directory.filePath("talkwren.ini"), recordings, "end");
    EXPECT_EQ(host.lineStartingWith("at end "), "Inserted and verified \u00b7 edit and send yourself");
    EXPECT_EQ(host.exitStatus(), 0);
    const std::optional<std::string> encoded =
        SettingsDefaults(std::make_unique<QSettings>(directory.filePath("talkwren.ini"), QSettings::IniFormat))
            .read(stored::drafts);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_TRUE(DraftStore::decode(*encoded).items().empty());
}

// Every file under `directory`, with the settings file's saved drafts left out: the one place the
// transcript and the draft may be kept.
std::string everythingWritten(const std::filesystem::path& directory) {
    std::string written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        for (std::string line; std::getline(file, line);) {
            if (!line.starts_with(std::string(stored::drafts.key) + "=")) written += line + "\n";
        }
    }
    return written;
}

TEST(PrivateContent, NoKeyOrContentInAnythingWrittenButTheSavedDrafts) {
    for (const char* run : {"end", "highlighted", "kept"}) {
        SCOPED_TRACE(run);
        QTemporaryDir directory;
        const QString recordings = directory.filePath("recordings");
        ASSERT_TRUE(makePrivateFolder(recordings));
        Host host(directory.filePath("talkwren.ini"), recordings, run);
        const std::string output = host.wholeOutput();
        ASSERT_NE(output.find("\ncopied "), std::string::npos) << output;
        EXPECT_EQ(host.exitStatus(), 0);
        const std::string written = everythingWritten(directory.path().toStdString());
        for (const std::string& secret : {providerKey, spokenWords, draftedText, highlightedWords}) {
            EXPECT_EQ(output.find(secret), std::string::npos) << "in the logs: " << secret;
            EXPECT_EQ(written.find(secret), std::string::npos) << "in a file: " << secret;
        }
        const std::optional<std::string> encoded =
            SettingsDefaults(std::make_unique<QSettings>(directory.filePath("talkwren.ini"), QSettings::IniFormat))
                .read(stored::drafts);
        ASSERT_TRUE(encoded.has_value());
        const std::vector<SavedDraft> drafts = DraftStore::decode(*encoded).items();
        EXPECT_EQ(drafts.size(), std::string(run) == "end" ? 0u : 1u) << "only an inserted draft is not kept";
    }
}

} // namespace
} // namespace talkwren::testing
