/*
 * Follows a captured field after its capture: watching it for changes, checking that it still
 * matches, and verifying that a pasted draft arrived. Changes made to the fake elements send
 * notifications that wait on a fake main thread, so nothing reaches a callback until a test runs
 * the pending work or advances the clock. That makes the order of change, stop, destruction and
 * delivery explicit in each test. The destination must be captured before the change under test,
 * because what it read at that moment is the reference for all later comparisons.
 */
#include "EditorDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace talkwren {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Expected word for word when a selection notification arrives although focus, text and selection
// are as captured.
const std::string redundantLine =
    "Redundant selection notification ignored: field, text, and selection verified unchanged.";

// A captured editor field under observation, with every diagnostic and change in one log.
struct ObservedField : EditorDesktop {
    // The base desktop is complete before this initializer runs, so the field can be captured
    // here. Both callbacks keep a pointer to this object, which therefore must stay where it was
    // built.
    ObservedField() : destination(captureField()) {
        // Set before observing starts, so a diagnostic from the very first notification is not
        // lost. The log already exists by then, since members are built before the constructor's
        // body.
        destination->onDiagnostic = [this](const std::string& line) { log.push_back("diagnostic: " + line); };
        observing =
            destination->observe([this](const Message& change) { log.push_back("change: " + change.english()); });
    }

    // Hands over what the fake elements have queued; until this call the log stays as it was.
    void deliver() { platform.mainThread->runPending(); }

    std::unique_ptr<Destination> destination;
    // Keeps the answer of observe, so a test can tell a refused observation from one in which
    // nothing happened.
    bool observing = false;
    std::vector<std::string> log;
};

// Focus and window changes are watched on the application, because they concern elements other
// than the field; value and selection are watched on the field itself.
TEST(DestinationObservation, WatchesTheApplicationsFocusAndTheFieldsValueAndSelection) {
    ObservedField observed;
    EXPECT_TRUE(observed.observing);
    EXPECT_THAT(observed.desktop.observedNotifications(observed.editor),
                ElementsAre("AXFocusedUIElementChanged", "AXFocusedWindowChanged"));
    EXPECT_THAT(observed.desktop.observedNotifications(observed.field),
                ElementsAre("AXValueChanged", "AXSelectedTextChanged"));
}

// The notification is checked against the captured state before it counts. Three arrive in two
// deliveries, yet there is one line: the first is explained and the repeats are dropped silently.
TEST(DestinationObservation, LogsARedundantSelectionNotificationOnceAndReportsNoChange) {
    ObservedField observed;
    observed.field.notify(AXNotification::selectedTextChanged);
    observed.deliver();
    observed.field.notify(AXNotification::selectedTextChanged);
    observed.field.notify(AXNotification::selectedTextChanged);
    observed.deliver();
    EXPECT_THAT(observed.log, ElementsAre("diagnostic: " + redundantLine));
}

// One row of the fallback table: a change to an observed field and the complete log it must leave.
struct FallbackCase {
    const char* name;
    std::function<void(ObservedField&)> change;
    std::vector<std::string> log;
};

