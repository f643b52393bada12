#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/OwnInput.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/XDisplay.h"
#include "platform/linux/XInputEventTap.h"
#include "platform/linux/XTestKeyPoster.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

// After Qt and gtest: Xlib's macros clash with their names.
#include "platform/linux/X11Properties.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

class InputOnTheDesktop : public testing::Test {
protected:
    std::shared_ptr<x11::XDisplay> display = x11::XDisplay::open();
    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
    std::shared_ptr<OwnInput> ownInput = std::make_shared<OwnInput>();
    XInputEventTap tap{"", ownInput, mainThread};
    AtspiAccessibility accessibility{display, mainThread};
    SyntheticUser user;
    std::vector<InputEvent> events;

    EventTap::Handler recorder() {
        return [this](const InputEvent& event) {
            events.push_back(event);
            return false;
        };
    }

    bool received(std::size_t count) {
        return waitUntil([&] { return events.size() >= count; });
    }

    // The focused field of a program once it is in front.
    std::optional<AccessibleElement> focusedField(const Program& program) const {
        std::optional<AccessibleElement> element;
        const bool found = waitUntil([&] {
            element = accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
            return element && accessibility.processIdentifier(*element) == program.pid();
        });
        return found ? element : std::nullopt;
    }

    std::optional<std::string> value(const AccessibleElement& element) const {
        return accessibility.textAttribute(element, AXAttribute::value);
    }

    // Posts the paste into the program's field and waits for the program's report of the change
    // rather than asking it: while it fetches the text from this process it cannot answer, and
    // this process could not serve the fetch while it asks.
    bool pasteReported(XTestKeyPoster& poster, ProcessID pid, const AccessibleElement& field, std::uint32_t window) {
        bool changed = false;
        auto observer =
            accessibility.makeObserver(pid, [&](std::string_view, const AccessibleElement&) { changed = true; });
        if (!observer || !observer->add(field, AXNotification::valueChanged)) return false;
        if (poster.postPaste(pid, window, *poster.watchPresses()) != PasteKeyOutcome::posted) return false;
        return waitUntil([&] { return changed; });
    }

