/*
 * Drives a ShortcutMonitor through a fake event tap and checks what it reports, which events it
 * consumes and what state it is left in. MonitorHarness joins the two: it gives the monitor a tap
 * and turns each callback into a line of one log, so a test sees both that a callback fired and
 * when. A table of event sequences covers the holding rules; the other tests cover starting,
 * refused starts, restarting, stopping and absent callbacks. start() has to come before events are
 * sent, because it installs the handler that the tap passes them to.
 */
#include "platform/fake/FakeEventTap.h"
#include "services/ShortcutMonitor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace talkwren {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Whole log lines: the part before the colon is what the harness callback adds, the rest is the
// text the monitor passes, so one comparison checks both the callback and its wording.
const std::string interference = "interference: Keyboard or mouse interaction occurred";
const std::string failure = "failure: Keyboard monitoring was interrupted. Re-enable monitoring.";

// Zero is an ordinary key code here: a key-down with it must count as interference, so the code
// cannot double as a sign for no key.
constexpr std::int64_t keyA = 0;
constexpr std::int64_t leftShiftKey = 56;
constexpr std::int64_t leftOptionKey = 58;
// A bit that must not count when modifiers are compared: with it set beside the Fn or Option bit,
// the same press and release are expected.
constexpr std::uint64_t capsLock = 0x10000;

// Unlike Fn, which is only watched through its modifier bit, this shortcut has a key whose own
// events the monitor withholds from other programs.
const Shortcut optionSpace = Shortcut::captured(KeyCode::space, ModifierFlag::option, " ");

// One event sent by the test and whether the tap consumed it.
struct Step {
    InputEvent event;
    // False by default, so a step written with an event alone expects that event to pass through.
    bool consumed = false;
};

// Carries the whole modifier state after the change, so letting a key go is the same key code with
// its bit cleared.
InputEvent flags(std::int64_t keyCode, std::uint64_t modifierFlags) {
    return {InputEventType::flagsChanged, keyCode, modifierFlags, false};
}
InputEvent keyDown(std::int64_t keyCode, std::uint64_t modifierFlags, bool isAutorepeat = false) {
    return {InputEventType::keyDown, keyCode, modifierFlags, isAutorepeat};
}
InputEvent keyUp(std::int64_t keyCode, std::uint64_t modifierFlags) {
    return {InputEventType::keyUp, keyCode, modifierFlags, false};
}
// For mouse, scroll and tap reports, where the key code and modifiers are left at zero.
InputEvent of(InputEventType type) { return {type, 0, 0, false}; }

const InputEvent fnDown = flags(KeyCode::function, ModifierFlag::secondaryFn);
const InputEvent fnUp = flags(KeyCode::function, 0);

// A monitor on a fake tap whose callbacks write one log in the order they are called.
struct MonitorHarness {
    explicit MonitorHarness(const Shortcut& shortcut) : tap(std::make_shared<FakeEventTap>()), monitor(tap) {
        monitor.shortcut = shortcut;
        // The callbacks capture this, so a harness has to stay where it was constructed; a copied
        // or moved one would still write to the first one's log.
        monitor.onPress = [this] { log.push_back("press"); };
        monitor.onRelease = [this] { log.push_back("release"); };
        monitor.onInterference = [this](const std::string& text) { log.push_back("interference: " + text); };
        monitor.onFailure = [this](const std::string& text) { log.push_back("failure: " + text); };
    }

    // Sends each event; tap-disabled reports switch the fake tap off as the system would.
    std::vector<bool> run(const std::vector<Step>& steps) {
        // Gets one entry per step, in order, so that it can be compared with the expected flags as
        // a whole.
        std::vector<bool> consumed;
        for (const Step& step : steps) {
            const InputEventType type = step.event.type;
            if (type == InputEventType::tapDisabledByTimeout || type == InputEventType::tapDisabledByUserInput) {
                tap->disable(type);
                // A report of a disabled tap has no consumed answer; the false keeps the result as
                // long as the list of steps.
                consumed.push_back(false);
            } else {
                consumed.push_back(tap->send(step.event));
            }
        }
        return consumed;
    }

    // Has to stay declared before the monitor: members are initialised in declaration order, and
    // the monitor is constructed from this pointer. The harness shares the tap so that tests can
    // drive and inspect it.
    std::shared_ptr<FakeEventTap> tap;
    ShortcutMonitor monitor;
    std::vector<std::string> log;
};

