/*
 * Feeds malformed and wrongly typed bodies to the functions that read provider replies, and checks
 * that each ends in an error meant for the user. A table pairs every reader with the outcome it
 * owes an unreadable body, and both tests run all their bodies through the whole table. A new
 * reader is therefore covered by adding one row.
 */
#include "Outcome.h"

#include "core/ProviderReplies.h"

#include <gtest/gtest.h>

#include <functional>

namespace talkwren::testing {
namespace {

using Kind = OpenAIError::Kind;

struct Reader {
    const char* name;
    std::function<std::string(std::string_view)> read;
    // What the reader says of a body it cannot read at all.
    Outcome unreadable;
};

// Joins the ids into one string so that the model list fits the signature the other readers share.
std::string listedIds(std::string_view body) {
    std::string ids;
    for (const ListedModel& model : ProviderReplies::modelList(body)) ids += model.id;
    return ids;
}

const Reader readers[] = {
    {"OpenAI transcript", [](auto body) { return ProviderReplies::transcript(APIProvider::openAI, body); },
     failed(DraftingFailure::unreadableTranscript(APIProvider::openAI))},
    {"Meta Muse transcript", [](auto body) { return ProviderReplies::transcript(APIProvider::meta, body); },
     failed(DraftingFailure::unreadableTranscript(APIProvider::meta))},
    {"OpenAI response", [](auto body) { return ProviderReplies::openAIResponse(body); }, failed(Kind::invalidResponse)},
    {"Groq chat", [](auto body) { return ProviderReplies::chatCompletion(APIProvider::groq, body); },
     failed(DraftingFailure::unreadableDraft(APIProvider::groq))},
    {"Anthropic message", [](auto body) { return ProviderReplies::anthropicMessage(body); },
     failed(DraftingFailure::unreadableDraft(APIProvider::anthropic))},
    {"Gemini draft", [](auto body) { return ProviderReplies::geminiContent(body, false); },
     failed(DraftingFailure::geminiUnreadable())},
    {"Gemini transcript", [](auto body) { return ProviderReplies::geminiContent(body, true); },
     failed(DraftingFailure::geminiUnreadable())},
    {"model list", listedIds, failed(Kind::invalidResponse)},
};

std::vector<std::pair<std::string, std::string>> hostileBodies() {
    // 8 MiB, or 8,388,608 characters, used for the unclosed brackets and for the long string.
    const std::size_t megabytes = 8 * 1024 * 1024;
    // Some bodies are broken JSON, while the closed nesting, the huge string and the huge number
    // follow its grammar but hold no object. The truncated and trailing cases begin with a
    // readable "text" member, so a reader that settled for the first part would return "hello" and
    // fail. The binary body gives its length, 16, because a plain literal would end at its leading
    // zero byte.
    return {
        {"empty", ""},
        {"binary", std::string("\0\xff\xfe{\x80\"text\":\"a\"}", 16)},
        {"invalid UTF-8 in a string", "{\"text\":\"\xc3\x28\",\"transcript\":\"\xff\"}"},
        {"truncated", R"({"text":"hello","choices":[{"message":{"content":"x")"},
        {"trailing garbage", R"({"text":"hello"} {"text":"again"})"},
        {"comment", "{/* */\"text\":\"hello\"}"},
        {"deep nesting", std::string(megabytes, '[')},
        {"deep nesting closed", std::string(200000, '[') + std::string(200000, ']')},
        {"huge string", "\"" + std::string(megabytes, 'a') + "\""},
        {"huge number", std::string(100000, '9')},
    };
}

TEST(ReplyReaders, AnswerHostileBodiesWithTheirUnreadableMessage) {
    for (const auto& [description, body] : hostileBodies()) {
        for (const Reader& reader : readers) {
            // The message gives the description and not the body, which may be megabytes long.
            EXPECT_EQ(outcomeOf([&] { return reader.read(body); }), reader.unreadable)
                << reader.name << " reading " << description;
        }
    }
}

// Members of the wrong type anywhere: never a crash, only one of the provider's own errors.
TEST(ReplyReaders, AnswerWrongMemberTypesWithTheirOwnErrors) {
    const char* bodies[] = {
        R"({"text":[],"transcript":{},"status":"completed","output":{},"choices":{},"stop_reason":"end_turn","content":7,"candidates":{},"data":{}})",
        R"({"status":"completed","output":[{"type":"message","role":"assistant","status":"completed","content":{"type":"output_text"}}]})",
        R"({"choices":[{"finish_reason":["stop"],"message":{"content":["x"],"refusal":7}}]})",
        R"({"promptFeedback":[],"candidates":[{"finishReason":"STOP","content":{"parts":{"text":"x"}}}]})",
        R"({"data":[{"id":"gpt-5","shutdown_date":{"year":2026}}]})",
        R"({"status":null,"stop_reason":null,"candidates":null,"data":null,"text":null})",
    };
    for (const char* body : bodies) {
        for (const Reader& reader : readers) {
            const Outcome outcome = outcomeOf([&] { return reader.read(body); });
            // Only the kind is checked, since the error may differ by reader and member. A stray
            // exception from the JSON library would arrive as Kind::other and fail here, as would
            // a returned text.
            EXPECT_TRUE(outcome.kind == Outcome::Kind::openAIError || outcome.kind == Outcome::Kind::draftingFailure)
                << reader.name << " reading " << body << ": " << outcome;
        }
    }
}

} // namespace
} // namespace talkwren::testing
