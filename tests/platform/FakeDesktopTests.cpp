/*
 * Checks the in-memory desktop that plays the accessibility tree, its observers and the workspace.
 * The fixture builds two applications for each test, which then reads through element handles,
 * changes elements or moves the focus. Changes queue their notifications and runPending() delivers
 * them, so a delivery shows up in `delivered` only after a drain. A handle stands for one identity
 * of an element, which recreate() replaces, while the FakeElement goes on to refer to the rebuilt
 * one.
 */
#include "platform/AccessibilityNames.h"
#include "platform/fake/FakePlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace talkwren {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr ProcessID editorPid = 4242;
constexpr ProcessID browserPid = 5151;

// An editor with two fields in one window and a browser with one field, the editor's first field
// focused.
class FakeDesktopTest : public ::testing::Test {
protected:
    FakeDesktopTest()
        : desktop(*platform.desktop), editor(desktop.addApplication(editorPid, "org.gnome.TextEditor", "Text Editor")),
          editorWindow(editor.addWindow()), field(editorWindow.addTextField("Hello", TextRange{5, 0})),
          otherField(editorWindow.addTextField("", TextRange{0, 0})),
          browser(desktop.addApplication(browserPid, "firefox", "Firefox")),
          browserField(browser.addWindow().addTextField("search", TextRange{0, 6})) {
        // Draining here keeps whatever the first focus queued out of the notifications and
        // activations a test records later.
        desktop.focus(field);
        platform.mainThread->runPending();
    }

    // Records every notification of the editor's application and its first field.
    std::unique_ptr<AccessibilityObserver> observeEditor() {
        // The caller has to keep the returned observer, since destroying it ends its
        // subscriptions. The handler writes into the fixture's `delivered`.
        auto observer =
            desktop.makeObserver(editorPid, [this](std::string_view name, const AccessibleElement& element) {
                // The name arrives as a view, so it is copied into a string that can outlive the
                // call.
                delivered.emplace_back(std::string(name), element);
            });
        // Focus changes are subscribed on the application's element, value and selection changes
        // on the field itself. `otherField` has no subscription of its own.
        EXPECT_TRUE(observer->add(editor.handle(), AXNotification::focusedUIElementChanged));
        EXPECT_TRUE(observer->add(editor.handle(), AXNotification::focusedWindowChanged));
        EXPECT_TRUE(observer->add(field.handle(), AXNotification::valueChanged));
        EXPECT_TRUE(observer->add(field.handle(), AXNotification::selectedTextChanged));
        return observer;
    }

    std::vector<std::string> deliveredNames() const {
        std::vector<std::string> names;
        for (const auto& [name, element] : delivered) names.push_back(name);
        return names;
    }

    // Members are initialised in the order declared here, whatever the constructor's list says:
    // the platform before the reference into it, an application before its window and a window
    // before its fields. Reordering them would use elements not yet made.
    FakePlatform platform;
    FakeDesktop& desktop;
    FakeElement editor;
    FakeElement editorWindow;
    FakeElement field;
    FakeElement otherField;
    FakeElement browser;
    FakeElement browserField;
    std::vector<std::pair<std::string, AccessibleElement>> delivered;
};

TEST_F(FakeDesktopTest, HandlesFromSeparateQueriesDenoteTheSameElement) {
    // Two routes lead to the focused field, through its application and through the system-wide
    // element. Comparing the handles shows that equality depends on the element denoted and not on
    // the query that produced it.
    const auto focused = desktop.elementAttribute(desktop.applicationElement(editorPid), AXAttribute::focusedUIElement);
    const auto systemWideFocused = desktop.elementAttribute(desktop.systemWideElement(), AXAttribute::focusedUIElement);

    ASSERT_TRUE(focused && systemWideFocused);
    EXPECT_EQ(*focused, field.handle());
    EXPECT_EQ(*systemWideFocused, *focused);
    EXPECT_FALSE(*focused == otherField.handle());
    EXPECT_EQ(desktop.elementAttribute(*focused, AXAttribute::window), editorWindow.handle());
    EXPECT_EQ(desktop.elementAttribute(*focused, AXAttribute::parent), editorWindow.handle());
    EXPECT_EQ(desktop.elementAttribute(editor.handle(), AXAttribute::focusedWindow), editorWindow.handle());
    EXPECT_EQ(desktop.processIdentifier(*focused), editorPid);
    // The system-wide element belongs to no process, so callers have to expect an absent id.
    EXPECT_EQ(desktop.processIdentifier(desktop.systemWideElement()), std::nullopt);
}

