#include "core/Message.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

TEST(Message, FillsEachArgumentOnceAndLeavesEverythingElse) {
    struct Case {
        const char* pattern;
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"hold %1 to record", {"Right Ctrl"}, "hold Right Ctrl to record"},
        // An argument that looks like a marker stays as it is.
        {"%1 request failed (HTTP %2).", {"%2", "500"}, "%2 request failed (HTTP 500)."},
        {"%2 before %1", {"a", "b"}, "b before a"},
        // Markers without an argument, a lone % and a trailing % stay.
        {"%1 and %3 at 100%", {"x"}, "x and %3 at 100%"},
        {"%0 %", {}, "%0 %"},
    };
    for (const Case& c : cases) EXPECT_EQ(fillArguments(c.pattern, c.arguments), c.expected) << c.pattern;
}

TEST(Message, EnglishFillsNestedMessages) {
    const Message nested("Could not change login startup: %1",
                         {Message("%1; draft will be saved", {Message("restart it")})});
    EXPECT_EQ(nested.english(), "Could not change login startup: restart it; draft will be saved");
    EXPECT_EQ(Message("plain text %1").english(), "plain text %1");
}

} // namespace
} // namespace talkwren
