/*
 * Runs the capture of a paste destination and the reading of highlighted text against a fake
 * desktop, which starts with a text editor in front and a focused field holding "Hello" with the
 * caret at its end. Table tests change a fresh desktop through the arrange function of each case,
 * make one call and compare the outcome. A capture yields the focused field, falls back to the
 * chat application's front window, or throws one of two exception types, which a helper turns into
 * comparable values. The fake also records attribute writes, timed-out queries and messaging
 * timeouts, so the tests can check what an application was asked.
 */
#include "EditorDesktop.h"

#include "services/ChatWindowDestination.h"
#include "services/Failure.h"
#include "services/UnavailableFocus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talkwren {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These ids must differ from the editor's and from this program's own, because several cases
// depend on a process not being mistaken for either.
constexpr ProcessID otherPid = 7;
constexpr ProcessID chatPid = 9;
// Compared as a whole string by both the refusal table and the editability table, so a change of
// wording in the capture shows up in both.
const std::string notEditable = "Focused control does not expose editable text; draft will be saved";

// The two exception types are kept apart because the same desktop can carry a similar text under
// either; none stands for a capture that returned normally.
enum class ErrorKind { none, failure, unavailableFocus };

// The outcome of one capture as plain values. A default object, with kind none and an empty
// message, means that the capture succeeded.
struct Refusal {
    ErrorKind kind = ErrorKind::none;
    std::string message;
};

// Runs one capture and throws its result away, keeping just the way it ended. An exception of
// another type is not caught here and fails the running test.
Refusal refusalOf(const EditorDesktop& desk) {
    try {
        // The returned destination is a temporary that is destroyed at the end of this statement,
        // so a successful capture leaves no destination alive on the desktop.
        Destination::capture(desk.services);
    } catch (const UnavailableFocus& error) {
        // This handler stands before the one for Failure so that the narrower type is still told
        // apart if it also counts as a Failure; handlers are tried in order.
        return {ErrorKind::unavailableFocus, error.errorDescription()};
    } catch (const Failure& error) {
        return {ErrorKind::failure, error.message()};
    }
    // Reached when nothing was thrown, so an empty message can be compared as the sign of success.
    return {};
}

// Another application in front, with a window and a focused text field.
FakeElement focusOtherApplication(EditorDesktop& desk, ProcessID pid, std::optional<std::string> bundleIdentifier) {
    // The name is fixed to "Other" while the bundle identifier varies, since the identifier is
    // what the terminal cases turn on.
    FakeElement application = desk.desktop.addApplication(pid, std::move(bundleIdentifier), "Other");
    // Focusing the field is what brings its application to the front; the caret sits before the
    // "t" of "text" with nothing selected.
    desk.desktop.focus(application.addWindow().addTextField("text", TextRange{0, 0}));
    return application;
}

// The chat application in front with its window on top (under a panel), no text element reachable.
FakeElement chatInFront(EditorDesktop& desk) {
    // The bundle identifier comes from the class under test, so this application is recognised as
    // the chat application whatever value that constant has.
    FakeElement chat = desk.desktop.addApplication(
        chatPid, std::string(ChatWindowDestination::chatApplicationBundleIdentifier), "Chat");
    chat.addWindow();
    // The application is activated without focusing an element, so looking up the focused field
    // finds nothing and the window fallback comes into play.
    desk.desktop.activate(chat);
    // Entries are layer, owner and window number, front to back. The panel on layer 25 is skipped,
    // so window 77 of the chat application is the first ordinary one, ahead of the editor's window
    // 12.
    desk.platform.windowList->windows = {{25, 1, 3}, {0, chatPid, 77}, {0, EditorDesktop::editorPid, 12}};
    return chat;
}

// One row of the refusal table: what to change on a fresh desktop, and the exact exception type
// and text that the capture must then produce.
struct RefusalCase {
    const char* name;
    std::function<void(EditorDesktop&)> arrange;
    ErrorKind kind;
    std::string message;
};

