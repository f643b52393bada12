#include "ProviderTest.h"

#include "core/GeminiClient.h"

namespace talkwren::testing {
namespace {

using Kind = OpenAIError::Kind;

class Gemini : public ProviderTest {
protected:
    // The default key is non-empty so that a test about models or replies gets past the key check.
    Outcome generated(std::string_view model, bool transcription, std::string_view key = "AIza-key") const {
        const ProviderSession session{standIn.endpoints(), HttpTransport()};
        return outcomeOf([&] {
            // The transcription flag changes how the reply's text is read: as it stands for a
            // draft, as JSON with a "text" field for a transcript.
            GeminiClient::Request request{"Instructions", {{{"text", "Hello"}}}, model, key, transcription};
            return GeminiClient::generate(std::move(request), session, {});
        });
    }
};

TEST_F(Gemini, RefusesModelIdsThatWouldChangeTheURLBeforeSending) {
    // The id is placed between "/v1beta/models/" and ":generateContent", so a slash would add a
    // path segment, a colon would start the method early, and ? or # would end the path.
    for (const char* model : {"models/gemini-3.5-flash-lite", "gemini:flash", "gemini flash", "", ".gemini", "gemini/",
                              "gemini?key=1", "gemini#x", "..", "gemini\n"}) {
        EXPECT_EQ(generated(model, false), failed(DraftingFailure::geminiModelInvalid())) << model;
    }
    // Both arguments are bad here, so the kind of failure shows which check ran.
    EXPECT_EQ(generated("models/x", false, ""), failed(Kind::missingKey)) << "the key is checked first";
    EXPECT_TRUE(standIn.requests().empty());

    standIn.reply(200, R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"Draft"}]}}]})");
    // An id may begin with an underscore or a hyphen, but not with a dot as ".gemini" above does;
    // a dot inside it is accepted.
    for (const char* model : {"gemini-3.5-flash-lite", "_x", "-x", "G.1_a-b"}) {
        EXPECT_EQ(generated(model, false), returned("Draft")) << model;
    }
    // The refused ids left no request behind, so the front one belongs to the first model of the
    // loop above.
    EXPECT_EQ(standIn.requests().front().target, "/v1beta/models/gemini-3.5-flash-lite:generateContent");
}

// One reply and the outcome it must give. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits.
struct ReplyCase {
    const char* name;
    bool transcription;
    const char* body;
    Outcome expected;
};

class GeminiReply : public Gemini, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(GeminiReply, IsJudgedByFeedbackFinishReasonAndParts) {
    const ReplyCase& c = GetParam();
    standIn.reply(200, c.body);
    EXPECT_EQ(generated("gemini-3.5-flash-lite", c.transcription), c.expected);
}

// A finished reply with no usable text, or a body of the wrong shape, is unreadable; a reply whose
// finishReason is absent or not STOP is unfinished, even when it carries text.
const Outcome unreadable = failed(DraftingFailure::geminiUnreadable());
const Outcome unfinished = failed(DraftingFailure::geminiUnfinished());

// Parts are joined with a newline and the whole is trimmed: " One" and "Two\n" give "One\nTwo".
// Parts marked as thought, or whose text is absent or not a string, are passed over. A blockReason
// counts by its presence, so even null makes a refusal. A transcript is JSON inside the text: an
// empty string there means no speech, null means unreadable.
INSTANTIATE_TEST_SUITE_P(
    Replies, GeminiReply,
    ::testing::Values(
        ReplyCase{"TwoParts", false,
                  R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":" One"},{"text":"Two\n"}]}}]})",
                  returned("One\nTwo")},
        ReplyCase{"ThoughtLeftOut", false, R"({"candidates":[{"finishReason":"STOP","content":{"parts":[
            {"text":"Thinking","thought":true},{"text":"Answer","thought":false}]}}]})",
                  returned("Answer")},
        ReplyCase{
            "OnlyThought", false,
            R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"Thinking","thought":true}]}}]})",
            unreadable},
        ReplyCase{"PartsWithoutText", false, R"({"candidates":[{"finishReason":"STOP","content":{"parts":[
            {"inlineData":{}},{"text":7},{"text":"Kept"}]}}]})",
                  returned("Kept")},
        ReplyCase{"MaxTokens", false,
                  R"({"candidates":[{"finishReason":"MAX_TOKENS","content":{"parts":[{"text":"Partial"}]}}]})",
                  unfinished},
        ReplyCase{"NoFinishReason", false, R"({"candidates":[{"content":{"parts":[{"text":"Partial"}]}}]})",
                  unfinished},
        ReplyCase{"Blocked", false, R"({"promptFeedback":{"blockReason":null},
            "candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"Draft"}]}}]})",
                  failed(Kind::refusal)},
        ReplyCase{"FeedbackWithoutBlock", false, R"({"promptFeedback":{"safetyRatings":[]},
            "candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"Draft"}]}}]})",
                  returned("Draft")},
        ReplyCase{"NoCandidates", false, R"({"candidates":[]})", unreadable},
        ReplyCase{"CandidateNotObject", false, R"({"candidates":["STOP"]})", unreadable},
        ReplyCase{"ContentMissing", false, R"({"candidates":[{"finishReason":"STOP"}]})", unreadable},
        ReplyCase{"PartsNotObjects", false, R"({"candidates":[{"finishReason":"STOP","content":{"parts":["Draft"]}}]})",
                  unreadable},
        ReplyCase{"NotAnObject", false, R"([{"candidates":[]}])", unreadable},
        ReplyCase{"Transcript", true, R"({"candidates":[{"finishReason":"STOP","content":{"parts":[
            {"text":"{\"text\":\" hello there \",\"language\":\"en\"}"}]}}]})",
                  returned("hello there")},
        ReplyCase{"EmptyTranscript", true,
                  R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"{\"text\":\"\"}"}]}}]})",
                  failed(Kind::noSpeech)},
        ReplyCase{"PlainWordsTranscript", true,
                  R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"hello there"}]}}]})",
                  unreadable},
        ReplyCase{"TranscriptNotString", true,
                  R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"{\"text\":null}"}]}}]})",
                  unreadable}),
    [](const ::testing::TestParamInfo<ReplyCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace talkwren::testing
