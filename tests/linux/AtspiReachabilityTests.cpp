/*
 * Asks the accessibility bus helpers about two processes, the running test program and a process
 * id that nothing holds, and checks the Qt version, age and remedy they answer.
 */
#include "platform/linux/AtspiReachability.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

namespace talkwren::atspi {
namespace {

// This test program runs on Qt 6, as the Linux backend does.
TEST(AtspiReachability, TellsAQt6ProgramOffTheBusToRestartAndKnowsItsAge) {
    EXPECT_EQ(qtMajorVersion(getpid()), 6);
    EXPECT_EQ(remedyOffTheBus(getpid()), restartRemedy);
    const auto age = processAge(getpid());
    ASSERT_TRUE(age);
    EXPECT_GE(*age, 0.0);
    EXPECT_LT(*age, 600.0);
}

TEST(AtspiReachability, KnowsNothingOfAProcessThatDoesNotExist) {
    // Linux hands out no process id this high, so every lookup fails whatever else is running.
    constexpr ProcessID gone = INT_MAX;
    EXPECT_EQ(qtMajorVersion(gone), std::nullopt);
    EXPECT_EQ(processAge(gone), std::nullopt);
    EXPECT_EQ(remedyOffTheBus(gone), std::nullopt);
}

} // namespace
} // namespace talkwren::atspi
