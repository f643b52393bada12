/*
 * Starts editor programs and checks what the accessibility code reports about the field that has
 * the focus. Both tests take the same path: launch a program, find its focused element by role,
 * then read that element's attributes through the fixture's one accessibility object. The first
 * test goes through the toolkits one at a time, and the second keeps two programs open and types
 * into the newer one.
 */
#include "DesktopTesting.h"
#include "WaylandTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/QtMainThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace talkwren::desktop {
namespace {

// Our accessibility code on a Wayland desktop, where the display server tells no client which
// window is in front: the programs' own windows over the accessibility bus must.
class AccessibilityOnWayland : public testing::Test {
protected:
    // Must stay declared before accessibility: members are initialized in declaration order, and
    // accessibility is constructed from this pointer.
    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
    AtspiAccessibility accessibility{mainThread};

    std::optional<AccessibleElement> focused() const { return focusedElement(accessibility); }

    std::optional<AccessibleElement> focusedElementOf(const Program& program, std::string_view role) const {
        // The qualification is needed, because the unqualified name would find this member
        // function, which takes two arguments, and hide the namespace's.
        return desktop::focusedElementOf(accessibility, program, role);
    }

    // What the desktop's focus was instead, for a failure's message.
    std::string focusDescription() const {
        const auto element = focused();
        if (!element) return "no focused element";
        return "the focus is a " + accessibility.textAttribute(*element, AXAttribute::role).value_or("?") +
               " of process " + std::to_string(accessibility.processIdentifier(*element).value_or(0));
    }

    std::optional<std::string> value(const AccessibleElement& element) const {
        return accessibility.textAttribute(element, AXAttribute::value);
    }
};

struct FocusCase {
    const char* name;
    // A function rather than a started program, so that each editor is launched only when the loop
    // reaches its case.
    std::function<std::unique_ptr<Program>()> launch;
    std::string_view role;
    std::string value;
};

TEST_F(AccessibilityOnWayland, FindsTheFocusedFieldOfTheProgramInFrontInEachToolkit) {
    const FocusCase cases[] = {
        {"Qt line edit", [] { return testEditor("field", "hello"); }, AXRole::textField, "hello"},
        {"Qt text area", [] { return testEditor("area", "two\nlines"); }, AXRole::textArea, "two\nlines"},
        {"GTK text view", [] { return mousepad("gtk text"); }, AXRole::textArea, "gtk text"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto program = testCase.launch();
        const auto element = focusedElementOf(*program, testCase.role);
        // A failure here returns from the whole test, so the remaining cases don't run.
        ASSERT_TRUE(element) << "no focused " << testCase.role << " of the program in front (process " << program->pid()
                             << "); " << focusDescription();

        EXPECT_EQ(value(*element), testCase.value);
        EXPECT_EQ(accessibility.booleanAttribute(*element, AXAttribute::editable), true);
        EXPECT_TRUE(accessibility.isSettable(*element, AXAttribute::value));
        const auto application = accessibility.applicationElement(program->pid());
        // Both sides are optionals, and element is known to hold a value here, so an application
        // that reports no focused element fails too.
        EXPECT_EQ(accessibility.elementAttribute(application, AXAttribute::focusedUIElement), element);
        const auto window = accessibility.elementAttribute(application, AXAttribute::focusedWindow);
        ASSERT_TRUE(window);
        // The window is reached from the application and from the field, and both ways must lead
        // to the same one.
        EXPECT_EQ(accessibility.elementAttribute(*element, AXAttribute::window), window);
    }
}

// With two programs open only the one the compositor gave the keyboard is in front, and what the
// user types there is what the field's text reads.
TEST_F(AccessibilityOnWayland, FollowsTheKeyboardFromOneProgramToTheNext) {
    if (const auto reason = WaylandKeyboard::unavailableReason()) GTEST_SKIP() << *reason;
    WaylandKeyboard keyboard;
    const auto qtEditor = testEditor("field", "qt");
    // The first editor must have the focus before the second starts, or the test would show no
    // move from one to the other.
    ASSERT_TRUE(focusedElementOf(*qtEditor, AXRole::textField));

    // Starts empty, so the field's whole text is what the keyboard types below.
    const auto gtkEditor = mousepad("");
    const auto element = focusedElementOf(*gtkEditor, AXRole::textArea);
    ASSERT_TRUE(element) << "the newer program did not come to the front";
    ASSERT_TRUE(keyboard.type("typed here"));
    // The value is read anew on each try, since the keys reach the program's text some time after
    // they are sent.
    EXPECT_TRUE(waitUntil([&] { return value(*element) == "typed here"; })) << value(*element).value_or("(none)");
    EXPECT_EQ(focused(), element);
}

} // namespace
} // namespace talkwren::desktop
