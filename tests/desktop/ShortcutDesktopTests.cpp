#include "DesktopTesting.h"

#include "platform/linux/KeyCodes.h"
#include "platform/linux/OwnInput.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/XDisplay.h"
#include "platform/linux/XInputEventTap.h"
#include "services/ShortcutMonitor.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

namespace talkwren::desktop {
namespace {

// The real tap, with a record of every event it hands to the monitor, so that the test can see the
// keyboard's repeats that the monitor swallows.
class WitnessedTap final : public EventTap {
public:
    explicit WitnessedTap(std::shared_ptr<EventTap> tap) : tap_(std::move(tap)) {}

    std::vector<InputEvent> events;

    bool preflightListenAccess() const override { return tap_->preflightListenAccess(); }
    std::string modifierOnlyKeyTitle() const override { return tap_->modifierOnlyKeyTitle(); }
    OwnKeyPress ownKeyPress(std::uint32_t nativeKeyCode, std::uint32_t nativeModifiers) const override {
        return tap_->ownKeyPress(nativeKeyCode, nativeModifiers);
    }
    std::optional<SessionLimitation> sessionLimitation() const override { return tap_->sessionLimitation(); }
    ShortcutService shortcutService() const override { return tap_->shortcutService(); }
    bool start(std::optional<Shortcut> consumed, Handler handler) override {
        return tap_->start(std::move(consumed), [this, handler = std::move(handler)](const InputEvent& event) {
            events.push_back(event);
            return handler(event);
        });
    }
    void stop() override { tap_->stop(); }
    bool shortcutTaken() const override { return tap_->shortcutTaken(); }

private:
    std::shared_ptr<EventTap> tap_;
};

class ShortcutOnTheDesktop : public testing::Test {
protected:
    void SetUp() override {
        monitor.onPress = [this] { reports.emplace_back("press"); };
        monitor.onRelease = [this] { reports.emplace_back("release"); };
        monitor.onFailure = [this](const std::string& text) { reports.push_back(text); };
    }

    std::shared_ptr<QtMainThread> mainThread = std::make_shared<QtMainThread>();
    std::shared_ptr<OwnInput> ownInput = std::make_shared<OwnInput>();
    std::shared_ptr<WitnessedTap> tap =
        std::make_shared<WitnessedTap>(std::make_shared<XInputEventTap>("", ownInput, mainThread));
    ShortcutMonitor monitor{tap};
    SyntheticUser user;
    std::vector<std::string> reports;
};

TEST_F(ShortcutOnTheDesktop, AKeyShortcutHeldForThreeSecondsIsOnePressAndOneRelease) {
    // The server repeats a held key as on a user's desktop: after 300 ms, 30 times a second.
    const auto settings = x11::XDisplay::open();
    ASSERT_TRUE(settings);
    unsigned delay = 0, interval = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(settings->get(), XkbUseCoreKbd, &delay, &interval));
    XAutoRepeatOn(settings->get());
    ASSERT_TRUE(XkbSetAutoRepeatRate(settings->get(), XkbUseCoreKbd, 300, 1000 / 30));
    XSync(settings->get(), False);
    const std::shared_ptr<void> restoreRate(nullptr, [&](void*) {
        XkbSetAutoRepeatRate(settings->get(), XkbUseCoreKbd, delay, interval);
        XSync(settings->get(), False);
    });