struct SequenceCase {
    const char* name;
    Shortcut shortcut;
    std::vector<Step> steps;
    std::vector<std::string> log;
    // True only for a sequence that stops in the middle of a hold; a release or a lost tap ends
    // the hold.
    bool heldAfterwards = false;
};

// The log is compared as a whole, so an extra callback fails a case just as an absent one does. In
// the long Fn case, key A before the hold gives one interference; during it the key-down, three
// mouse buttons and the scroll give five more, while the key-up and the Shift change give none.
TEST(ShortcutMonitor, TurnsEventSequencesIntoOnePressAndOneReleasePerHold) {
    // Holding and consuming are separate states. When Option goes up before Space, the hold is
    // released at once, yet Space is still down: its repeat and its key-up stay consumed, so that
    // no other program gets half a key stroke. A second key-up after that belongs to nobody and
    // passes through.
    const SequenceCase cases[] = {
        {"Fn alone", Shortcut::fn, {{fnDown}, {fnUp}}, {"press", "release"}},
        {"Fn while Shift is held is no press, and its release no release",
         Shortcut::fn,
         {{flags(leftShiftKey, ModifierFlag::shift)},
          {flags(KeyCode::function, ModifierFlag::shift | ModifierFlag::secondaryFn)},
          {flags(KeyCode::function, ModifierFlag::shift)}},
         {}},
        {"Fn with Caps Lock on still counts",
         Shortcut::fn,
         {{flags(KeyCode::function, capsLock | ModifierFlag::secondaryFn)}, {flags(KeyCode::function, capsLock)}},
         {"press", "release"}},
        {"two Fn downs in a row press once", Shortcut::fn, {{fnDown}, {fnDown}, {fnUp}}, {"press", "release"}},
        {"Fn up without a press", Shortcut::fn, {{fnUp}}, {}},
        {"Fn: keys, clicks and scrolls interfere, held or not; key-ups and other modifiers never",
         Shortcut::fn,
         {{keyDown(keyA, 0)},
          {fnDown},
          {keyDown(keyA, ModifierFlag::secondaryFn)},
          {keyUp(keyA, ModifierFlag::secondaryFn)},
          {flags(leftShiftKey, ModifierFlag::secondaryFn | ModifierFlag::shift)},
          {of(InputEventType::leftMouseDown)},
          {of(InputEventType::rightMouseDown)},
          {of(InputEventType::otherMouseDown)},
          {of(InputEventType::scrollWheel)},
          {fnUp}},
         {interference, "press", interference, interference, interference, interference, interference, "release"}},
        {"Fn: the tap disabled while held fails without a release",
         Shortcut::fn,
         {{fnDown}, {of(InputEventType::tapDisabledByTimeout)}, {fnUp}},
         {"press", failure}},
        {"⌥Space: the key-down, its repeats and its key-up are consumed",
         optionSpace,
         {{flags(leftOptionKey, ModifierFlag::option)},
          {keyDown(KeyCode::space, ModifierFlag::option), true},
          {keyDown(KeyCode::space, ModifierFlag::option, true), true},
          {keyDown(KeyCode::space, ModifierFlag::option, true), true},
          {keyUp(KeyCode::space, ModifierFlag::option), true},
          {flags(leftOptionKey, 0)}},
         {"press", "release"}},
        {"⌥Space: Option let go first releases there; the later Space up is consumed silently",
         optionSpace,
         {{keyDown(KeyCode::space, ModifierFlag::option), true},
          {flags(leftOptionKey, 0)},
          {keyDown(KeyCode::space, 0, true), true},
          {keyUp(KeyCode::space, 0), true},
          {keyUp(KeyCode::space, 0)}},
         {"press", "release"}},
        {"⌥Space: another modifier joining keeps the hold",
         optionSpace,
         {{keyDown(KeyCode::space, ModifierFlag::option), true},
          {flags(leftShiftKey, ModifierFlag::option | ModifierFlag::shift)},
          {keyUp(KeyCode::space, ModifierFlag::option | ModifierFlag::shift), true}},
         {"press", "release"}},
        {"⌥Space with Caps Lock on still counts",
         optionSpace,
         {{keyDown(KeyCode::space, ModifierFlag::option | capsLock), true},
          {keyUp(KeyCode::space, ModifierFlag::option | capsLock), true}},
         {"press", "release"}},
        {"⌥⇧Space is not the shortcut: passes through as interference",
         optionSpace,
         {{keyDown(KeyCode::space, ModifierFlag::option | ModifierFlag::shift)},
          {keyUp(KeyCode::space, ModifierFlag::option | ModifierFlag::shift)}},
         {interference}},
        {"Space alone is not the shortcut",
         optionSpace,
         {{keyDown(KeyCode::space, 0)}, {keyUp(KeyCode::space, 0)}},
         {interference}},
        {"a foreign Space up passes through unreported",
         optionSpace,
         {{keyUp(KeyCode::space, ModifierFlag::option)}},
         {}},
        {"an auto-repeat without a consumed key-down is interference, no press",
         optionSpace,
         {{keyDown(KeyCode::space, ModifierFlag::option, true)}},
         {interference}},
        {"⌥Space: other keys, clicks and scrolls pass through as interference while held",
         optionSpace,
         {{keyDown(KeyCode::space, ModifierFlag::option), true},
          {keyDown(keyA, ModifierFlag::option)},
          {keyUp(keyA, ModifierFlag::option)},
          {of(InputEventType::leftMouseDown)},
          {of(InputEventType::scrollWheel)}},
         {"press", interference, interference, interference},
         true},
        {"⌥Space: the tap disabled while held fails without a release",
         optionSpace,
         {{keyDown(KeyCode::space, ModifierFlag::option), true}, {of(InputEventType::tapDisabledByUserInput)}},
         {"press", failure}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tap and monitor for each case, so that a hold left open by one sequence cannot
        // reach the next.
        MonitorHarness harness(c.shortcut);
        ASSERT_TRUE(harness.monitor.start());

        std::vector<bool> expectedConsumed;
        for (const Step& step : c.steps) expectedConsumed.push_back(step.consumed);
        // The events are sent inside this expectation; the log and the held state below are what
        // they leave behind, so the order of these checks matters.
        EXPECT_EQ(harness.run(c.steps), expectedConsumed);
        EXPECT_THAT(harness.log, ElementsAreArray(c.log));
        EXPECT_EQ(harness.monitor.isHeld(), c.heldAfterwards);
    }
}

TEST(ShortcutMonitor, ListensOnlyForFnAndConsumesOnlyAKeyShortcut) {
    MonitorHarness fn(Shortcut::fn);
    ASSERT_TRUE(fn.monitor.start());
    EXPECT_TRUE(fn.tap->isInstalled());
    // No shortcut is handed to the tap to take, since Fn is only listened to.
    EXPECT_EQ(fn.tap->consumedShortcut(), std::nullopt);

    MonitorHarness key(optionSpace);
    ASSERT_TRUE(key.monitor.start());
    EXPECT_EQ(key.tap->consumedShortcut(), optionSpace);
}

TEST(ShortcutMonitor, StartFailsWithoutListenAccessForFnOnlyOrWithoutATap) {
    MonitorHarness fn(Shortcut::fn);
    // Set before start(), which is where the access is asked for.
    fn.tap->listenAccessGranted = false;
    EXPECT_FALSE(fn.monitor.start());
    // A count of zero shows that the access is checked before the tap is touched, not that the tap
    // was started and failed.
    EXPECT_EQ(fn.tap->startCount(), 0);
    EXPECT_FALSE(fn.monitor.isStarted());

    MonitorHarness key(optionSpace);
    key.tap->listenAccessGranted = false;
    // The same lack of access does not stop a key shortcut.
    EXPECT_TRUE(key.monitor.start());

    MonitorHarness refused(optionSpace);
    refused.tap->refusesToStart = true;
    EXPECT_FALSE(refused.monitor.start());
    EXPECT_FALSE(refused.monitor.isStarted());
    EXPECT_FALSE(refused.monitor.shortcutTaken()) << "not a taken shortcut";
    // A refused start is told by the return value alone; onFailure is for a tap lost while
    // running.
    EXPECT_THAT(refused.log, IsEmpty());
}

TEST(ShortcutMonitor, TellsAKeyShortcutAnotherProgramHoldsFromOtherFailures) {
    MonitorHarness taken(optionSpace);
    taken.tap->shortcutsTaken = true;
    EXPECT_FALSE(taken.monitor.start());
    EXPECT_TRUE(taken.monitor.shortcutTaken());
    // The next start forgets it.
    taken.tap->shortcutsTaken = false;
    EXPECT_TRUE(taken.monitor.start());
    EXPECT_FALSE(taken.monitor.shortcutTaken());

    MonitorHarness fn(Shortcut::fn);
    // Fn starts even with this set, because it asks the tap for no shortcut.
    fn.tap->shortcutsTaken = true;
    EXPECT_TRUE(fn.monitor.start()) << "the modifier-only shortcut takes nothing";
}

TEST(ShortcutMonitor, StartingTwiceLeavesOneFreshTap) {
    MonitorHarness harness(optionSpace);
    ASSERT_TRUE(harness.monitor.start());
    // Leaves the shortcut held, so that the second start has a hold to forget.
    harness.run({{keyDown(KeyCode::space, ModifierFlag::option)}});
    ASSERT_TRUE(harness.monitor.isHeld());

    ASSERT_TRUE(harness.monitor.start());
    // Two starts on the tap: the second call sets it up afresh instead of keeping the running one.
    EXPECT_EQ(harness.tap->startCount(), 2);
    EXPECT_TRUE(harness.tap->isInstalled());
    EXPECT_FALSE(harness.monitor.isHeld());
    // The old hold is forgotten: its key-up passes through, and the next hold reports once.
    EXPECT_EQ(harness.run({{keyUp(KeyCode::space, ModifierFlag::option)},
                           {keyDown(KeyCode::space, ModifierFlag::option)},
                           {keyUp(KeyCode::space, ModifierFlag::option)}}),
              (std::vector<bool>{false, true, true}));
    // Two presses but one release: the restart ended the first hold without reporting it.
    EXPECT_THAT(harness.log, ElementsAre("press", "press", "release"));
}

TEST(ShortcutMonitor, StopRemovesTheTapSilentlyAndTheTapIsRestartedAfterALoss) {
    MonitorHarness harness(Shortcut::fn);
    ASSERT_TRUE(harness.monitor.start());
    harness.run({{fnDown}});
    harness.monitor.stop();
    // A second stop has to be harmless and add nothing to the log.
    harness.monitor.stop();
    EXPECT_FALSE(harness.tap->isInstalled());
    EXPECT_FALSE(harness.monitor.isHeld());
    EXPECT_THAT(harness.log, ElementsAre("press"));

    ASSERT_TRUE(harness.monitor.start());
    // The loss is reported even though nothing is held. The Fn down after it goes to a disabled
    // tap and must leave no press in the log.
    harness.run({{of(InputEventType::tapDisabledByTimeout)}, {fnDown}});
    EXPECT_FALSE(harness.tap->isReceiving());
    ASSERT_TRUE(harness.monitor.start());
    harness.run({{fnDown}, {fnUp}});
    EXPECT_THAT(harness.log, ElementsAre("press", failure, "press", "release"));
}

TEST(ShortcutMonitor, MissingCallbacksAreSkippedButTheStateStillChanges) {
    // Kept outside the block below, so that the tap can still be inspected once the monitor is
    // gone.
    auto tap = std::make_shared<FakeEventTap>();
    {
        ShortcutMonitor monitor(tap);
        monitor.shortcut = optionSpace;
        ASSERT_TRUE(monitor.start());
        EXPECT_TRUE(tap->keyDown(KeyCode::space, ModifierFlag::option));
        EXPECT_TRUE(monitor.isHeld());
        // Interference with no callback to tell: the click still passes through.
        EXPECT_FALSE(tap->mouseDown());
        tap->disable();
        EXPECT_FALSE(monitor.isHeld());
    }
    // Destroying the monitor removes its tap.
    EXPECT_FALSE(tap->isInstalled());
}

TEST(ShortcutMonitor, StoppingAMonitorThatNeverStartedLeavesTheTapAlone) {
    auto tap = std::make_shared<FakeEventTap>();
    // Installs a handler that is not the monitor's. stop() may take down only what this monitor
    // started, or it would remove another user's tap.
    ASSERT_TRUE(tap->start(std::nullopt, [](const InputEvent&) { return false; }));
    ShortcutMonitor monitor(tap);
    monitor.stop();
    EXPECT_TRUE(tap->isInstalled());
}

} // namespace
} // namespace talkwren
