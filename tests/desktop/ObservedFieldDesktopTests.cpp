// The observation's tick answers from what it read before while the application reports no change:
// whatever the user does to the captured field must still end the match, in both toolkits.
#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "services/Destination.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

// Nine characters, the number both launchers pass beside it, so a change of the text needs a
// change there.
constexpr std::string_view loadedText = "Dear team";

struct UserAction {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<std::unique_ptr<Program>()> launch;
    std::function<void(SyntheticUser&)> act;
};

// GoogleTest prints the parameter through this; without it a failure would show the struct's raw
// bytes.
std::ostream& operator<<(std::ostream& stream, const UserAction& action) { return stream << action.name; }

std::unique_ptr<Program> qtField() {
    return testEditor("field", QString::fromUtf8(loadedText.data(), qsizetype(loadedText.size())), 9, 0);
}
std::unique_ptr<Program> gtkArea() { return mousepad(loadedText, 9); }

class ObservedField : public testing::TestWithParam<UserAction> {
protected:
    PlatformServices services = makePlatformServices();
    SyntheticUser user;

    // The process check keeps out a field of whatever program had the focus before, and the text
    // check waits until the field really answers with what was loaded.
    bool focusReady(const Program& program) {
        return waitUntil([&] {
            auto& accessibility = *services.accessibility;
            const auto field =
                accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
            return field && accessibility.processIdentifier(*field) == program.pid() &&
                   accessibility.textAttribute(*field, AXAttribute::value) == loadedText;
        });
    }

    // The delay is a task on the main thread, awaited through waitUntil and not slept: a sleeping
    // main thread could not run it.
    void letTimePass(double seconds) {
        bool passed = false;
        services.mainThread->runAfter(seconds, [&] { passed = true; });
        ASSERT_TRUE(waitUntil([&] { return passed; }));
    }
};

TEST_P(ObservedField, StopsMatchingOnceTheUserActs) {
    const auto program = GetParam().launch();
    ASSERT_TRUE(focusReady(*program));
    const auto captured = Destination::capture(services);
    auto* destination = dynamic_cast<Destination*>(captured.get());
    ASSERT_TRUE(destination);
    ASSERT_TRUE(destination->observe([](const Message&) {}));
    // Ticks while nothing happens, so that what they read is what the next ones keep.
    for (int tick = 0; tick < 5; ++tick) {
        letTimePass(0.1);
        // Guards the end of the test: a match already lost here would let the last check pass
        // without the user's action.
        ASSERT_TRUE(destination->matches());
    }
    GetParam().act(user);
    EXPECT_TRUE(waitUntil([&] { return !destination->matches(); }, 5s));
}

// Typing changes text and caret, Left only the caret, and the last of each three takes the focus
// out of the field: Tab in Qt, Control+F in GTK.
INSTANTIATE_TEST_SUITE_P(
    Actions, ObservedField,
    testing::Values(UserAction{"QtTyping", qtField, [](SyntheticUser& user) { user.type("x"); }},
                    UserAction{"QtCaretMove", qtField, [](SyntheticUser& user) { user.tap(XK_Left); }},
                    UserAction{"QtFocusMove", qtField, [](SyntheticUser& user) { user.tap(XK_Tab); }},
                    UserAction{"GtkTyping", gtkArea, [](SyntheticUser& user) { user.type("x"); }},
                    UserAction{"GtkCaretMove", gtkArea, [](SyntheticUser& user) { user.tap(XK_Left); }},
                    UserAction{"GtkFocusMove", gtkArea, [](SyntheticUser& user) { user.tap(XK_f, {XK_Control_L}); }}),
    [](const testing::TestParamInfo<UserAction>& parameter) { return std::string(parameter.param.name); });

} // namespace
} // namespace talkwren::desktop