// A selection notification is ignored only if the field is still focused and its text and
// selection could be read and are unchanged. Otherwise three lines follow in a fixed order: the
// reason for the fallback, the name of the notification, and the change in plain words.
TEST(DestinationObservation, ExplainsWhyASelectionNotificationCountsAsAChange) {
    const std::string selectionNotification = "diagnostic: Accessibility change: AXSelectedTextChanged";
    const std::string selectionChange = "change: The caret or selection moved";
    const FallbackCase cases[] = {
        {"the caret moved",
         [](ObservedField& o) {
             // Setting the range sends the notification by itself, so none is sent by hand. The
             // caret goes from 5 to 2 while the text stays "Hello", hence text true and selection
             // false.
             o.field.setRange(AXAttribute::selectedTextRange, TextRange{2, 0});
         },
         {"diagnostic: Selection notification requires fallback: snapshot available=true, text unchanged=true, "
          "selection unchanged=false.",
          selectionNotification, selectionChange}},
        {"the focus left the field although its text and selection stayed",
         [](ObservedField& o) {
             // Moving the focus causes log lines of its own, so they are delivered and cleared
             // first, leaving those of the selection notification.
             o.desktop.focus(o.otherField);
             o.deliver();
             o.log.clear();
             // All three values in the diagnostic are true here, and still the notification counts
             // as a change, because the field is no longer the focused one.
             o.field.notify(AXNotification::selectedTextChanged);
         },
         {"diagnostic: Selection notification requires fallback: snapshot available=true, text unchanged=true, "
          "selection unchanged=true.",
          selectionNotification, selectionChange}},
        {"the selection can no longer be read",
         [](ObservedField& o) {
             // A selection that cannot be read is reported as changed, and the snapshot as
             // unavailable, while the text is still compared and found equal.
             o.field.makeUnreadable(AXAttribute::selectedTextRange);
             o.field.notify(AXNotification::selectedTextChanged);
         },
         {"diagnostic: Selection notification requires fallback: snapshot available=false, text unchanged=true, "
          "selection unchanged=false.",
          selectionNotification, selectionChange}},
        {"the text changed as well",
         [](ObservedField& o) {
             // The text becomes "Hello!" but the range stays {5, 0}, which gives text false and
             // selection true.
             o.field.setText(AXAttribute::value, "Hello!");
             o.deliver();
             o.log.clear();
             o.field.notify(AXNotification::selectedTextChanged);
         },
         {"diagnostic: Selection notification requires fallback: snapshot available=true, text unchanged=false, "
          "selection unchanged=true.",
          selectionNotification, selectionChange}},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObservedField observed;
        c.change(observed);
        observed.deliver();
        EXPECT_THAT(observed.log, ElementsAreArray(c.log));
    }
}

// Each notification leaves a diagnostic with its technical name, followed by the change in plain
// words, in the order of arrival.
TEST(DestinationObservation, ReportsValueFocusAndWindowChangesInPlainWordsAndLogsTheirNotifications) {
    ObservedField observed;
    observed.field.setText(AXAttribute::value, "Hello!");
    observed.deliver();
    FakeElement otherWindow = observed.editor.addWindow();
    // One move into a field of a new window yields two notifications, first for the focused
    // element and then for the window, and both are reported. The editor is still in front, so the
    // wording speaks of another window, not another application.
    observed.desktop.focus(otherWindow.addTextField("", TextRange{0, 0}));
    observed.deliver();
    // The same value again is a notification without a change; it still counts.
    observed.field.notify(AXNotification::valueChanged);
    observed.deliver();
    EXPECT_THAT(observed.log,
                ElementsAre("diagnostic: Accessibility change: AXValueChanged", "change: The text in the field changed",
                            "diagnostic: Accessibility change: AXFocusedUIElementChanged",
                            "change: The focus moved to another field",
                            "diagnostic: Accessibility change: AXFocusedWindowChanged",
                            "change: Another window took the focus", "diagnostic: Accessibility change: AXValueChanged",
                            "change: The text in the field changed"));
}

// One row of the table of reasons: the state of the workspace and the sentence that must be
// reported for it.
struct WindowChangeCase {
    const char* name;
    // Who is in front when the captured window reports that it lost the focus.
    std::function<void(ObservedField&)> bringToFront;
    std::string reason;
};

// The notification only says that the editor's focused window changed, so the reason is taken from
// the application in front at that time. Its name is used if it has one; when the editor is still
// in front, or nothing is, the neutral wording remains.
TEST(DestinationObservation, NamesTheApplicationThatTookTheFocusFromTheWindow) {
    const WindowChangeCase cases[] = {
        {"a named application",
         [](ObservedField& o) { o.desktop.activate(o.desktop.addApplication(5151, "org.gnome.Nautilus", "Files")); },
         "Files took the focus"},
        {"an application without a name",
         [](ObservedField& o) { o.desktop.activate(o.desktop.addApplication(5152, std::nullopt, std::nullopt)); },
         "Another application took the focus"},
        // The workspace has not heard of the new window yet, or it is the editor's own.
        {"the editor still in front", [](ObservedField&) {}, "Another window took the focus"},
        {"nothing in front", [](ObservedField& o) { o.desktop.deactivate(); }, "Another window took the focus"},
    };
    for (const WindowChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ObservedField observed;
        c.bringToFront(observed);
        // Sent by hand because bringing another application to the front does not make the fake
        // editor send it.
        observed.editor.notify(AXNotification::focusedWindowChanged);
        observed.deliver();
        EXPECT_THAT(observed.log,
                    ElementsAre("diagnostic: Accessibility change: AXFocusedWindowChanged", "change: " + c.reason));
    }
}