// Rows that change nothing but the editor or its field start from a desktop that would be
// captured, so the one change is what causes the refusal. The kind is compared too: a missing
// focus is reported as unavailable focus, while an unsuitable place is a plain failure.
TEST(DestinationCapture, RefusesEveryUnsuitablePlaceWithItsMessage) {
    const RefusalCase cases[] = {
        {"not trusted", [](EditorDesktop& d) { d.desktop.trusted = false; }, ErrorKind::failure,
         "Accessibility permission is missing"},
        {"no application in front", [](EditorDesktop& d) { d.desktop.deactivate(); }, ErrorKind::failure,
         "Focus an editable field in another app; draft will be saved"},
        {"this program in front",
         [](EditorDesktop& d) { focusOtherApplication(d, d.desktop.ownProcessIdentifier, "app.talkwren"); },
         ErrorKind::failure, "Focus an editable field in another app; draft will be saved"},
        {"a macOS terminal", [](EditorDesktop& d) { focusOtherApplication(d, otherPid, "com.apple.Terminal"); },
         ErrorKind::failure, "Terminal destinations require manual copying; draft will be saved"},
        {"a Linux terminal by its GTK application id",
         [](EditorDesktop& d) { focusOtherApplication(d, otherPid, "org.gnome.Terminal"); }, ErrorKind::failure,
         "Terminal destinations require manual copying; draft will be saved"},
        {"a Linux terminal by its window class",
         [](EditorDesktop& d) { focusOtherApplication(d, otherPid, "Alacritty"); }, ErrorKind::failure,
         "Terminal destinations require manual copying; draft will be saved"},
        {"no focused element",
         [](EditorDesktop& d) {
             // The application is in front but has neither a window nor a focused element, and its
             // name goes into the message.
             d.desktop.activate(d.desktop.addApplication(otherPid, "org.example.Viewer", "Viewer"));
         },
         ErrorKind::unavailableFocus, "Focused field is unavailable in Viewer"},
        {"no focused element in a nameless application",
         [](EditorDesktop& d) { d.desktop.activate(d.desktop.addApplication(otherPid, std::nullopt, std::nullopt)); },
         ErrorKind::unavailableFocus, "Focused field is unavailable in the foreground app"},
        {"the focused element belongs to another process",
         [](EditorDesktop& d) {
             // The second application is added but not activated, so the editor stays in front and
             // the message names "Text Editor" rather than "Other".
             FakeElement other = d.desktop.addApplication(otherPid, "org.example.Other", "Other");
             // The editor claims a focused element that lives in process 7. The capture must
             // compare the element's process with the application's and refuse on a mismatch.
             d.editor.setElement(AXAttribute::focusedUIElement, other.addWindow().addTextField("", TextRange{0, 0}));
         },
         ErrorKind::unavailableFocus, "Focused field is unavailable in Text Editor"},
        {"no window",
         [](EditorDesktop& d) {
             // The application's focused window and the field's own window are both removed, so
             // neither of these two routes to a window is left.
             d.editor.removeAttribute(AXAttribute::focusedWindow);
             d.field.removeAttribute(AXAttribute::window);
         },
         ErrorKind::failure, "Focused window is unavailable through Accessibility"},
        {"a disabled field", [](EditorDesktop& d) { d.field.setBoolean(AXAttribute::enabled, false); },
         ErrorKind::failure, notEditable},
        {"a password field",
         [](EditorDesktop& d) { d.field.setText(AXAttribute::subrole, AXSubrole::secureTextField); },
         ErrorKind::failure, notEditable},
        {"a terminal view", [](EditorDesktop& d) { d.field.setText(AXAttribute::subrole, AXSubrole::terminal); },
         ErrorKind::failure, notEditable},
        {"a selection beyond the text",
         [](EditorDesktop& d) {
             // "Hello" has 5 units, so a caret at 6 starts past the end. A caret at 5, the
             // desktop's default, is still valid.
             d.field.setRange(AXAttribute::selectedTextRange, TextRange{6, 0});
         },
         ErrorKind::failure, "Field returned an invalid selection"},
        {"a selection running past the end",
         [](EditorDesktop& d) {
             // The start at 4 lies inside "Hello", but 4 + 2 = 6 exceeds its 5 units. A check of
             // the start alone would let this range through.
             d.field.setRange(AXAttribute::selectedTextRange, TextRange{4, 2});
         },
         ErrorKind::failure, "Field returned an invalid selection"},
        {"an application whose user must change a setting first",
         [](EditorDesktop& d) {
             // This application has no focused element either, yet the refusal is a plain failure
             // carrying the remedy instead of the usual unavailable-focus text.
             d.desktop.activate(d.desktop.addApplication(otherPid, "org.example.Browser", "Browser"));
             // The remedy is given without a closing phrase; the capture appends "; draft will be
             // saved" to it.
             d.desktop.setUnreachableFocusRemedy(otherPid, "Start it with --the-flag");
         },
         ErrorKind::failure, "Start it with --the-flag; draft will be saved"},
        {"the chat application while secure keyboard entry is on",
         [](EditorDesktop& d) {
             // With this arrangement alone the capture would succeed by taking window 77, so the
             // refusal comes from the next line.
             chatInFront(d);
             d.platform.secureInput->enabled = true;
         },
         ErrorKind::unavailableFocus, "Focused field is unavailable in Chat"},
        {"the chat application whose window is not in front",
         [](EditorDesktop& d) {
             chatInFront(d);
             // The chat application is still the active one, but the first ordinary window in the
             // list belongs to the editor. The search does not go on to the chat window behind it,
             // so there is no window to take.
             d.platform.windowList->windows = {{0, EditorDesktop::editorPid, 12}, {0, chatPid, 77}};
         },
         ErrorKind::unavailableFocus, "Focused field is unavailable in Chat"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new desktop for each row keeps the changes of one case, such as withdrawn trust, from
        // reaching the next.
        EditorDesktop desk;
        c.arrange(desk);
        const Refusal refusal = refusalOf(desk);
        EXPECT_EQ(refusal.kind, c.kind);
        EXPECT_EQ(refusal.message, c.message);
    }
}

// A terminal has to be recognised by its bundle identifier alone, before a query goes to it that
// could hang.
TEST(DestinationCapture, RefusesATerminalBeforeReadingAnyElement) {
    EditorDesktop desk;
    FakeElement terminal = focusOtherApplication(desk, otherPid, "kitty");
    // Both attributes a capture would look at first are made to time out. Reading either would
    // leave an entry in timedOutQueries, so the empty list below shows that the refusal came
    // earlier.
    terminal.makeTimingOut(AXAttribute::focusedUIElement).makeTimingOut(AXAttribute::focusedWindow);

    EXPECT_EQ(refusalOf(desk).message, "Terminal destinations require manual copying; draft will be saved");
    EXPECT_THAT(desk.desktop.timedOutQueries(), IsEmpty());
    // A capture that goes ahead sets a messaging timeout for the application. No value here means
    // that not even this preparation was made for the terminal.
    EXPECT_EQ(desk.desktop.messagingTimeout(otherPid), std::nullopt);
}

// The values read here are the reference for later matching and verifying: the handles of
// application, window and field, the text "Hello", and the caret {5, 0} behind its last letter.
TEST(DestinationCapture, RemembersTheFocusedFieldWithItsTextAndSelection) {
    EditorDesktop desk;
    const std::unique_ptr<Destination> destination = desk.captureField();
    ASSERT_TRUE(destination);

    EXPECT_EQ(destination->pid(), EditorDesktop::editorPid);
    EXPECT_EQ(destination->app(), desk.editor.handle());
    EXPECT_EQ(destination->field(), desk.field.handle());
    EXPECT_EQ(destination->window(), desk.window.handle());
    EXPECT_EQ(destination->original(), "Hello");
    EXPECT_EQ(destination->range(), (TextRange{5, 0}));
    EXPECT_EQ(destination->role(), AXRole::textField);
    // The focus was answered by the application itself. When that attribute cannot be read, the
    // source becomes "system-wide", as the next test shows.
    EXPECT_EQ(destination->focusSource(), "application");
    // Every query on the captured application is bounded.
    EXPECT_EQ(desk.desktop.messagingTimeout(EditorDesktop::editorPid), 0.2);
}

// Covers four captures that succeed although something usual is absent: text, a value attribute,
// the application's answer about its focus, and a role.
TEST(DestinationCapture, AcceptsEmptyFieldsFieldsWithoutTextAndTheSystemWideAnswer) {
    EditorDesktop empty;
    empty.desktop.focus(empty.otherField);
    const auto emptyField = empty.captureField();
    ASSERT_TRUE(emptyField);
    // An empty text is a text: the result is an empty string with the range {0, 0}, not a missing
    // value as for the group below.
    EXPECT_EQ(emptyField->original(), "");
    EXPECT_EQ(emptyField->range(), (TextRange{0, 0}));

    EditorDesktop textless;
    FakeElement group = textless.window.addChild("AXGroup");
    // The group has no value and no selection, so AXEditable is what makes it acceptable. The
    // missing text and range are then kept as nullopt rather than as empty ones.
    group.setBoolean(AXAttribute::editable, true);
    textless.desktop.focus(group);
    const auto groupField = textless.captureField();
    ASSERT_TRUE(groupField);
    EXPECT_EQ(groupField->original(), std::nullopt);
    EXPECT_EQ(groupField->range(), std::nullopt);
    EXPECT_EQ(groupField->role(), "AXGroup");

    EditorDesktop systemWide;
    // With the application's own focus attribute unreadable, the capture has to ask the
    // system-wide element, which must lead to the same field handle.
    systemWide.editor.makeUnreadable(AXAttribute::focusedUIElement);
    const auto viaSystemWide = systemWide.captureField();
    ASSERT_TRUE(viaSystemWide);
    EXPECT_EQ(viaSystemWide->focusSource(), "system-wide");
    EXPECT_EQ(viaSystemWide->field(), systemWide.field.handle());

    EditorDesktop roleless;
    // A missing role does not refuse the field; it is recorded as "unknown", so there is still a
    // value to compare later.
    roleless.field.removeAttribute(AXAttribute::role);
    const auto unknown = roleless.captureField();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->role(), "unknown");
}