TEST_F(FakeDesktopTest, RebuiltElementIsAnotherElementAndItsOldHandleAnswersNothing) {
    // Taken before the rebuild, this handle keeps the old identity, while field.handle() below
    // answers with the new one.
    const AccessibleElement before = field.handle();
    field.recreate();

    EXPECT_FALSE(before == field.handle());
    EXPECT_EQ(desktop.textAttribute(before, AXAttribute::value), std::nullopt);
    EXPECT_EQ(desktop.processIdentifier(before), std::nullopt);
    EXPECT_EQ(desktop.textAttribute(field.handle(), AXAttribute::value), "Hello");
    // The application still has it focused, under its new identity.
    EXPECT_EQ(desktop.elementAttribute(editor.handle(), AXAttribute::focusedUIElement), field.handle());
}

TEST_F(FakeDesktopTest, ReadersAnswerOnlyTheirOwnTypeAndRangesCountUtf16Units) {
    // In UTF-16 units: n=0 é=1 space=2 😀=3-4 space=5 o=6 k=7, eight in all. So {3, 2} is the emoji
    // and {6, 2} is "ok", while {6, 3} would end at 9 and is refused instead of cut short.
    field.setText(AXAttribute::value, "né 😀 ok");
    const AccessibleElement handle = field.handle();

    EXPECT_EQ(desktop.textAttribute(handle, AXAttribute::role), AXRole::textField);
    EXPECT_EQ(desktop.booleanAttribute(handle, AXAttribute::enabled), true);
    // Replacing the text leaves the selection where the fixture put it.
    EXPECT_EQ(desktop.rangeAttribute(handle, AXAttribute::selectedTextRange), (TextRange{5, 0}));
    // Asking for an attribute through a reader of another type answers absent; nothing is
    // converted. An attribute the field lacks, such as `editable`, is absent too and not false.
    EXPECT_EQ(desktop.rangeAttribute(handle, AXAttribute::value), std::nullopt);
    EXPECT_EQ(desktop.booleanAttribute(handle, AXAttribute::value), std::nullopt);
    EXPECT_EQ(desktop.elementAttribute(handle, AXAttribute::role), std::nullopt);
    EXPECT_EQ(desktop.booleanAttribute(handle, AXAttribute::editable), std::nullopt);

    EXPECT_EQ(desktop.stringForRange(handle, TextRange{3, 2}), "😀");
    EXPECT_EQ(desktop.stringForRange(handle, TextRange{6, 2}), "ok");
    EXPECT_EQ(desktop.stringForRange(handle, TextRange{6, 3}), std::nullopt);
    EXPECT_EQ(desktop.stringForRange(handle, TextRange{TextRange::notFound, 0}), std::nullopt);

    EXPECT_TRUE(desktop.isSettable(handle, AXAttribute::value));
    EXPECT_FALSE(desktop.isSettable(handle, AXAttribute::editable));
}

TEST_F(FakeDesktopTest, UnreadableAndTimingOutAttributesAnswerAbsentAndTimeOutsAreRecorded) {
    // A reader gets the same absent answer from both kinds of failure; only the query that timed
    // out is recorded below.
    field.makeUnreadable(AXAttribute::value).makeTimingOut(AXAttribute::selectedTextRange);
    editor.makeUnreadable(AXAttribute::focusedUIElement);
    // The timeout is set on the application's element, yet it governs queries to the elements
    // inside it: the record for the field's selection carries 0.2.
    desktop.setMessagingTimeout(desktop.applicationElement(editorPid), 0.2);

    EXPECT_EQ(desktop.textAttribute(field.handle(), AXAttribute::value), std::nullopt);
    EXPECT_EQ(desktop.rangeAttribute(field.handle(), AXAttribute::selectedTextRange), std::nullopt);
    EXPECT_EQ(desktop.elementAttribute(editor.handle(), AXAttribute::focusedUIElement), std::nullopt);
    // The system-wide element still finds the focused field.
    EXPECT_EQ(desktop.elementAttribute(desktop.systemWideElement(), AXAttribute::focusedUIElement), field.handle());

    ASSERT_EQ(desktop.timedOutQueries().size(), 1u);
    EXPECT_EQ(desktop.timedOutQueries()[0].pid, editorPid);
    EXPECT_EQ(desktop.timedOutQueries()[0].attribute, AXAttribute::selectedTextRange);
    EXPECT_EQ(desktop.timedOutQueries()[0].timeout, 0.2);
}

