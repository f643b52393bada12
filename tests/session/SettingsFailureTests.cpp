// Settings that cannot be written are noticed, kept and reported, never silently dropped.
#include "SessionHarness.h"

#include "platform/linux/SettingsDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <string>
#include <vector>

namespace talkwren::testing {
namespace {

// The settings file made impossible to replace, as on a full disk or a read-only configuration; a
// directory in its place stops even a privileged process.
void blockFile(const QString& path) {
    // Removing fails when there is no file, so a test has to write a setting before it blocks the
    // path.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
}

void unblockFile(const QString& path) { ASSERT_TRUE(QDir(path).removeRecursively()); }

TEST(SettingsDefaultsWrite, ReportsAFailedWriteKeepsTheValueAndWritesItWithTheNextChange) {
    QTemporaryDir directory;
    const QString path = directory.filePath("talkwren.ini");
    SettingsDefaults defaults(std::make_unique<QSettings>(path, QSettings::IniFormat));
    // Holds views, not copies, so the reported keys must outlive the write that failed.
    std::vector<std::string_view> failed;
    defaults.onWriteFailure([&failed](std::string_view key) { failed.emplace_back(key); });

    // This write creates the file that blockFile() then replaces.
    defaults.write(stored::apiProvider, "OpenAI");
    EXPECT_TRUE(failed.empty());
    blockFile(path);
    defaults.write(stored::drafts, "[1]");
    defaults.write(stored::shortcutPaused, true);
    // A removal has to reach the file too, so its failure is reported like that of a write.
    defaults.remove(stored::apiProvider);
    EXPECT_EQ(failed,
              (std::vector<std::string_view>{stored::drafts.key, stored::shortcutPaused.key, stored::apiProvider.key}));
    EXPECT_EQ(defaults.read(stored::drafts), "[1]") << "kept in memory";

    unblockFile(path);
    failed.clear();
    // This one change carries everything that failed before it: both values and the removal.
    defaults.write(stored::setupGuideStep, 2);
    EXPECT_TRUE(failed.empty());
    // A second store on the same path shows what was saved, apart from what the first one holds in
    // memory.
    SettingsDefaults reopened(std::make_unique<QSettings>(path, QSettings::IniFormat));
    EXPECT_EQ(reopened.read(stored::drafts), "[1]");
    EXPECT_EQ(reopened.read(stored::shortcutPaused), true);
    EXPECT_EQ(reopened.read(stored::apiProvider), std::nullopt);
    EXPECT_EQ(reopened.read(stored::setupGuideStep), 2);
}

TEST(SettingsDefaultsWrite, ReplacesTheFileWholeLeavingNoPartFileBehind) {
    QTemporaryDir directory;
    const QString path = directory.filePath("talkwren.ini");
    SettingsDefaults defaults(std::make_unique<QSettings>(path, QSettings::IniFormat));
    // The sizes run from 0 to 19000 characters, so the file is replaced by a larger one again and
    // again.
    for (int i = 0; i < 20; ++i) defaults.write(stored::drafts, std::string(static_cast<std::size_t>(1000 * i), 'x'));
    // Hidden files are listed too, so a leftover temporary or lock file with a leading dot would
    // fail the comparison.
    EXPECT_EQ(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"talkwren.ini"});
}

class SettingsFailureSession : public SessionTest {};

TEST_F(SettingsFailureSession, AFailedSaveIsShownAndLoggedByKeyOnly) {
    launchArmed();
    // Writes begin to fail only after the launch, so the controller is armed as usual and the
    // dictation's own saves fail.
    defaults->failWrites(true);
    expectDictationReplies(APIProvider::openAI);
    dictate();
    const std::vector<std::string> texts = statusTexts();
    // Looks through all statuses, since the dictation goes on and shows others after this one.
    EXPECT_NE(
        std::find(texts.begin(), texts.end(),
                  "Settings could not be saved. Check free disk space and that the settings file can be written."),
        texts.end());
    // The drafts hold the dictated text, so the log names the key and leaves the value out;
    // expectPrivateLog() checks that.
    EXPECT_TRUE(logged("Settings not saved (" + std::string(stored::drafts.key) + ")."));
    expectPrivateLog();
}

} // namespace
} // namespace talkwren::testing
