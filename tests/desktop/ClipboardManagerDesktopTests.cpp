#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "services/Destination.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace talkwren::desktop {
namespace {

using ::testing::Contains;
using ::testing::Not;

// CopyQ, a clipboard manager that keeps every new clipboard in a history on disk, running on the
// test desktop in a session of the test's own, started and ended by its PID.
class ClipboardManagerOnTheDesktop : public testing::Test {
protected:
    static QStringList inSession(QStringList arguments) {
        arguments.prepend(QStringLiteral("talkwren"));
        arguments.prepend(QStringLiteral("-s"));
        return arguments;
    }

    // The manager's history, newest first; absent while it does not answer.
    std::optional<std::vector<std::string>> history() const {
        const auto count = outputOf(QStringLiteral("copyq"), inSession({QStringLiteral("count")}));
        if (!count) return std::nullopt;
        std::vector<std::string> items;
        for (int row = 0; row < std::stoi(*count); ++row) {
            const auto item =
                outputOf(QStringLiteral("copyq"), inSession({QStringLiteral("read"), QString::number(row)}));
            if (!item) return std::nullopt;
            items.push_back(*item);
        }
        return items;
    }

    bool newestInHistory(const std::string& text) const {
        const auto items = history();
        return items && !items->empty() && items->front() == text;
    }

    PlatformServices services = makePlatformServices();
    Program manager{QStringLiteral("copyq"), inSession({})};
};

TEST_F(ClipboardManagerOnTheDesktop, KeepsNoDraftInItsHistoryAndTheUsersClipboardComesBack) {
    ASSERT_TRUE(waitUntil([&] { return history().has_value(); }, 30s)) << "the clipboard manager answers";
    const auto editor = testEditor("field", "", 0, 0);
    ASSERT_TRUE(waitUntil([&] {
        auto& accessibility = *services.accessibility;
        const auto field =
            accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
        return field && accessibility.processIdentifier(*field) == editor->pid();
    }));
    // A manager that already answers may still miss a copy while its clipboard monitor starts, which
    // took over 30 s on a loaded machine, and may then take the same text copied again for no change: the
    // user copies a new text until one is filed. Each look at the history starts the manager's client
    // once per item: slow on a loaded machine.
    std::string own;
    ASSERT_TRUE(waitUntil(
        [&, attempt = 0]() mutable {
            own = "the user's own clipboard " + std::to_string(++attempt);
            return services.pasteboard->setString(own) && waitUntil([&] { return newestInHistory(own); }, 5s);
        },
        60s));

    const auto destination = Destination::capture(services);
    std::optional<PasteResult> result;
    destination->paste("the draft", [&](const PasteResult& ended) { result = ended; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->posted) << result->refusal;
    ASSERT_TRUE(waitUntil([&] { return destination->verify("the draft"); }));
    EXPECT_TRUE(waitUntil([&] { return clipboardText(*services.pasteboard) == own; }));

    // The manager takes clipboards in order: once it holds a later one, it has seen the draft too.
    ASSERT_TRUE(services.pasteboard->setString("a later copy"));
    ASSERT_TRUE(waitUntil([&] { return newestInHistory("a later copy"); }, 30s));
    const auto items = history();
    ASSERT_TRUE(items);
    EXPECT_THAT(*items, Not(Contains("the draft")));
    EXPECT_THAT(*items, Contains(own));
}

} // namespace
} // namespace talkwren::desktop
