// The workspace in a Wayland session: the application in front as the compositor knows it, named
// by its installed entry, and each switch to another application reported once.
#include "DesktopTesting.h"

#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace talkwren::desktop {
namespace {

class WorkspaceOnWayland : public testing::Test {
protected:
    // Named by the desktop, not by what Talkwren finds: where the compositor tells the focused
    // window and Talkwren fails to ask it, the case fails instead of skipping.
    void SetUp() override {
        const std::string_view desktop = std::getenv("XDG_CURRENT_DESKTOP") ? std::getenv("XDG_CURRENT_DESKTOP") : "";
        if (desktop != "sway" && desktop != "KDE") GTEST_SKIP() << "this compositor tells Talkwren no focused window";
    }

    bool inFront(const Program& program) {
        return waitUntil([&] {
            const auto front = services.workspace->frontmostApplication();
            return front && front->pid == program.pid();
        });
    }

    PlatformServices services = makePlatformServices();
};

TEST_F(WorkspaceOnWayland, NamesTheApplicationInFrontAndReportsEachSwitchOnce) {
    const auto editor = testEditor("field", "first");
    ASSERT_TRUE(inFront(*editor));
    std::vector<std::optional<RunningApplication>> reports;
    services.workspace->setHandlers(
        {.applicationActivated = [&](const std::optional<RunningApplication>& front) { reports.push_back(front); }});

    auto gtkEditor = mousepad("second");
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; })) << "the switch to Mousepad was reported";
    ASSERT_TRUE(reports[0]);
    EXPECT_EQ(reports[0]->pid, gtkEditor->pid());
    EXPECT_EQ(reports[0]->bundleIdentifier, "org.xfce.mousepad");
    EXPECT_EQ(reports[0]->localizedName, "Mousepad");
    EXPECT_FALSE(reports[0]->isCurrentProcess);

    gtkEditor.reset();
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 2; })) << "the way back was reported";
    ASSERT_TRUE(reports[1]);
    EXPECT_EQ(reports[1]->pid, editor->pid());
    EXPECT_FALSE(waitUntil([&] { return reports.size() > 2; }, 500ms)) << "each switch once";
}

} // namespace
} // namespace talkwren::desktop