// One row of the editability table: a bare element of the given role, the attributes added to it,
// and whether a capture must accept it.
struct EditabilityCase {
    const char* name;
    std::string role;
    std::function<void(FakeElement&)> arrange;
    bool editable;
};

// The rows fix an order of precedence. A disabled element or a password or terminal subrole
// refuses, whatever else is set. Then AXEditable decides if it is present, either way. Without it
// a settable selected text is enough; failing that, the value must be settable and not be
// something other than text, and a role that is not a text role must also have a selection.
TEST(DestinationCapture, TakesOnlyElementsWhoseTextCanBeEdited) {
    const auto settableValue = [](std::string_view text) {
        // The view is copied into the inner function, but the characters are not. That holds
        // because the rows pass string literals, which outlive the calls.
        return [text](FakeElement& e) { e.setText(AXAttribute::value, text).setSettable(AXAttribute::value); };
    };
    const EditabilityCase cases[] = {
        {"a text field with a settable value", "AXTextField", settableValue("x"), true},
        {"a disabled text field", "AXTextField",
         [&](FakeElement& e) {
             // The same preparation as in the accepted first row, so the disabled state set next
             // is the one difference that turns the result.
             settableValue("x")(e);
             e.setBoolean(AXAttribute::enabled, false);
         },
         false},
        {"a password entry", "AXTextField",
         [&](FakeElement& e) {
             settableValue("")(e);
             e.setText(AXAttribute::subrole, AXSubrole::secureTextField);
         },
         false},
        {"a terminal view that calls itself editable", "AXTextArea",
         [](FakeElement& e) {
             // AXEditable true would accept a plain group, so this row shows that the subrole is
             // looked at first.
             e.setText(AXAttribute::subrole, AXSubrole::terminal).setBoolean(AXAttribute::editable, true);
         },
         false},
        {"AXEditable false despite a settable selected text", "AXTextField",
         [](FakeElement& e) { e.setBoolean(AXAttribute::editable, false).setSettable(AXAttribute::selectedText); },
         false},
        {"AXEditable true with nothing settable", "AXGroup",
         [](FakeElement& e) { e.setBoolean(AXAttribute::editable, true); }, true},
        {"a settable selected text", "AXGroup", [](FakeElement& e) { e.setSettable(AXAttribute::selectedText); }, true},
        {"nothing settable", "AXTextField", [](FakeElement& e) { e.setText(AXAttribute::value, "x"); }, false},
        {"another role with a settable text value and a selection", "AXGroup",
         [&](FakeElement& e) {
             // Compare the group two rows further on: the same settable "x" without a selection is
             // refused, because for this role a settable value alone is not proof of a text field.
             settableValue("x")(e);
             e.setRange(AXAttribute::selectedTextRange, TextRange{0, 1});
         },
         true},
        {"another role with a settable text value but no selection", "AXGroup", settableValue("x"), false},
        {"a combo box with a settable text value and no selection", "AXComboBox", settableValue("x"), true},
        {"a combo box whose settable value is not text", "AXComboBox",
         [](FakeElement& e) { e.setBoolean(AXAttribute::value, true).setSettable(AXAttribute::value); }, false},
        {"a text area with a settable value it does not report", "AXTextArea",
         [](FakeElement& e) { e.setSettable(AXAttribute::value); }, true},
    };
    for (const EditabilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDesktop desk;
        // The element starts with nothing but its role, so every attribute that counts towards the
        // decision is visible in the row itself.
        FakeElement element = desk.window.addChild(c.role);
        c.arrange(element);
        desk.desktop.focus(element);
        const Refusal refusal = refusalOf(desk);
        // An accepted element gives the empty message of a default Refusal. Comparing the message
        // also keeps an element refused for another reason, such as a missing window, from passing
        // as not editable.
        EXPECT_EQ(refusal.message, c.editable ? "" : notEditable);
    }
}

