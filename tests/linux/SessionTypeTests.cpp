/*
 * Checks how two strings that may be null decide between X11 and Wayland, and which limitation
 * text follows from the result. The first test walks a table, the second reads the fields of the
 * returned optional; they share no state.
 */
#include "platform/linux/SessionType.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(SessionType, WaylandIsToldByTheSessionTypeOrTheCompositorsDisplay) {
    struct Case {
        const char* sessionType;
        const char* waylandDisplay;
        SessionType expected;
    };
    const Case cases[] = {
        {"x11", nullptr, SessionType::x11},
        {nullptr, nullptr, SessionType::x11},
        {"tty", "", SessionType::x11},
        {"wayland", nullptr, SessionType::wayland},
        // Started without a login manager: only the compositor's variable tells.
        {nullptr, "wayland-0", SessionType::wayland},
        {"x11", "wayland-1", SessionType::wayland},
    };
    for (const Case& c : cases) {
        // A null pointer must not reach std::string or operator+, so unset values are replaced
        // first.
        SCOPED_TRACE(std::string(c.sessionType ? c.sessionType : "(unset)") + " / " +
                     (c.waylandDisplay ? c.waylandDisplay : "(unset)"));
        EXPECT_EQ(sessionTypeOf(c.sessionType, c.waylandDisplay), c.expected);
    }
}

TEST(SessionType, OnlyWaylandLimitsTheShortcutAndSaysWhatToDo) {
    EXPECT_EQ(sessionLimitationOf(SessionType::x11), std::nullopt);
    const auto limitation = sessionLimitationOf(SessionType::wayland);
    // ASSERT instead of EXPECT, because the lines below dereference the optional and the test has
    // to end here when it is empty.
    ASSERT_TRUE(limitation);
    EXPECT_NE(limitation->detail.value_or("").find("talkwren --toggle"), std::string::npos) << "how to record";
    EXPECT_NE(limitation->explanation.find("Saved drafts"), std::string::npos) << "what still works";
    EXPECT_NE(limitation->explanation.find("log out and choose an X11 session"), std::string::npos)
        << "where the held shortcut works";
}

} // namespace
} // namespace talkwren