TEST_F(FakeDesktopTest, WithoutTrustEveryQueryAnswersAbsentAndNoObserverIsMade) {
    // Trust is withdrawn after the tree was built, so the elements still exist and it is the
    // missing trust alone that silences them.
    desktop.trusted = false;

    EXPECT_EQ(desktop.elementAttribute(desktop.systemWideElement(), AXAttribute::focusedUIElement), std::nullopt);
    EXPECT_EQ(desktop.textAttribute(field.handle(), AXAttribute::value), std::nullopt);
    EXPECT_FALSE(desktop.isSettable(field.handle(), AXAttribute::value));
    // Failure is a null pointer and no exception, so a caller has to check before it calls add().
    EXPECT_EQ(desktop.makeObserver(editorPid, [](std::string_view, const AccessibleElement&) {}), nullptr);
    // Asking is counted but grants nothing here.
    EXPECT_FALSE(desktop.requestTrust());
    EXPECT_EQ(desktop.trustRequests(), 1);
}

TEST_F(FakeDesktopTest, ApplicationOutsideTheTreeHasAnElementThatAnswersNothing) {
    // No application was added under 777. Its element is still comparable, equal for the same
    // process id and different for another, and it reports that id; the focus query answers
    // absent.
    const AccessibleElement unknown = desktop.applicationElement(777);

    EXPECT_EQ(unknown, desktop.applicationElement(777));
    EXPECT_FALSE(unknown == desktop.applicationElement(778));
    EXPECT_EQ(desktop.elementAttribute(unknown, AXAttribute::focusedUIElement), std::nullopt);
    EXPECT_EQ(desktop.processIdentifier(unknown), 777);
}

TEST_F(FakeDesktopTest, ChangesNotifyTheirSubscribersWhenTheMainThreadNextRuns) {
    const auto observer = observeEditor();

    field.setText(AXAttribute::value, "Hello!");
    field.setRange(AXAttribute::selectedTextRange, TextRange{6, 0});
    field.setText(AXAttribute::value, "Hello!"); // unchanged: nothing to report
    // notify() reports without any change, so the selection notification comes twice, once from
    // setRange() and once from here. The browser's field has no subscription, which leaves three
    // deliveries.
    field.notify(AXNotification::selectedTextChanged);
    browserField.setText(AXAttribute::value, "other application");
    EXPECT_THAT(delivered, IsEmpty());

    platform.mainThread->runPending();

    EXPECT_THAT(deliveredNames(), ElementsAre("AXValueChanged", "AXSelectedTextChanged", "AXSelectedTextChanged"));
    EXPECT_EQ(delivered[0].second, field.handle());
}

TEST_F(FakeDesktopTest, FocusMovesNotifyTheApplicationAndActivationsReachTheWorkspace) {
    const auto observer = observeEditor();
    std::vector<std::optional<RunningApplication>> activated;
    // Set after the fixture's drain, so `activated` starts empty and records only what this test
    // causes.
    platform.workspace->setHandlers({.applicationActivated = [&](const std::optional<RunningApplication>& application) {
        activated.push_back(application);
    }});

    desktop.focus(otherField); // same window: only the focused element changes
    platform.mainThread->runPending();
    EXPECT_THAT(deliveredNames(), ElementsAre("AXFocusedUIElementChanged"));
    // The element delivered is the one subscribed to, the application, and not the field that
    // gained the focus. A handler that wants the field has to query for it.
    EXPECT_EQ(delivered[0].second, editor.handle());
    EXPECT_THAT(activated, IsEmpty());

    FakeElement secondWindow = editor.addWindow();
    // A field in another window changes both the focused element and the focused window. Moving on
    // to the browser then adds nothing for the editor but activates the browser once. The first
    // name in the list below is left from the move above, as `delivered` is not cleared.
    desktop.focus(secondWindow.addTextField("", TextRange{0, 0}));
    desktop.focus(browserField);
    platform.mainThread->runPending();
    EXPECT_THAT(deliveredNames(),
                ElementsAre("AXFocusedUIElementChanged", "AXFocusedUIElementChanged", "AXFocusedWindowChanged"));
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], (RunningApplication{browserPid, "firefox", "Firefox", false}));
    EXPECT_EQ(platform.workspace->frontmostApplication(), activated[0]);
}

