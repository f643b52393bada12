#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/Background.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/XDisplay.h"

#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

class AccessibilityOnTheDesktop : public testing::Test {
protected:
    std::shared_ptr<x11::XDisplay> display = x11::XDisplay::open();
    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
    AtspiAccessibility accessibility{display, mainThread};
    SyntheticUser user;

    std::optional<AccessibleElement> focused() const { return focusedElement(accessibility); }

    std::optional<AccessibleElement> focusedElementOf(const Program& program, std::string_view role) const {
        return desktop::focusedElementOf(accessibility, program, role);
    }

    std::optional<std::string> value(const AccessibleElement& element) const {
        return accessibility.textAttribute(element, AXAttribute::value);
    }
};

struct FocusCase {
    const char* name;
    std::function<std::unique_ptr<Program>()> launch;
    // Run once the program is up, to move the focus where the case wants it.
    std::function<void(SyntheticUser&)> prepare;
    std::string_view role;
    std::string value;
};

TEST_F(AccessibilityOnTheDesktop, ReadsTheFocusedTextElementOfEachToolkit) {
    const FocusCase cases[] = {
        {"Qt line edit", [] { return testEditor("field", "hello"); }, nullptr, AXRole::textField, "hello"},
        {"Qt text area", [] { return testEditor("area", "two\nlines"); }, nullptr, AXRole::textArea, "two\nlines"},
        {"GTK text view", [] { return mousepad("gtk text"); }, nullptr, AXRole::textArea, "gtk text"},
        {"GTK search entry", [] { return mousepad("find me"); },
         [](SyntheticUser& keyboard) { keyboard.tap(XK_f, {XK_Control_L}); }, AXRole::textField, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto program = testCase.launch();
        if (testCase.prepare) {
            ASSERT_TRUE(focusedElementOf(*program, AXRole::textArea)) << "the program did not come up";
            testCase.prepare(user);
        }
        const auto element = focusedElementOf(*program, testCase.role);
        ASSERT_TRUE(element) << "no focused " << testCase.role;

        EXPECT_EQ(value(*element), testCase.value);
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::roleDescription), "text");
        EXPECT_EQ(accessibility.booleanAttribute(*element, AXAttribute::enabled), true);
        EXPECT_EQ(accessibility.booleanAttribute(*element, AXAttribute::editable), true);
        EXPECT_TRUE(accessibility.isSettable(*element, AXAttribute::value));
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::subrole), std::nullopt);

        // The same element, asked for again through the application element.
        const auto application = accessibility.applicationElement(program->pid());
        EXPECT_EQ(accessibility.elementAttribute(application, AXAttribute::focusedUIElement), element);
        const auto window = accessibility.elementAttribute(application, AXAttribute::focusedWindow);
        ASSERT_TRUE(window);
        EXPECT_EQ(accessibility.textAttribute(*window, AXAttribute::role), AXRole::window);
        EXPECT_EQ(accessibility.elementAttribute(*element, AXAttribute::window), window);

        // The parents lead up to the application.
        std::optional<AccessibleElement> ancestor = element;
        for (int depth = 0; ancestor && !(*ancestor == application) && depth < 64; ++depth) {
            ancestor = accessibility.elementAttribute(*ancestor, AXAttribute::parent);
        }
        EXPECT_EQ(ancestor, application);
        EXPECT_EQ(accessibility.textAttribute(application, AXAttribute::role), AXRole::application);
    }
}

TEST_F(AccessibilityOnTheDesktop, ShowsPasswordAndTerminalFieldsForWhatTheyAre) {
    {
        const auto editor = testEditor("password", "secret");
        const auto element = focusedElementOf(*editor, AXRole::textField);
        ASSERT_TRUE(element);
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::subrole), AXSubrole::secureTextField);
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::roleDescription), "password text");
        EXPECT_EQ(value(*element), std::nullopt) << "password text is never read";
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::selectedText), std::nullopt);
    }
    {
        const auto terminal = xfceTerminal();
        const auto element = focusedElementOf(*terminal, AXRole::textArea);
        ASSERT_TRUE(element);
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::subrole), AXSubrole::terminal);
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::roleDescription), "terminal");
    }
}

