/*
 * Replays sequences of window events on PlasmaWindows and compares which window ends up in front
 * and how many calls reported a change. Each case is a list of steps that the one parameterised
 * test turns into calls on a handle. Completing, activating, deactivating and closing a window
 * each return whether the front changed, and the test adds these up. A window counts as in front
 * only once it is both complete and active, in whichever order that happens.
 */
#include "platform/linux/PlasmaWindows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace talkwren {
namespace {

// One of the protocol's events for window number `window`. A window is introduced with its process
// (its number times 100) and application id, not yet complete.
struct Step {
    enum Kind { open, complete, activate, deactivate, close } kind;
    int window;
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::optional<ProcessID> front;
    // How many calls returned true, not how many events came.
    int changes;
};

class PlasmaWindowsSequences : public testing::TestWithParam<SequenceCase> {
protected:
    // Stand-ins for the protocol's objects: only their addresses count.
    static PlasmaWindows::Handle handle(int window) { return &objects[window]; }
    // Each element has its own address, so window numbers 0 to 3 are valid and a higher one needs
    // a longer array. The same number gives the same handle again, which is how a reused handle is
    // played.
    static inline const char objects[4] = {};
};

TEST_P(PlasmaWindowsSequences, AnswersTheWindowInFrontAndEachSwitchToAnotherOnce) {
    PlasmaWindows windows;
    int changes = 0;
    for (const Step& step : GetParam().steps) {
        const PlasmaWindows::Handle window = handle(step.window);
        bool changed = false;
        switch (step.kind) {
        case Step::open:
            windows.add(window);
            // Window 2 becomes process 200 with "app2", so the checks below can work back from the
            // process to the application id.
            windows.setPid(window, step.window * 100);
            windows.setAppID(window, "app" + std::to_string(step.window));
            break;
        case Step::complete: changed = windows.complete(window); break;
        case Step::activate: changed = windows.setActive(window, true); break;
        case Step::deactivate: changed = windows.setActive(window, false); break;
        case Step::close: changed = windows.remove(window); break;
        }
        changes += changed ? 1 : 0;
    }
    const auto front = windows.front();
    EXPECT_EQ(front ? std::optional(front->pid) : std::nullopt, GetParam().front);
    if (front) {
        EXPECT_EQ(front->appID, "app" + std::to_string(*GetParam().front / 100));
    }
    EXPECT_EQ(changes, GetParam().changes);
}

using enum Step::Kind;
// When window 2 gains the focus first, activating 1 and then 2 makes two changes, and deactivating
// 1 adds none because it is no longer in front. Losing the front to no window is not counted, nor
// is the same window's return. Closing 2 while 1 is still active makes 1 the front again, hence
// three changes. Closing also forgets the window, so a new one on the same handle counts afresh.
INSTANTIATE_TEST_SUITE_P(
    Events, PlasmaWindowsSequences,
    testing::Values(
        SequenceCase{"a window counts once the compositor told all of it", {{open, 1}, {activate, 1}}, std::nullopt, 0},
        SequenceCase{"its account completed", {{open, 1}, {activate, 1}, {complete, 1}}, 100, 1},
        SequenceCase{
            "the focus moves, the window losing it reporting first",
            {{open, 1}, {complete, 1}, {open, 2}, {complete, 2}, {activate, 1}, {deactivate, 1}, {activate, 2}},
            200,
            2},
        SequenceCase{
            "the focus moves, the window gaining it reporting first",
            {{open, 1}, {complete, 1}, {open, 2}, {complete, 2}, {activate, 1}, {activate, 2}, {deactivate, 1}},
            200,
            2},
        SequenceCase{"the same window back in front after none was is no switch",
                     {{open, 1}, {complete, 1}, {activate, 1}, {deactivate, 1}, {activate, 1}},
                     100,
                     1},
        SequenceCase{"the window in front closes, the one before is in front again",
                     {{open, 1}, {complete, 1}, {open, 2}, {complete, 2}, {activate, 1}, {activate, 2}, {close, 2}},
                     100,
                     3},
        SequenceCase{"the last window closes", {{open, 1}, {complete, 1}, {activate, 1}, {close, 1}}, std::nullopt, 1},
        SequenceCase{"a new window comes with a closed one's handle",
                     {{open, 1}, {complete, 1}, {activate, 1}, {close, 1}, {open, 1}, {complete, 1}, {activate, 1}},
                     100,
                     2},
        SequenceCase{"events of a window never introduced", {{complete, 3}, {activate, 3}}, std::nullopt, 0}),
    [](const testing::TestParamInfo<SequenceCase>& parameter) {
        // GoogleTest wants letters, digits and underscores in these names, so "its account
        // completed" becomes "its_account_completed". Two descriptions must differ in more than
        // punctuation, as names have to be unique.
        std::string name = parameter.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

} // namespace
} // namespace talkwren