// The two notifications of the application are required and those of the field are optional.
// Without the first two, a lost focus could go unnoticed, so observe returns false.
TEST(DestinationObservation, FailsWhenTheApplicationRefusesItsFocusNotifications) {
    EditorDesktop refusingObservers;
    refusingObservers.desktop.refuseObservers(EditorDesktop::editorPid);
    EXPECT_FALSE(refusingObservers.captureField()->observe([](const Message&) {}));

    EditorDesktop refusingWindowChanges;
    // Only the second of the two is refused, so the first may already be registered when the
    // failure shows. The empty list below proves that a failed start leaves no registration
    // behind.
    refusingWindowChanges.editor.refuseNotification(AXNotification::focusedWindowChanged);
    // Declared before the destination, so it is destroyed after it and the callback's reference
    // stays valid for as long as the destination lives.
    std::vector<std::string> changes;
    const auto destination = refusingWindowChanges.captureField();
    EXPECT_FALSE(destination->observe([&](const Message& change) { changes.push_back(change.english()); }));
    EXPECT_THAT(refusingWindowChanges.desktop.observedNotifications(refusingWindowChanges.editor), IsEmpty());
    // Moves the focus for real after the failed start, to show that the callback is not called by
    // a leftover registration.
    refusingWindowChanges.desktop.focus(refusingWindowChanges.otherField);
    refusingWindowChanges.platform.mainThread->runPending();
    EXPECT_THAT(changes, IsEmpty());

    // Fields often send no value or selection notifications; the match on every tick covers them.
    EditorDesktop quietField;
    quietField.field.refuseNotification(AXNotification::valueChanged)
        .refuseNotification(AXNotification::selectedTextChanged);
    EXPECT_TRUE(quietField.captureField()->observe([](const Message&) {}));
}

// Stopping has to cover notifications that were already queued on the main thread, not just future
// ones; destroying the destination must do the same without an explicit stop.
TEST(DestinationObservation, NothingArrivesAfterStoppingOrDestroying) {
    ObservedField stopped;
    stopped.field.setText(AXAttribute::value, "queued before stopping");
    stopped.destination->stopObserving();
    // The second call shows that stopping twice is allowed and changes nothing.
    stopped.destination->stopObserving();
    stopped.field.setText(AXAttribute::value, "after");
    stopped.deliver();
    EXPECT_THAT(stopped.log, IsEmpty());
    EXPECT_THAT(stopped.desktop.observedNotifications(stopped.field), IsEmpty());

    ObservedField destroyed;
    destroyed.field.setText(AXAttribute::value, "queued before destroying");
    // The queued work outlives the destination here, so running it must not touch the destroyed
    // object.
    destroyed.destination.reset();
    destroyed.deliver();
    EXPECT_THAT(destroyed.log, IsEmpty());
}

// The callback ends the observation that is calling it, so delivery must still finish properly
// afterwards. Two changes are queued, and the second is dropped because the first one's callback
// has stopped the observation.
TEST(DestinationObservation, TheOwnerMayStopObservingFromItsOwnCallback) {
    ObservedField observed;
    std::vector<std::string> changes;
    // Observes the same destination a second time, now with this callback; the log of the fixture
    // is not looked at in this test.
    observed.destination->observe([&](const Message& change) {
        changes.push_back(change.english());
        observed.destination->stopObserving();
    });
    observed.field.setText(AXAttribute::value, "one");
    observed.field.setText(AXAttribute::value, "two");
    observed.deliver();
    EXPECT_THAT(changes, ElementsAre("The text in the field changed"));
}

// One row of the match table: a change made after the capture and whether the destination may
// still be used.
struct MatchCase {
    const char* name;
    std::function<void(EditorDesktop&)> change;
    bool matches;
};