TEST_F(AccessibilityOnTheDesktop, CountsSelectionsInUtf16UnitsInBothToolkits) {
    // "a😀b😀c": each emoji is two UTF-16 units and one code point.
    const std::string text = "a\U0001F600b\U0001F600c";
    const TextRange bAndEmoji{3, 3};
    {
        const auto editor = testEditor("field", QString::fromStdString(text), 3, 3);
        const auto element = focusedElementOf(*editor, AXRole::textField);
        ASSERT_TRUE(element);
        EXPECT_EQ(accessibility.rangeAttribute(*element, AXAttribute::selectedTextRange), bAndEmoji);
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::selectedText), "b\U0001F600");
        EXPECT_EQ(accessibility.stringForRange(*element, {1, 2}), "\U0001F600");
    }
    {
        // The caret after "a😀", then two characters selected.
        const auto editor = mousepad(text, 2);
        const auto element = focusedElementOf(*editor, AXRole::textArea);
        ASSERT_TRUE(element);
        ASSERT_TRUE(waitUntil([&] {
            return accessibility.rangeAttribute(*element, AXAttribute::selectedTextRange) == TextRange{3, 0};
        })) << "caret at "
            << accessibility.rangeAttribute(*element, AXAttribute::selectedTextRange)
                   .value_or(TextRange{-1, -1})
                   .location;
        user.tap(XK_Right, {XK_Shift_L});
        user.tap(XK_Right, {XK_Shift_L});
        EXPECT_TRUE(waitUntil(
            [&] { return accessibility.rangeAttribute(*element, AXAttribute::selectedTextRange) == bAndEmoji; }));
        EXPECT_EQ(accessibility.textAttribute(*element, AXAttribute::selectedText), "b\U0001F600");
        EXPECT_EQ(accessibility.stringForRange(*element, {4, 3}), "\U0001F600c");
        EXPECT_EQ(accessibility.stringForRange(*element, {6, 2}), std::nullopt) << "past the end";
    }
}