TEST_F(FakeDesktopTest, DestroyedObserverReceivesNothingAlreadyQueued) {
    auto observer = observeEditor();
    // Lists only what was subscribed on this element, not the two subscriptions on its
    // application.
    EXPECT_THAT(desktop.observedNotifications(field), ElementsAre("AXValueChanged", "AXSelectedTextChanged"));

    field.setText(AXAttribute::value, "typed");
    // The observer goes after the change was queued and before it is delivered, so a delivery has
    // to find out when it runs whether its observer still exists.
    observer.reset();
    platform.mainThread->runPending();

    EXPECT_THAT(delivered, IsEmpty());
    EXPECT_THAT(desktop.observedNotifications(field), IsEmpty());
}

TEST_F(FakeDesktopTest, HandlerMayDestroyItsOwnObserver) {
    std::unique_ptr<AccessibilityObserver> observer;
    int calls = 0;
    // Captured by reference, because `observer` is assigned only after makeObserver returns. The
    // count comes before reset(), so the handler uses nothing it captured once the observer is
    // gone.
    observer = desktop.makeObserver(editorPid, [&](std::string_view, const AccessibleElement&) {
        ++calls;
        observer.reset();
    });
    ASSERT_TRUE(observer->add(field.handle(), AXNotification::valueChanged));

    field.setText(AXAttribute::value, "a");
    // Two notifications are queued by now. The first destroys the observer, so the second has to
    // be dropped and `calls` stays at 1.
    field.setText(AXAttribute::value, "ab");
    platform.mainThread->runPending();

    EXPECT_EQ(calls, 1);
}

TEST_F(FakeDesktopTest, RefusedSubscriptionsFailOneByOne) {
    // The refusal holds for one notification on one element. The same observer can still add
    // others after a failed add().
    field.refuseNotification(AXNotification::valueChanged);
    const auto observer = desktop.makeObserver(editorPid, [](std::string_view, const AccessibleElement&) {});

    EXPECT_FALSE(observer->add(field.handle(), AXNotification::valueChanged));
    EXPECT_TRUE(observer->add(field.handle(), AXNotification::selectedTextChanged));
    EXPECT_FALSE(observer->add(browserField.handle(), AXNotification::valueChanged)) << "another application";
    // An observer is made for one process, and the system-wide element has none.
    EXPECT_FALSE(observer->add(desktop.systemWideElement(), AXNotification::focusedUIElementChanged));

    // This refusal is per process and shows when an observer is made, not when one subscribes.
    desktop.refuseObservers(editorPid);
    EXPECT_EQ(desktop.makeObserver(editorPid, [](std::string_view, const AccessibleElement&) {}), nullptr);
}

TEST_F(FakeDesktopTest, RebuiltElementNoLongerNotifiesOldSubscriptions) {
    const auto observer = observeEditor();
    // Subscriptions stay with the old identity, so a client has to add() them again on the new
    // handle to hear of later changes.
    field.recreate();
    field.setText(AXAttribute::value, "rebuilt");
    platform.mainThread->runPending();
    EXPECT_THAT(delivered, IsEmpty());
}

TEST_F(FakeDesktopTest, BooleanWritesAreAcceptedOnlyWhereSettableAndAllAreRecorded) {
    // Only the editor accepts the write. The browser's is refused but recorded as well, which
    // makes two records with the refused one at index 1.
    editor.setSettable(AXAttribute::manualAccessibility);

    EXPECT_TRUE(desktop.setBooleanAttribute(editor.handle(), AXAttribute::manualAccessibility, true));
    EXPECT_FALSE(desktop.setBooleanAttribute(browser.handle(), AXAttribute::manualAccessibility, true));

    EXPECT_EQ(desktop.booleanAttribute(editor.handle(), AXAttribute::manualAccessibility), true);
    ASSERT_EQ(desktop.booleanWrites().size(), 2u);
    EXPECT_EQ(desktop.booleanWrites()[1].pid, browserPid);
    EXPECT_FALSE(desktop.booleanWrites()[1].accepted);
}

TEST_F(FakeDesktopTest, OwnApplicationInFrontIsReportedAsThisProcess) {
    FakeElement own = desktop.addApplication(desktop.ownProcessIdentifier, "app.talkwren", "Talkwren");
    desktop.focus(own.addWindow().addTextField("", TextRange{0, 0}));
    EXPECT_TRUE(platform.workspace->frontmostApplication()->isCurrentProcess);

    // With no application active, the workspace and the system-wide element both answer absent, so
    // code that asks for the one in front has to allow for none.
    desktop.deactivate();
    EXPECT_EQ(platform.workspace->frontmostApplication(), std::nullopt);
    EXPECT_EQ(desktop.elementAttribute(desktop.systemWideElement(), AXAttribute::focusedUIElement), std::nullopt);
}

} // namespace
} // namespace talkwren