    // Asks the window manager to activate the window, as a click or a task bar does.
    void activate(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = x11::atom(*display, "_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        // From a pager: honoured whatever the window's user time.
        event.xclient.data.l[0] = 2;
        XSendEvent(display->get(), display->rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XSync(display->get(), False);
    }
};

TEST_F(InputOnTheDesktop, ReportsKeysModifiersAndButtonsInStoredCodes) {
    ASSERT_TRUE(tap.preflightListenAccess());
    ASSERT_TRUE(tap.start(std::nullopt, recorder()));
    const unsigned a = user.keyCode(XK_a);
    user.press(a);
    user.press(a); // the keyboard repeating it
    user.release(a);
    user.press(user.keyCode(XK_Shift_L));
    user.tap(XK_d);
    user.release(user.keyCode(XK_Shift_L));
    user.press(user.keyCode(XK_Control_R));
    user.release(user.keyCode(XK_Control_R));
    // The clicks land on a window of the test's own: on the root window the window manager would
    // open a menu that keeps the keyboard for the tests after this one.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = ButtonPressMask;
    const Window clicked = XCreateWindow(display->get(), display->rootWindow(), 0, 0, 4000, 4000, 0, CopyFromParent,
                                         InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    const std::shared_ptr<void> unmapped(nullptr, [&](void*) { XDestroyWindow(display->get(), clicked); });
    XMapWindow(display->get(), clicked);
    XSync(display->get(), False);
    user.click(Button1);
    user.click(Button3);
    user.click(Button4);
    user.click(2);
    const std::vector<InputEvent> expected{
        {InputEventType::keyDown, KeyCode::a, 0, false},
        {InputEventType::keyDown, KeyCode::a, 0, true},
        {InputEventType::keyUp, KeyCode::a, 0, false},
        {InputEventType::flagsChanged, KeyCode::leftShift, ModifierFlag::shift, false},
        {InputEventType::keyDown, KeyCode::d, ModifierFlag::shift, false},
        {InputEventType::keyUp, KeyCode::d, ModifierFlag::shift, false},
        {InputEventType::flagsChanged, KeyCode::leftShift, 0, false},
        // Right Control is the modifier-only shortcut's key.
        {InputEventType::flagsChanged, KeyCode::function, ModifierFlag::secondaryFn, false},
        {InputEventType::flagsChanged, KeyCode::function, 0, false},
        {InputEventType::leftMouseDown, 0, 0, false},
        {InputEventType::rightMouseDown, 0, 0, false},
        {InputEventType::scrollWheel, 0, 0, false},
        {InputEventType::otherMouseDown, 0, 0, false},
    };
    ASSERT_TRUE(received(expected.size()));
    EXPECT_EQ(events, expected);
    tap.stop();
    events.clear();
    user.tap(XK_a);
    // A listening connection of the test's own sees the key, the stopped tap does not.
    XInputEventTap witness("", ownInput, mainThread);
    bool witnessed = false;
    ASSERT_TRUE(witness.start(std::nullopt, [&](const InputEvent&) { return witnessed = true; }));
    user.tap(XK_a);
    ASSERT_TRUE(waitUntil([&] { return witnessed; }));
    EXPECT_TRUE(events.empty());
}

TEST_F(InputOnTheDesktop, KeepsTheConsumedShortcutFromTheEditorWithAnyLockOn) {
    const auto editor = testEditor("field", "abc", 3, 0);
    const auto field = focusedField(*editor);
    ASSERT_TRUE(field);
    const Shortcut shiftD = Shortcut::captured(KeyCode::d, ModifierFlag::shift, "d");
    ASSERT_TRUE(tap.start(shiftD, recorder()));
    for (const unsigned long lock :
         {0ul, static_cast<unsigned long>(XK_Caps_Lock), static_cast<unsigned long>(XK_Num_Lock)}) {
        SCOPED_TRACE(lock);
        if (lock) user.tap(lock);
        events.clear();
        user.tap(XK_d, {XK_Shift_L});
        ASSERT_TRUE(waitUntil([&] {
            return std::any_of(events.begin(), events.end(), [](const InputEvent& event) {
                return event.type == InputEventType::keyUp && event.keyCode == KeyCode::d;
            });
        }));
        if (lock) user.tap(lock);
    }
    // Shift let go before D: every key of the grabbed press is still reported, in order.
    events.clear();
    user.press(user.keyCode(XK_Shift_L));
    user.press(user.keyCode(XK_d));
    user.release(user.keyCode(XK_Shift_L));
    user.release(user.keyCode(XK_d));
    const std::vector<InputEvent> expected{
        {InputEventType::flagsChanged, KeyCode::leftShift, ModifierFlag::shift, false},
        {InputEventType::keyDown, KeyCode::d, ModifierFlag::shift, false},
        {InputEventType::flagsChanged, KeyCode::leftShift, 0, false},
        {InputEventType::keyUp, KeyCode::d, 0, false},
    };
    // After the last lock key's own events, which may still be on their way.
    const auto shiftDown = [&] { return std::find(events.begin(), events.end(), expected.front()); };
    ASSERT_TRUE(waitUntil([&] { return events.end() - shiftDown() >= std::ptrdiff_t(expected.size()); }));
    EXPECT_EQ(std::vector<InputEvent>(shiftDown(), events.end()), expected);
    // A key that is not the shortcut reaches the editor; the shortcut never did.
    user.type("x");
    EXPECT_TRUE(waitUntil([&] { return value(*field) == "abcx"; })) << value(*field).value_or("(none)");
}

TEST_F(InputOnTheDesktop, CannotTakeAShortcutAnotherClientHolds) {
    const auto other = x11::XDisplay::open();
    const unsigned d = user.keyCode(XK_d);
    XGrabKey(other->get(), static_cast<int>(d), ShiftMask, other->rootWindow(), False, GrabModeAsync, GrabModeAsync);
    XSync(other->get(), False);
    EXPECT_FALSE(tap.start(Shortcut::captured(KeyCode::d, ModifierFlag::shift, "d"), recorder()));
    EXPECT_TRUE(tap.shortcutTaken());
    EXPECT_TRUE(tap.start(std::nullopt, recorder())) << "listening needs no grab";
    EXPECT_FALSE(tap.shortcutTaken());
}

TEST_F(InputOnTheDesktop, PastesOnceIntoTheFocusedFieldWithoutReportingItsOwnKeys) {
    const auto editor = testEditor("field", "", 0, 0);
    const auto field = focusedField(*editor);
    ASSERT_TRUE(field);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    ASSERT_TRUE(tap.start(std::nullopt, recorder()));
    XTestKeyPoster poster(display, ownInput, mainThread);
    ASSERT_TRUE(poster.mayPost());

    EXPECT_FALSE(poster.keyWindow(editor->pid() + 100000)) << "not the process in front";
    const auto window = poster.keyWindow(editor->pid());
    ASSERT_TRUE(window);
    EXPECT_EQ(poster.postPaste(editor->pid() + 100000, *window, *poster.watchPresses()),
              PasteKeyOutcome::focusLeftWindow);
    user.press(user.keyCode(XK_Shift_L));
    EXPECT_EQ(poster.postPaste(editor->pid(), *window, *poster.watchPresses()), PasteKeyOutcome::modifierHeld);
    user.release(user.keyCode(XK_Shift_L));
    ASSERT_TRUE(received(2));
    events.clear();

    ASSERT_TRUE(pasteReported(poster, editor->pid(), *field, *window));
    EXPECT_EQ(value(*field), "pasted");
    // The user's next key arrives after the chord's echoes; nothing before it was reported.
    user.tap(XK_a);
    ASSERT_TRUE(received(2));
    EXPECT_EQ(events.front(), (InputEvent{InputEventType::keyDown, KeyCode::a, 0, false}));
}

// Ctrl with the key that types v in the active group: in a second Latin layout the first group's
// V key types another letter (Ctrl+K cuts the line), and a Cyrillic group has no v at all.
TEST_F(InputOnTheDesktop, PastesWithTheActiveGroupsV) {
    const struct {
        const char* layouts;
        const char* variants;
    } cases[] = {{"us,us", ",dvorak"}, {"us,ru", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layouts);
        const KeyboardLayout layout(QString::fromLatin1(c.layouts), QString::fromLatin1(c.variants), 1);
        ASSERT_TRUE(layout.isActive());
        const auto editor = testEditor("field", "kept", 0, 0);
        const auto field = focusedField(*editor);
        ASSERT_TRUE(field);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted "));
        XTestKeyPoster poster(display, ownInput, mainThread);
        std::optional<std::uint32_t> window;
        ASSERT_TRUE(waitUntil([&] { return (window = poster.keyWindow(editor->pid())).has_value(); }));
        ASSERT_TRUE(pasteReported(poster, editor->pid(), *field, *window));
        EXPECT_TRUE(waitUntil([&] { return value(*field) == "pasted kept"; })) << value(*field).value_or("(none)");
    }
}

// Two windows of one program: the paste goes only to the window captured with the keyboard, and
// not after the user pressed anything since the paste began.
TEST_F(InputOnTheDesktop, PastesOnlyIntoTheCapturedWindowWithNoPressMeanwhile) {
    const Program editor(QStringLiteral(TALKWREN_TEST_EDITOR),
                         {QStringLiteral("--focus"), QStringLiteral("field"), QStringLiteral("--second-window")});
    ASSERT_TRUE(focusedField(editor));
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    XTestKeyPoster poster(display, ownInput, mainThread);
    // Once the window manager has given it the focus too.
    std::optional<std::uint32_t> captured;
    ASSERT_TRUE(waitUntil([&] { return (captured = poster.keyWindow(editor.pid())).has_value(); }));
    // The other window, once the window manager lists it.
    Window second = None;
    ASSERT_TRUE(waitUntil([&] {
        for (const Window window : x11::windows(*display, display->rootWindow(), "_NET_CLIENT_LIST")) {
            if (window != *captured && x11::windowProcess(*display, window) == editor.pid()) second = window;
        }
        return second != None;
    }));

    // The user clicks into the program's other window just before the paste.
    const auto presses = poster.watchPresses();
    activate(second);
    ASSERT_TRUE(waitUntil([&] { return poster.keyWindow(editor.pid()) == second; }));
    EXPECT_EQ(poster.postPaste(editor.pid(), *captured, *presses), PasteKeyOutcome::focusLeftWindow);
    // Back in the captured window, but a key went down since the paste began.
    activate(*captured);
    ASSERT_TRUE(waitUntil([&] { return poster.keyWindow(editor.pid()) == *captured; }));
    user.tap(XK_Shift_L);
    EXPECT_EQ(poster.postPaste(editor.pid(), *captured, *presses), PasteKeyOutcome::userPressed);
    // Clicks into the captured window, where they move no focus (on the root window the window
    // manager would open its menus).
    XWarpPointer(display->get(), None, *captured, 0, 0, 0, 0, 20, 20);
    XSync(display->get(), False);
    user.click(Button4);
    const auto later = poster.watchPresses();
    user.click(Button1);
    EXPECT_EQ(poster.postPaste(editor.pid(), *captured, *later), PasteKeyOutcome::userPressed) << "a click";

    const auto field = focusedField(editor);
    ASSERT_TRUE(field);
    EXPECT_EQ(value(*field), "") << "nothing was typed";
    EXPECT_EQ(poster.postPaste(editor.pid(), *captured, *poster.watchPresses()), PasteKeyOutcome::posted);
    EXPECT_TRUE(waitUntil([&] { return value(*field) == "pasted"; }));
}

// Watches one after another share a connection: each sees only the presses since its own start.
TEST_F(InputOnTheDesktop, EachPressWatchSeesOnlyThePressesSinceItBegan) {
    XTestKeyPoster poster(display, ownInput, mainThread);
    {
        const auto first = poster.watchPresses();
        EXPECT_FALSE(first->sawPress());
        user.tap(XK_Shift_L);
        EXPECT_TRUE(first->sawPress());
        // Still on its way when the watch ends.
        user.tap(XK_Shift_L);
    }
    user.tap(XK_Shift_L);
    for (int watch = 0; watch < 2; ++watch) {
        SCOPED_TRACE(watch);
        const auto next = poster.watchPresses();
        EXPECT_FALSE(next->sawPress()) << "a press from before the watch";
        user.click(Button4);
        EXPECT_TRUE(next->sawPress());
    }
}

TEST_F(InputOnTheDesktop, TheSecureInputCheckLeavesTheFocusAlone) {
    const auto editor = testEditor("field", "", 0, 0);
    const auto field = focusedField(*editor);
    ASSERT_TRUE(field);
    std::vector<std::string> notifications;
    auto observer =
        accessibility.makeObserver(editor->pid(), [&](std::string_view notification, const AccessibleElement&) {
            notifications.emplace_back(notification);
        });
    ASSERT_TRUE(observer);
    const auto application = accessibility.applicationElement(editor->pid());
    ASSERT_TRUE(observer->add(application, AXNotification::focusedUIElementChanged));
    ASSERT_TRUE(observer->add(application, AXNotification::focusedWindowChanged));
    ASSERT_TRUE(observer->add(*field, AXNotification::valueChanged));
    const X11SecureInput secureInput(display, ownInput);
    for (int check = 0; check < 5; ++check) EXPECT_FALSE(secureInput.isEnabled());
    // Typing makes the editor report a value change after anything the checks caused.
    user.type("z");
    ASSERT_TRUE(
        waitUntil([&] { return !notifications.empty() && notifications.back() == AXNotification::valueChanged; }));
    EXPECT_EQ(notifications.front(), AXNotification::valueChanged);
}

TEST_F(InputOnTheDesktop, ReportsTheTapDisabledWhenTheDisplayGoesAway) {
    // A display of the test's own, ended while the tap listens to it.
    QProcess server;
    server.setProgram(QStringLiteral("Xvfb"));
    // The server picks a free display number and writes it to its output.
    server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("320x200x24")});
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start();
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine(); }));
    const QString name = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
    XInputEventTap remoteTap(name.toStdString(), ownInput, mainThread);
    ASSERT_TRUE(waitUntil([&] { return remoteTap.start(std::nullopt, recorder()); }));
    server.terminate();
    ASSERT_TRUE(server.waitForFinished(5000));
    ASSERT_TRUE(received(1));
    EXPECT_EQ(events.back().type, InputEventType::tapDisabledByUserInput);
    remoteTap.stop();
}

} // namespace
} // namespace talkwren::desktop