// A check reads each fact of a field once; the next check reads them all again, in both toolkits.
TEST_F(AccessibilityOnTheDesktop, EachReadingReadsTheFieldAfresh) {
    const FocusCase cases[] = {
        {"Qt line edit", [] { return testEditor("field", "hello"); }, nullptr, AXRole::textField, "hello"},
        {"GTK text view", [] { return mousepad("hello"); }, nullptr, AXRole::textArea, "hello"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto program = testCase.launch();
        const auto element = focusedElementOf(*program, testCase.role);
        ASSERT_TRUE(element);
        const auto read = [&] {
            const Accessibility::Reading reading(accessibility);
            return std::pair(value(*element), accessibility.rangeAttribute(*element, AXAttribute::selectedTextRange));
        };
        const auto before = read().first;
        ASSERT_EQ(before, "hello");
        user.tap(XK_End);
        user.type(" x");
        ASSERT_TRUE(waitUntil([&] { return read().first != before; })) << "a later reading saw no change";
        const auto [after, caretAfter] = read();
        EXPECT_EQ(after, "hello x");
        EXPECT_EQ(caretAfter, (TextRange{7, 0}));
        EXPECT_EQ(accessibility.elementAttribute(accessibility.applicationElement(program->pid()),
                                                 AXAttribute::focusedUIElement),
                  element);
    }
}

TEST_F(AccessibilityOnTheDesktop, ObserversReportTypingCaretMovesAndFocusOnTheMainThread) {
    struct Case {
        const char* toolkit;
        std::function<std::unique_ptr<Program>()> launch;
        // Keys that move the focus to another element, and that open another window (if any).
        std::function<void(SyntheticUser&)> moveFocus;
        std::function<void(SyntheticUser&)> openWindow;
    };
    const Case cases[] = {
        {"Qt", [] { return testEditor("field", "abc", 3, 0); }, [](SyntheticUser& keys) { keys.tap(XK_Tab); }, nullptr},
        {"GTK", [] { return mousepad("abc", 3); }, [](SyntheticUser& keys) { keys.tap(XK_f, {XK_Control_L}); },
         [](SyntheticUser& keys) {
             keys.tap(XK_n, {XK_Control_L, XK_Shift_L});
         }},
    };
    for (const auto& [toolkit, launch, moveFocus, openWindow] : cases) {
        SCOPED_TRACE(toolkit);
        const auto program = launch();
        std::optional<AccessibleElement> element;
        ASSERT_TRUE(waitUntil([&] {
            element = focused();
            return element && accessibility.processIdentifier(*element) == program->pid();
        }));
        std::vector<std::string> notifications;
        const auto mainThreadID = std::this_thread::get_id();
        bool offMainThread = false;
        auto observer =
            accessibility.makeObserver(program->pid(), [&](std::string_view notification, const AccessibleElement&) {
                offMainThread |= std::this_thread::get_id() != mainThreadID;
                notifications.emplace_back(notification);
            });
        ASSERT_TRUE(observer);
        const auto application = accessibility.applicationElement(program->pid());
        EXPECT_TRUE(observer->add(application, AXNotification::focusedUIElementChanged));
        EXPECT_TRUE(observer->add(application, AXNotification::focusedWindowChanged));
        EXPECT_TRUE(observer->add(*element, AXNotification::valueChanged));
        EXPECT_TRUE(observer->add(*element, AXNotification::selectedTextChanged));

        const auto arrived = [&](std::string_view name) {
            return waitUntil(
                [&] { return std::find(notifications.begin(), notifications.end(), name) != notifications.end(); });
        };
        user.type("x");
        EXPECT_TRUE(arrived(AXNotification::valueChanged));
        notifications.clear();
        user.tap(XK_Left);
        EXPECT_TRUE(arrived(AXNotification::selectedTextChanged));
        notifications.clear();
        moveFocus(user);
        EXPECT_TRUE(arrived(AXNotification::focusedUIElementChanged));
        if (openWindow) {
            openWindow(user);
            EXPECT_TRUE(arrived(AXNotification::focusedWindowChanged));
        }
        EXPECT_FALSE(offMainThread);
    }
}

// Qt programs answer through the accessibility bus, GTK programs over a direct connection of their
// own: a hung program of either kind costs no more than its messaging time-out.
TEST_F(AccessibilityOnTheDesktop, AHungApplicationCostsNoMoreThanItsMessagingTimeout) {
    const FocusCase cases[] = {
        {"Qt line edit", [] { return testEditor("field", "waiting"); }, nullptr, AXRole::textField, "waiting"},
        {"GTK text view", [] { return mousepad("waiting"); }, nullptr, AXRole::textArea, "waiting"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto program = testCase.launch();
        const auto element = focusedElementOf(*program, testCase.role);
        ASSERT_TRUE(element);
        accessibility.setMessagingTimeout(accessibility.applicationElement(program->pid()), 0.2);
        program->suspend();
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(value(*element), std::nullopt);
        // Well under the default time-out of one second, though a loaded machine may add some.
        EXPECT_LT(elapsed.elapsed(), 900);
        program->resume();
        EXPECT_TRUE(waitUntil([&] { return value(*element) == testCase.value; }));
    }
}

// A program that ends while it is being asked (a browser closing) costs no wait beyond its end, not
// its long time-out, and its text is not read from anywhere else.
TEST_F(AccessibilityOnTheDesktop, AnApplicationEndingInTheMiddleOfACallCostsNoLongWait) {
    const auto editor = mousepad("closing");
    const auto element = focusedElementOf(*editor, AXRole::textArea);
    ASSERT_TRUE(element);
    accessibility.setMessagingTimeout(accessibility.applicationElement(editor->pid()), 20);
    editor->suspend();
    std::thread ending([&] {
        std::this_thread::sleep_for(300ms);
        editor->end();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    const auto unanswered = value(*element);
    ending.join();
    EXPECT_LT(elapsed.elapsed(), 10'000);
    EXPECT_NE(unanswered, "closing");
    EXPECT_NE(value(*element), "closing");
}

TEST_F(AccessibilityOnTheDesktop, NeverQueriesThisProgram) {
    EXPECT_TRUE(accessibility.isProcessTrusted());
    const auto own = accessibility.applicationElement(getpid());
    EXPECT_EQ(accessibility.textAttribute(own, AXAttribute::role), std::nullopt);
    EXPECT_EQ(accessibility.elementAttribute(own, AXAttribute::focusedUIElement), std::nullopt);
    EXPECT_EQ(accessibility.makeObserver(getpid(), [](std::string_view, const AccessibleElement&) {}), nullptr);
}

// The one way to ask about this program: off the main thread, as any other client asks, while the
// main thread stays free to answer.
TEST_F(AccessibilityOnTheDesktop, FindsATextOfItsOwnWindowWithoutBlockingItself) {
    QLabel label(QStringLiteral("Talkwren reads its own window"));
    label.show();
    const Lifetime lifetime;
    std::optional<bool> shown;
    std::optional<bool> absent;
    const auto search = [&](const std::string& name, std::optional<bool>& found) {
        runInBackground<bool>(
            mainThread, {.lane = Lane::quick, .owner = lifetime.token()},
            [this, name](std::stop_token) { return accessibility.findOwnElementNamed(name); },
            [&found](Outcome<bool> outcome) { found = outcome.value(); });
    };
    search("Talkwren reads its own window", shown);
    search("No window of Talkwren shows this", absent);
    EXPECT_TRUE(waitUntil([&] { return shown && absent; }));
    EXPECT_EQ(shown, true);
    EXPECT_EQ(absent, false);
}

} // namespace
} // namespace talkwren::desktop
