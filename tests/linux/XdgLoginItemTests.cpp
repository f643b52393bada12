/*
 * Checks how an executable's path is written as an Exec value, and the life of an autostart entry
 * from absent through registered and hidden to removed. The second test works on real files and
 * the status follows what is on disk, so the order of its steps matters.
 */
#include "platform/linux/XdgLoginItem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace talkwren {
namespace {

TEST(XdgLoginItem, QuotesTheExecutableSoThatItAlwaysNamesThatFile) {
    // One backslash in a path becomes two by quoting and four by the second doubling, which the
    // C++ literal spells as eight.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/talkwren", "/usr/bin/talkwren"},
        {"/opt/Talk Wren/talkwren", "\"/opt/Talk Wren/talkwren\""},
        // Inside quotes " ` $ \ are escaped; then every backslash is doubled for the string value.
        {"/home/a$HOME/b`id`/talkwren", "\"/home/a\\\\$HOME/b\\\\`id\\\\`/talkwren\""},
        {"/tmp/x\"y/talkwren", "\"/tmp/x\\\\\"y/talkwren\""},
        {"/tmp/back\\slash", "\"/tmp/back\\\\\\\\slash\""},
        // % starts a field code unless doubled.
        {"/tmp/100%/talkwren", "/tmp/100%%/talkwren"},
        {"/tmp/a;rm -rf ~", "\"/tmp/a;rm -rf ~\""},
    };
    for (const auto& [executable, expected] : cases)
        EXPECT_EQ(XdgLoginItem::execValue(executable), expected) << executable;
}

class XdgLoginItemFiles : public testing::Test {
protected:
    // The process id keeps test processes that run at the same time out of each other's files.
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("talkwren-login-item-" + std::to_string(::getpid()));
    // remove_all accepts a missing directory, so this also works when a test never wrote the
    // entry.
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string entry(const XdgLoginItem& item) const {
        std::ifstream file(item.entryPath());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(XdgLoginItemFiles, RegistersAndUnregistersTheAutostartEntry) {
    XdgLoginItem item("/opt/Talk Wren/talkwren", directory.string());
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(item.unregisterItem(), std::nullopt) << "nothing to remove is no failure";

    EXPECT_EQ(item.registerItem(), std::nullopt);
    EXPECT_EQ(item.entryPath(), (directory / "autostart/talkwren.desktop").string());
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    const auto content = entry(item);
    EXPECT_TRUE(content.starts_with("[Desktop Entry]\nType=Application\n")) << content;
    EXPECT_NE(content.find("\nExec=\"/opt/Talk Wren/talkwren\" --login-item\n"), std::string::npos) << content;

    // Switched off in the desktop's settings.
    std::ofstream(item.entryPath(), std::ios::app) << "Hidden=true\n";
    // The temporary stream above closes at the end of its statement, so the added line is on disk
    // before the status is read.
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);

    // A hidden entry is still a file, so unregistering has to delete it even though the status
    // already says notRegistered.
    EXPECT_EQ(item.unregisterItem(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(item.entryPath()));
    EXPECT_EQ(XdgLoginItem("", directory.string()).status(), LoginItemStatus::notFound);
}

} // namespace
} // namespace talkwren