    monitor.shortcut = Shortcut::captured(KeyCode::d, ModifierFlag::control | ModifierFlag::shift, "d");
    ASSERT_TRUE(monitor.start());
    const unsigned control = user.keyCode(XK_Control_L), shift = user.keyCode(XK_Shift_L), d = user.keyCode(XK_d);
    user.press(control);
    user.press(shift);
    user.press(d);
    ASSERT_TRUE(waitUntil([&] { return !reports.empty(); }));
    // The hold itself: the event loop runs on while the key stays down.
    EXPECT_FALSE(waitUntil([&] { return reports.size() > 1; }, 3s)) << reports.back();
    user.release(d);
    user.release(shift);
    user.release(control);
    ASSERT_TRUE(waitUntil([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports, (std::vector<std::string>{"press", "release"}));

    const auto ofD = [&](InputEventType type, bool repeat) {
        return std::count_if(tap->events.begin(), tap->events.end(), [&](const InputEvent& event) {
            return event.type == type && event.keyCode == KeyCode::d && event.isAutorepeat == repeat;
        });
    };
    EXPECT_GT(ofD(InputEventType::keyDown, true), 30) << "the keyboard repeated the held key";
    EXPECT_EQ(ofD(InputEventType::keyDown, false), 1);
    EXPECT_EQ(ofD(InputEventType::keyUp, false), 1) << "no release/press pairs while held";
}

// The controller captures the destination as the shortcut goes down, and a chat window is refused
// while another program holds the keyboard: the shortcut's own grab must not count as one.
TEST_F(ShortcutOnTheDesktop, TheShortcutsOwnGrabIsNoOtherProgramHoldingTheKeyboard) {
    const X11SecureInput secureInput(x11::XDisplay::open(), ownInput);
    std::optional<bool> heldByAnotherAtPress;
    monitor.onPress = [&] { heldByAnotherAtPress = secureInput.isEnabled(); };
    monitor.shortcut = Shortcut::captured(KeyCode::d, ModifierFlag::control | ModifierFlag::shift, "d");
    ASSERT_TRUE(monitor.start());
    const unsigned control = user.keyCode(XK_Control_L), shift = user.keyCode(XK_Shift_L), d = user.keyCode(XK_d);
    user.press(control);
    user.press(shift);
    user.press(d);
    const bool pressed = waitUntil([&] { return heldByAnotherAtPress.has_value(); });
    user.release(d);
    user.release(shift);
    user.release(control);
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(*heldByAnotherAtPress);
}

// On a layout where Right Alt is AltGr (the third-level shift, on Mod5) AltGr+J is no Option+J:
// it starts nothing and leaves the tap as it was, and Option+J still works.
TEST_F(ShortcutOnTheDesktop, AltGrIsNoOptionOnALayoutWithAThirdLevel) {
    const KeyboardLayout german(QStringLiteral("de"));
    ASSERT_TRUE(german.isActive());
    // By position: this connection's key table may still be the old layout's.
    const unsigned altGr = *x11::xKeyCode(KeyCode::rightOption), alt = *x11::xKeyCode(KeyCode::leftOption),
                   j = *x11::xKeyCode(KeyCode::j);
    monitor.shortcut = Shortcut::captured(KeyCode::j, ModifierFlag::option, "j");
    ASSERT_TRUE(monitor.start());
    const auto releasesOfJ = [&] {
        return std::count_if(tap->events.begin(), tap->events.end(), [](const InputEvent& event) {
            return event.type == InputEventType::keyUp && event.keyCode == KeyCode::j;
        });
    };
    const auto chord = [&](std::initializer_list<unsigned> modifiers) {
        for (const unsigned modifier : modifiers) user.press(modifier);
        user.press(j);
        user.release(j);
        for (const unsigned modifier : modifiers) user.release(modifier);
    };

    chord({altGr});
    chord({});
    ASSERT_TRUE(waitUntil([&] { return releasesOfJ() == 2; })) << "both releases reported, none swallowed";
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_FALSE(ownInput->shortcutGrabActive);
    // Another program's grab is seen again: the shortcut's own grab is not thought active.
    const auto grabber = x11::XDisplay::open();
    ASSERT_EQ(XGrabKeyboard(grabber->get(), grabber->rootWindow(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(grabber->get(), False);
    EXPECT_TRUE(X11SecureInput(x11::XDisplay::open(), ownInput).isEnabled());
    XUngrabKeyboard(grabber->get(), CurrentTime);
    XSync(grabber->get(), False);

    chord({alt});
    ASSERT_TRUE(waitUntil([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports, (std::vector<std::string>{"press", "release"}));
}

TEST_F(ShortcutOnTheDesktop, AShortcutTheWindowManagerHoldsIsReportedAsTaken) {
    // Openbox keeps Alt+Space for its window menu, as most window managers do.
    monitor.shortcut = Shortcut::captured(KeyCode::space, ModifierFlag::option, " ");
    EXPECT_FALSE(monitor.start());
    EXPECT_TRUE(monitor.shortcutTaken());

    monitor.shortcut = Shortcut::captured(KeyCode::d, ModifierFlag::control | ModifierFlag::shift, "d");
    EXPECT_TRUE(monitor.start());
    EXPECT_FALSE(monitor.shortcutTaken());
}

} // namespace
} // namespace talkwren::desktop