// The chat application has no reachable field, so the capture returns the other kind of
// destination, holding a process and a window number instead of a text element.
TEST(DestinationCapture, TakesTheChatApplicationsFrontWindowWhenItsFieldCannotBeReached) {
    EditorDesktop desk;
    chatInFront(desk);

    const std::unique_ptr<PasteDestination> captured = Destination::capture(desk.services);
    // The capture returns the common base type, and the cast gives null if an ordinary field was
    // captured. The assertion below stops the test before such a null is used.
    const auto* chatWindow = dynamic_cast<const ChatWindowDestination*>(captured.get());
    ASSERT_TRUE(chatWindow);
    EXPECT_EQ(chatWindow->pid(), chatPid);
    EXPECT_EQ(chatWindow->windowID(), 77u);
    // It was asked to expose its tree before the window was taken, without checking first.
    ASSERT_THAT(desk.desktop.booleanWrites(), testing::SizeIs(1));
    // Indexing is valid because the size was asserted just before; that assertion ends the test if
    // there was no write.
    EXPECT_EQ(desk.desktop.booleanWrites()[0].pid, chatPid);
    EXPECT_EQ(desk.desktop.booleanWrites()[0].attribute, AXAttribute::manualAccessibility);
}

// The first capture still fails but leaves one write behind, which is what makes a later attempt
// succeed once the application has built its tree.
TEST(DestinationCapture, AsksAnApplicationWithoutAFocusToExposeItsTreeAndLooksAgain) {
    EditorDesktop desk;
    FakeElement browser = desk.desktop.addApplication(otherPid, "org.example.Browser", "Browser");
    // Unlike the chat application, this one is written to because it reports the attribute as
    // settable.
    browser.setSettable(AXAttribute::manualAccessibility);
    // The page's field exists from the start but is not focused yet, so the first attempt finds no
    // focused element.
    FakeElement page = browser.addWindow().addTextField("", TextRange{0, 0});
    desk.desktop.activate(browser);
    // The tree appears only once the application was asked.
    EXPECT_EQ(refusalOf(desk).message, "Focused field is unavailable in Browser");
    ASSERT_THAT(desk.desktop.booleanWrites(), testing::SizeIs(1));
    // Plays the part of the application reacting to the write; the second capture then takes an
    // ordinary field of process 7.
    desk.desktop.focus(page);
    EXPECT_EQ(desk.captureField()->pid(), otherPid);
}

