#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "platform/linux/XDisplay.h"
#include "services/Destination.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

// The guarded paste on the real desktop when, between the capture and the key press, the focus
// moves away or another program takes the keyboard: nothing is typed anywhere and the user's
// clipboard stays as it was.
class PasteRefusalsOnTheDesktop : public testing::Test {
protected:
    PlatformServices services = makePlatformServices();
    SyntheticUser user;
    std::shared_ptr<x11::XDisplay> display = x11::XDisplay::open();

    std::optional<std::string> focusedValue(const Program& program) const {
        auto& accessibility = *services.accessibility;
        const auto field =
            accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
        if (!field || accessibility.processIdentifier(*field) != program.pid()) return std::nullopt;
        return accessibility.textAttribute(*field, AXAttribute::value);
    }

    bool isFrontmost(const Program& program) const {
        const auto front = services.workspace->frontmostApplication();
        return front && front->pid == program.pid();
    }

    // Asks the window manager to bring the program's window to the front, as a task bar does.
    void activate(const Program& program) const {
        for (const WindowInfo& window : services.windowList->onScreenWindows()) {
            if (window.ownerPID != program.pid() || !window.windowNumber) continue;
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = *window.windowNumber;
            event.xclient.message_type = XInternAtom(display->get(), "_NET_ACTIVE_WINDOW", False);
            event.xclient.format = 32;
            // From a pager: honoured whatever the window's user time.
            event.xclient.data.l[0] = 2;
            XSendEvent(display->get(), display->rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &event);
            XSync(display->get(), False);
            return;
        }
        ADD_FAILURE() << "no window of " << program.pid();
    }

    // Starts a paste; `result` holds how it ended.
    void startPaste(PasteDestination& destination, std::string_view text) {
        destination.paste(text, [this](const PasteResult& ended) { result = ended; });
    }

    std::optional<PasteResult> result;
};

TEST_F(PasteRefusalsOnTheDesktop, AFocusMovedWhileAModifierWasHeldGetsNoPaste) {
    const auto captured = testEditor("field", "first", 5, 0);
    ASSERT_TRUE(waitUntil([&] { return focusedValue(*captured) == "first"; }));
    const auto other = testEditor("field", "second", 6, 0);
    ASSERT_TRUE(waitUntil([&] { return focusedValue(*other) == "second"; }));
    activate(*captured);
    ASSERT_TRUE(waitUntil([&] { return focusedValue(*captured) == "first"; }));
    ASSERT_TRUE(services.pasteboard->setString("the user's own clipboard"));
    const auto destination = Destination::capture(services);
    ASSERT_TRUE(destination->matches());

    // The user still holds Alt, switching windows, when the draft is ready.
    const unsigned alt = user.keyCode(XK_Alt_L);
    user.press(alt);
    startPaste(*destination, "the draft");
    EXPECT_FALSE(result) << "waits for the modifier";
    activate(*other);
    ASSERT_TRUE(waitUntil([&] { return isFrontmost(*other); }, 400ms)) << "within the paste's wait";
    user.release(alt);

    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->posted);
    EXPECT_EQ(result->refusal, "the focus is no longer in the captured field");
    EXPECT_EQ(clipboardText(*services.pasteboard), "the user's own clipboard");
    EXPECT_TRUE(waitUntil([&] { return focusedValue(*other) == "second"; }));
    const auto* field = dynamic_cast<const Destination*>(destination.get());
    ASSERT_TRUE(field);
    EXPECT_EQ(services.accessibility->textAttribute(field->field(), AXAttribute::value), "first");
}

TEST_F(PasteRefusalsOnTheDesktop, AnotherProgramHoldingTheKeyboardGetsNoPaste) {
    const auto editor = testEditor("field", "", 0, 0);
    ASSERT_TRUE(waitUntil([&] { return focusedValue(*editor) == ""; }));
    ASSERT_TRUE(services.pasteboard->setString("the user's own clipboard"));
    const auto destination = Destination::capture(services);

    // An open menu, a screen locker or a grabbing prompt holds the keyboard: it would get the keys.
    const auto grabber = x11::XDisplay::open();
    ASSERT_EQ(XGrabKeyboard(grabber->get(), grabber->rootWindow(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(grabber->get(), False);
    startPaste(*destination, "the draft");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->posted);
    EXPECT_EQ(result->refusal, "another program holds the keyboard");
    EXPECT_EQ(clipboardText(*services.pasteboard), "the user's own clipboard");

    // Once it lets go, the same place takes the paste.
    XUngrabKeyboard(grabber->get(), CurrentTime);
    XSync(grabber->get(), False);
    result.reset();
    startPaste(*destination, "the draft");
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->posted) << result->refusal;
    EXPECT_TRUE(waitUntil([&] { return destination->verify("the draft"); }));
}

} // namespace
} // namespace talkwren::desktop
