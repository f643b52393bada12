/*
 * Runs text insertion end to end against real editor windows: each insertion test starts a
 * program, waits until its field has the focus, captures that field as the destination and pastes
 * into it. The order matters, because capture works on what is focused at that moment. Results are
 * checked both through the destination's own read-back and by reading the field's value separately
 * over the accessibility interface. The other tests cover the refusals: a terminal is turned down
 * at capture, and a field that has lost the focus is turned down at paste.
 */
#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "services/Destination.h"
#include "services/Failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace talkwren::desktop {
namespace {

// The program's own services in a Wayland session put the draft into the captured field over the
// accessibility bus: no key press, no clipboard.
class InsertionOnWayland : public testing::Test {
protected:
    PlatformServices services = makePlatformServices();

    // The focused field once the program is in front and its focus shows this value.
    bool focusReady(const Program& program, std::string_view value) {
        // Both lookups are repeated on every poll, since the window in front and the focused
        // element can change while the program starts.
        return waitUntil([&] {
            const auto front = services.workspace->frontmostApplication();
            auto& accessibility = *services.accessibility;
            const auto field =
                accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
            // The process is compared twice because the front window and the focused element come
            // from separate queries; a match on one alone could pair this program's window with
            // another's field. The null checks come first, as both results are dereferenced.
            return front && front->pid == program.pid() && field &&
                   accessibility.processIdentifier(*field) == program.pid() &&
                   accessibility.textAttribute(*field, AXAttribute::value) == value;
        });
    }

    // What was in front instead, for a failure's message.
    std::string frontDescription() const {
        const auto front = services.workspace->frontmostApplication();
        auto& accessibility = *services.accessibility;
        const auto field =
            accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
        // Process 0 stands for no front application.
        if (!field) return "in front: process " + std::to_string(front ? front->pid : 0) + ", nothing focused";
        return "in front: process " + std::to_string(front ? front->pid : 0) +
               ", focused: " + accessibility.textAttribute(*field, AXAttribute::role).value_or("(no role)") + " \"" +
               valueOf(*field).value_or("(no value)") + "\" of process " +
               std::to_string(accessibility.processIdentifier(*field).value_or(0));
    }

    std::unique_ptr<Destination> capture() {
        std::unique_ptr<PasteDestination> captured = Destination::capture(services);
        // The type is tested before ownership is released, so on a mismatch the captured object is
        // still destroyed by its unique_ptr and the caller gets null.
        if (!dynamic_cast<Destination*>(captured.get())) return nullptr;
        return std::unique_ptr<Destination>(static_cast<Destination*>(captured.release()));
    }

    static PasteResult inserted(PasteDestination& destination, std::string_view text) {
        // The callback writes into this local, so it has to run before paste returns; there is
        // deliberately no polling here, unlike in arrived().
        std::optional<PasteResult> result;
        destination.paste(text, [&](const PasteResult& ended) { result = ended; });
        EXPECT_TRUE(result) << "the insertion does not wait";
        return result.value_or(PasteResult{});
    }

    // Waits for the read-back of the draft, as the session makes it; answers whether it was seen.
    static bool arrived(PasteDestination& destination, const std::string& text) {
        // Stays empty until the callback answers, which tells "no answer yet" from "not verified";
        // no answer by the end of the wait is reported as false.
        std::optional<bool> seen;
        destination.verifyOnArrival(text, [&](bool verified) { seen = verified; });
        EXPECT_TRUE(waitUntil([&] { return seen.has_value(); }));
        return seen.value_or(false);
    }

    std::optional<std::string> valueOf(const AccessibleElement& element) const {
        return services.accessibility->textAttribute(element, AXAttribute::value);
    }
};

// The launcher is a function so that each program starts only on its turn in the loop, rather than
// all competing for the focus.
struct InsertionCase {
    const char* name;
    std::function<std::unique_ptr<Program>()> launch;
    std::string before;
    std::string after;
};

TEST_F(InsertionOnWayland, InsertsAtTheCapturedCaretOrSelectionOfEachToolkitAndReadsItBack) {
    ASSERT_EQ(services.insertion, Insertion::accessibility) << "chosen for a Wayland session";
    // Two UTF-16 units, one code point and four bytes: each toolkit counts the draft its own way.
    const std::string draft = "na\u00EFve \U0001F600";
    // Offset 5 lies just after "Dear ", so the draft lands before "team". In the second case the 4
    // selected characters are "team", which the draft replaces while ",\nthanks" stays.
    const InsertionCase cases[] = {
        {"Qt field, caret inside", [] { return testEditor("field", "Dear team", 5, 0); }, "Dear team",
         "Dear na\u00EFve \U0001F600team"},
        {"Qt area, selection replaced", [] { return testEditor("area", "Dear team,\nthanks", 5, 4); },
         "Dear team,\nthanks", "Dear na\u00EFve \U0001F600,\nthanks"},
        {"GTK text view, caret inside", [] { return mousepad("Dear team", 5); }, "Dear team",
         "Dear na\u00EFve \U0001F600team"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto program = c.launch();
        // The streamed description is evaluated only when the assertion fails, so it shows the
        // desktop as it is after the wait gave up.
        ASSERT_TRUE(focusReady(*program, c.before))
            << "process " << program->pid() << " did not come to the front; " << frontDescription();
        const auto destination = capture();
        ASSERT_TRUE(destination);

        const PasteResult result = inserted(*destination, draft);
        ASSERT_TRUE(result.posted) << result.refusal;
        EXPECT_TRUE(arrived(*destination, draft));
        // Comparing the whole value also catches a draft inserted twice or at the wrong offset.
        EXPECT_EQ(valueOf(destination->field()), c.after);
    }
}

TEST_F(InsertionOnWayland, RefusesATerminal) {
    const auto terminal = xfceTerminal();
    // Only the front process is awaited, without a field value as in focusReady().
    ASSERT_TRUE(waitUntil([&] {
        const auto front = services.workspace->frontmostApplication();
        return front && front->pid == terminal->pid();
    })) << "the terminal did not come to the front";
    try {
        Destination::capture(services);
        // Reached only if capture returns normally; the refusal must arrive as a thrown Failure.
        ADD_FAILURE() << "captured";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.errorDescription(), "Terminal destinations require manual copying; draft will be saved");
    }
}

// The draft stays out of the field the user left and out of the one they went to.
TEST_F(InsertionOnWayland, AFocusChangeKeepsTheDraft) {
    const auto qtEditor = testEditor("field", "captured");
    ASSERT_TRUE(focusReady(*qtEditor, "captured"));
    const auto destination = capture();
    ASSERT_TRUE(destination);

    const auto gtkEditor = mousepad("elsewhere");
    ASSERT_TRUE(focusReady(*gtkEditor, "elsewhere"));
    // Fetched while the second editor has the focus, so its value can be checked after the refused
    // paste.
    const auto elsewhere = services.accessibility->elementAttribute(services.accessibility->systemWideElement(),
                                                                    AXAttribute::focusedUIElement);
    ASSERT_TRUE(elsewhere);

    const PasteResult result = inserted(*destination, "draft");
    EXPECT_FALSE(result.posted);
    EXPECT_EQ(result.refusal, "the focus is no longer in the captured field");
    EXPECT_EQ(valueOf(destination->field()), "captured");
    EXPECT_EQ(valueOf(*elsewhere), "elsewhere");
}

} // namespace
} // namespace talkwren::desktop