// Matching depends on trust, on secure keyboard entry being off and on window 77 being in front,
// and each is broken in turn. Verifying has no text to read back, so it answers false even while
// the window matches.
TEST(DestinationCapture, ChatWindowMatchesOnlyWhileItsWindowIsInFrontAndNeverVerifies) {
    EditorDesktop desk;
    chatInFront(desk);
    const ChatWindowDestination chatWindow(desk.services, chatPid, 77);
    EXPECT_TRUE(chatWindow.matches());
    EXPECT_FALSE(chatWindow.verify("anything"));

    desk.platform.secureInput->enabled = true;
    EXPECT_FALSE(chatWindow.matches());
    // Restored before the next condition is broken; otherwise the following false result would say
    // nothing about the window number.
    desk.platform.secureInput->enabled = false;

    // The process is still the right one, but another of its windows is in front, so comparing the
    // owner alone would not be enough.
    desk.platform.windowList->windows = {{0, chatPid, 78}};
    EXPECT_FALSE(chatWindow.matches());
    // Window 77 is put back for the same reason, leaving the withdrawn trust as the sole cause of
    // the last result.
    desk.platform.windowList->windows = {{0, chatPid, 77}};
    desk.desktop.trusted = false;
    EXPECT_FALSE(chatWindow.matches());
}