// The current state is read again and compared with the captured one: trust, front application,
// focused element, window, role, enabled state, text and selection. One difference is enough for a
// mismatch, and so is a value that can no longer be read.
TEST(DestinationMatch, HoldsOnlyWhileNothingChangedAtTheCapturedPlace) {
    const MatchCase cases[] = {
        {"nothing changed", [](EditorDesktop&) {}, true},
        {"trust withdrawn", [](EditorDesktop& d) { d.desktop.trusted = false; }, false},
        {"another application in front",
         [](EditorDesktop& d) {
             d.desktop.focus(
                 d.desktop.addApplication(7, "org.example.Other", "Other").addWindow().addTextField("", {0, 0}));
         },
         false},
        {"the focus moved to another field", [](EditorDesktop& d) { d.desktop.focus(d.otherField); }, false},
        {"the field was rebuilt", [](EditorDesktop& d) { d.field.recreate(); }, false},
        {"another window focused",
         [](EditorDesktop& d) { d.editor.setElement(AXAttribute::focusedWindow, d.editor.addWindow()); }, false},
        {"the role changed", [](EditorDesktop& d) { d.field.setText(AXAttribute::role, AXRole::textArea); }, false},
        {"the field was disabled", [](EditorDesktop& d) { d.field.setBoolean(AXAttribute::enabled, false); }, false},
        {"the text changed", [](EditorDesktop& d) { d.field.setText(AXAttribute::value, "Hello!"); }, false},
        {"the text can no longer be read", [](EditorDesktop& d) { d.field.makeUnreadable(AXAttribute::value); }, false},
        {"the caret moved",
         [](EditorDesktop& d) {
             // The captured caret is at 5, so moving it to 0 changes where a paste would go
             // although the text is the same.
             d.field.setRange(AXAttribute::selectedTextRange, TextRange{0, 0});
         },
         false},
        {"the selection grew",
         [](EditorDesktop& d) {
             // The selection {3, 2} ends at 5, just where the captured caret stood, so both start
             // and length have to be compared, not the end alone.
             d.field.setRange(AXAttribute::selectedTextRange, TextRange{3, 2});
         },
         false},
        {"the selection can no longer be read",
         [](EditorDesktop& d) { d.field.makeUnreadable(AXAttribute::selectedTextRange); }, false},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDesktop desk;
        // Captured before the change; the other way round the changed state would become the
        // reference and match.
        const auto destination = desk.captureField();
        c.change(desk);
        EXPECT_EQ(destination->matches(), c.matches);
    }
}

TEST(DestinationMatch, TreatsCanonicallyEquivalentTextsAsTheSame) {
    EditorDesktop desk;
    desk.field.setText(AXAttribute::value, "Cafe\xCC\x81"); // e and a combining accent
    // The decomposed word has 5 units, four letters and the accent, though 6 bytes in UTF-8, so 5
    // is the caret at its end.
    desk.field.setRange(AXAttribute::selectedTextRange, TextRange{5, 0});
    const auto destination = desk.captureField();
    desk.field.setText(AXAttribute::value, "Caf\xC3\xA9"); // the accented e as one code point
    // The new spelling has only 4 units and the range still says 5, yet this matches: texts are
    // compared by canonical equivalence and the range by its numbers.
    EXPECT_TRUE(destination->matches());
    desk.field.setText(AXAttribute::value, "Caf\xC3\xA9 \xC3\xA0 la carte");
    // The expected text is built by putting the draft at unit 5 of the captured spelling, then
    // compared by canonical equivalence. Applying 5 to the shorter new spelling would land past
    // the end of the word.
    EXPECT_TRUE(destination->verify(" \xC3\xA0 la carte")) << "the selection still counts the captured text's units";
}

// A missing text is a state of its own that can be compared: absent then and absent now is a
// match, while a text that appears later is a change.
TEST(DestinationMatch, AFieldWithoutTextMatchesWhileItStillHasNone) {
    EditorDesktop desk;
    desk.field.removeAttribute(AXAttribute::value).removeAttribute(AXAttribute::selectedTextRange);
    const auto destination = desk.captureField();
    EXPECT_TRUE(destination->matches());
    desk.field.setText(AXAttribute::value, "typed");
    EXPECT_FALSE(destination->matches());
}

// One row of the verify table: the selection at capture, the field's later content, and whether it
// proves that the draft arrived.
struct VerifyCase {
    const char* name;
    TextRange captured;
    std::function<void(EditorDesktop&)> paste;
    bool verified;
};