// One row of the window table: the list from front to back, and the number expected for the chat
// application, or nullopt when it does not own the front window.
struct FrontWindowCase {
    const char* name;
    std::vector<WindowInfo> windows;
    std::optional<std::uint32_t> expected;
};

// The first entry on layer 0 decides, and the search ends there. In the second row the entries
// without a layer and on layer 25 are passed over and 77 is returned; in the third, window 12 of
// the editor comes first, so the chat window behind it does not count.
TEST(DestinationCapture, FrontWindowIsTheFirstOrdinaryWindowWhenTheApplicationOwnsIt) {
    const FrontWindowCase cases[] = {
        {"no windows", {}, std::nullopt},
        {"panels and windows without a layer are skipped", {{std::nullopt, 1, 5}, {25, 1, 6}, {0, chatPid, 77}}, 77},
        {"another application's window in front", {{0, EditorDesktop::editorPid, 12}, {0, chatPid, 77}}, std::nullopt},
        {"a window without an owner", {{0, std::nullopt, 12}, {0, chatPid, 77}}, std::nullopt},
        {"a window without a number", {{0, chatPid, std::nullopt}}, std::nullopt},
    };
    for (const FrontWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDesktop desk;
        chatInFront(desk);
        // Replaces the list that chatInFront set up, while the chat application stays the active
        // one.
        desk.platform.windowList->windows = c.windows;
        EXPECT_EQ(ChatWindowDestination::frontWindow(desk.services, chatPid), c.expected);
    }

    // Here the window list alone would give 77, but the editor is the active application, so the
    // list is not sufficient by itself.
    EditorDesktop desk;
    desk.platform.windowList->windows = {{0, chatPid, 77}};
    EXPECT_EQ(ChatWindowDestination::frontWindow(desk.services, chatPid), std::nullopt)
        << "the application is not in front";
}

// One row of the highlight table. An expected nullopt covers both an absent selection and a place
// that must not be read, since reading highlighted text does not report why it found nothing.
struct HighlightCase {
    const char* name;
    std::function<void(EditorDesktop&)> arrange;
    std::optional<std::string> expected;
};

// A chain of `depth` groups under the editor's window, the deepest holding a focused field; the
// topmost group shows a selection.
void nestField(EditorDesktop& d, int depth) {
    // With a depth of 7 the field is the first element visited and the topmost group the eighth;
    // with 8 that group becomes the ninth.
    FakeElement parent = d.window;
    FakeElement topmost = d.window;
    for (int level = 0; level < depth; ++level) {
        parent = parent.addChild("AXGroup");
        // Remembers the group directly under the window, the last one an upward walk meets before
        // the window.
        if (level == 0) topmost = parent;
    }
    topmost.setText(AXAttribute::selectedText, "outer");
    // The field's own range is empty, so nothing is found at the start and the walk must climb to
    // reach "outer".
    d.desktop.focus(parent.addTextField("inner", TextRange{0, 0}));
}

// The walk starts at the focused element, takes the first selection that is not blank and climbs
// to the parent otherwise. It ends at the window or after eight elements. Where a capture would
// throw, the result here is simply nullopt.
TEST(HighlightedText, ReadsTheSelectionOfTheFocusedElementOrItsNearestAncestors) {
    const HighlightCase cases[] = {
        {"nothing selected", [](EditorDesktop&) {}, std::nullopt},
        {"the selected text", [](EditorDesktop& d) { d.field.setText(AXAttribute::selectedText, "ell"); }, "ell"},
        {"the text of the selected range",
         [](EditorDesktop& d) {
             // No selected text is set, so it has to be cut from the value: 3 units from position
             // 1 of "Hello" are "ell".
             d.field.setRange(AXAttribute::selectedTextRange, TextRange{1, 3});
         },
         "ell"},
        {"exactly as read, white space included",
         [](EditorDesktop& d) { d.field.setText(AXAttribute::selectedText, " ell\n"); }, " ell\n"},
        {"a blank selection is passed over for the parent's",
         [](EditorDesktop& d) {
             FakeElement group = d.window.addChild("AXGroup");
             group.setText(AXAttribute::selectedText, "Parent");
             // Range {1, 2} of "a  b" covers the two spaces, so the selection is blank by its
             // range as well as by the selected text set next.
             FakeElement inner = group.addTextField("a  b", TextRange{1, 2});
             inner.setText(AXAttribute::selectedText, " \n");
             d.desktop.focus(inner);
         },
         "Parent"},
        {"the walk stops at the window",
         [](EditorDesktop& d) { d.window.setText(AXAttribute::selectedText, "window"); }, std::nullopt},
        {"the eighth element is still visited", [](EditorDesktop& d) { nestField(d, 7); }, "outer"},
        {"the ninth element is not", [](EditorDesktop& d) { nestField(d, 8); }, std::nullopt},
        {"a password field",
         [](EditorDesktop& d) {
             d.field.setText(AXAttribute::subrole, AXSubrole::secureTextField).setText(AXAttribute::selectedText, "pw");
         },
         std::nullopt},
        {"secure keyboard entry on",
         [](EditorDesktop& d) {
             // The same selection gives "ell" in an earlier row, so the nullopt expected here is
             // due to secure keyboard entry.
             d.field.setText(AXAttribute::selectedText, "ell");
             d.platform.secureInput->enabled = true;
         },
         std::nullopt},
        {"not trusted",
         [](EditorDesktop& d) {
             d.field.setText(AXAttribute::selectedText, "ell");
             d.desktop.trusted = false;
         },
         std::nullopt},
        {"this program in front",
         [](EditorDesktop& d) {
             focusOtherApplication(d, d.desktop.ownProcessIdentifier, "app.talkwren")
                 .setText(AXAttribute::selectedText, "own");
         },
         std::nullopt},
        {"no application in front", [](EditorDesktop& d) { d.desktop.deactivate(); }, std::nullopt},
    };
    for (const HighlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDesktop desk;
        c.arrange(desk);
        EXPECT_EQ(Destination::highlightedText(desk.services), c.expected);
    }

    EditorDesktop desk;
    Destination::highlightedText(desk.services);
    // A shorter limit than the 0.2 that a capture sets on the same application.
    EXPECT_EQ(desk.desktop.messagingTimeout(EditorDesktop::editorPid), 0.15);
}