// The expected text is the captured one with its selection replaced by the draft. "Hello" with {5,
// 0} and " world" gives "Hello world"; with {0, 5} the whole word is replaced, leaving " world".
// The field must then hold exactly that, so one additional character fails.
TEST(DestinationVerify, ExpectsTheDraftInPlaceOfTheCapturedSelectionAndNothingElse) {
    const VerifyCase cases[] = {
        {"inserted at the caret",
         {5, 0},
         [](EditorDesktop& d) { d.field.setText(AXAttribute::value, "Hello world"); },
         true},
        {"replacing the selection",
         {0, 5},
         [](EditorDesktop& d) { d.field.setText(AXAttribute::value, " world"); },
         true},
        {"with a character the user typed",
         {5, 0},
         [](EditorDesktop& d) { d.field.setText(AXAttribute::value, "Hello world!"); },
         false},
        {"nothing arrived", {5, 0}, [](EditorDesktop&) {}, false},
        {"the text can no longer be read",
         {5, 0},
         [](EditorDesktop& d) { d.field.makeUnreadable(AXAttribute::value); },
         false},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDesktop desk;
        // Set before the capture, because the captured range decides which part of "Hello" the
        // draft is expected to replace.
        desk.field.setRange(AXAttribute::selectedTextRange, c.captured);
        const auto destination = desk.captureField();
        c.paste(desk);
        EXPECT_EQ(destination->verify(" world"), c.verified);
    }

    // Firefox reports a zero-width no-break space after each emoji: invisible, so tolerated; nothing visible is.
    const std::pair<std::string, bool> readBacks[] = {
        {"Hello \U0001F44B\uFEFF world", true},
        {"Hello \U0001F44B\uFEFF world!", false},
        {"Hello \uFEFF world", false},
    };
    // The draft makes the expected text "Hello", the emoji and " world". The third read-back has
    // the invisible character but lacks the emoji, so ignoring that character must not hide lost
    // text.
    for (const auto& [readBack, verified] : readBacks) {
        SCOPED_TRACE(readBack);
        EditorDesktop desk;
        const auto destination = desk.captureField();
        desk.field.setText(AXAttribute::value, readBack);
        EXPECT_EQ(destination->verify(" \U0001F44B world"), verified);
    }

    EditorDesktop withoutRange;
    withoutRange.field.removeAttribute(AXAttribute::selectedTextRange);
    const auto destination = withoutRange.captureField();
    withoutRange.field.setText(AXAttribute::value, "Hello world");
    // The text looks right, but without a captured range there is no known position for the draft
    // and so no expected text to compare with.
    EXPECT_FALSE(destination->verify(" world")) << "a capture without a selection is never verified";
}

// One row of the arrival table. In the two results nullopt means that the callback has not been
// called, which is different from a false answer.
struct ArrivalCase {
    const char* name;
    // What the field does after the paste.
    std::function<void(EditorDesktop&)> act;
    bool destroyedWhileWaiting;
    std::optional<bool> justBeforeTheBound;
    std::optional<bool> atTheBound;
};

// A matching text may be reported before the bound, but a wrong or missing one is not final until
// the bound is reached, as the right text could still arrive. So "Hello worlds" gives no answer
// just before it and false at it.
TEST(DestinationVerifyOnArrival, WaitsForTheFieldsOwnChangeUpToItsBound) {
    const auto arrives = [](double after) {
        return [after](EditorDesktop& d) {
            // Uses the fake clock, so a delay of 1.5 passes only when the test advances it. The
            // reference to the desktop stays valid because the desktop lives through the whole
            // iteration.
            d.platform.mainThread->runAfter(after, [&d] { d.field.setText(AXAttribute::value, "Hello world"); });
        };
    };
    const ArrivalCase cases[] = {
        {"already there", arrives(0), false, true, true},
        {"arrives late", arrives(1.5), false, true, true},
        {"something else arrives", [](EditorDesktop& d) { d.field.setText(AXAttribute::value, "Hello worlds"); }, false,
         std::nullopt, false},
        {"nothing arrives", [](EditorDesktop&) {}, false, std::nullopt, false},
        {"the destination goes away first", arrives(1.5), true, std::nullopt, std::nullopt},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDesktop desk;
        auto destination = desk.captureField();
        c.act(desk);
        // Runs a change with a delay of 0 now, so in the first row the text is already there when
        // the verification begins.
        desk.platform.mainThread->runPending();
        std::optional<bool> result;
        destination->verifyOnArrival(" world", [&](bool verified) { result = verified; });
        // The pending verification must end with its destination: the text still arrives at 1.5,
        // but the callback is not called, neither then nor at the bound.
        if (c.destroyedWhileWaiting) destination.reset();
        // Stops just short of the bound, to separate answers given on arrival from those given
        // because the time ran out.
        desk.platform.mainThread->advance(Destination::lateArrivalBound - 0.001);
        EXPECT_EQ(result, c.justBeforeTheBound);
        desk.platform.mainThread->advance(0.001);
        EXPECT_EQ(result, c.atTheBound);
    }
}

} // namespace
} // namespace talkwren