// One row of the preparation table. The list has one entry per write, telling whether the
// application accepted it: empty means that nothing was written, and {false} that a write was
// tried and turned down.
struct PreparationCase {
    const char* name;
    std::function<std::optional<RunningApplication>(EditorDesktop&)> arrange;
    std::vector<bool> writesAccepted;
};

// The application is handed in as an argument and need not be in front. The write is made when the
// attribute is settable, or without that check for the chat application, and is left out for this
// program, for no application and without trust.
TEST(PrepareAccessibility, AsksWebRuntimeApplicationsToExposeTheirTree) {
    const auto application = [](EditorDesktop& d, ProcessID pid, std::string bundleIdentifier, bool offers) {
        FakeElement element = d.desktop.addApplication(pid, bundleIdentifier, "App");
        // Without this the fake turns the write down, which is how the chat row gets its {false}.
        if (offers) element.setSettable(AXAttribute::manualAccessibility);
        // The own-process flag is derived from the id, so just the row that passes this program's
        // id is marked as such.
        return std::optional(RunningApplication{pid, bundleIdentifier, "App", pid == d.desktop.ownProcessIdentifier});
    };
    const PreparationCase cases[] = {
        {"an application that offers the switch",
         [&](EditorDesktop& d) { return application(d, otherPid, "org.example.Web", true); },
         {true}},
        {"an application that does not",
         [&](EditorDesktop& d) { return application(d, otherPid, "org.example.Web", false); },
         {}},
        {"the chat application, asked without checking",
         [&](EditorDesktop& d) {
             return application(d, chatPid, std::string(ChatWindowDestination::chatApplicationBundleIdentifier), false);
         },
         {false}},
        {"this program",
         [&](EditorDesktop& d) { return application(d, d.desktop.ownProcessIdentifier, "app.talkwren", true); },
         {}},
        {"no application", [](EditorDesktop&) { return std::optional<RunningApplication>(); }, {}},
        {"without trust",
         [&](EditorDesktop& d) {
             d.desktop.trusted = false;
             return application(d, otherPid, "org.example.Web", true);
         },
         {}},
    };
    for (const PreparationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDesktop desk;
        const std::optional<RunningApplication> running = c.arrange(desk);
        Destination::prepareAccessibility(desk.services, running);
        std::vector<bool> accepted;
        for (const FakeDesktop::BooleanWrite& write : desk.desktop.booleanWrites()) {
            EXPECT_EQ(write.attribute, AXAttribute::manualAccessibility);
            EXPECT_TRUE(write.value);
            accepted.push_back(write.accepted);
        }
        EXPECT_EQ(accepted, c.writesAccepted);
        if (!accepted.empty()) {
            // The timeout matters only where a message was sent. Reading the id is valid here,
            // because the row without an application expects no write.
            EXPECT_EQ(desk.desktop.messagingTimeout(running->pid), 0.2);
        }
    }
}

} // namespace
} // namespace talkwren
