// The user's own OpenAI-compatible server: OpenAI's forms under the base the user typed, a key only
// when one is saved, and failures that name the server.
#include "ProviderTest.h"

namespace talkwren::testing {
namespace {

using Kind = OpenAIError::Kind;
using nlohmann::json;

// The length is given because the text starts with a NUL, where a plain C string would end. The
// bytes also hold "\r\n--", which is how a boundary line begins, to show that the upload carries
// them unchanged.
const std::string audio = std::string("\0m4a\r\n--", 8);
// The spaces around the content are there to be trimmed: the tests expect "Draft".
const char* const chatReply = R"({"choices":[{"finish_reason":"stop","message":{"content":" Draft "}}]})";

// Calls the client as the local server provider and turns each result into an Outcome. The helpers
// use base() unless a test passes another address.
class LocalServer : public ProviderTest {
protected:
    // A path prefix, as a proxy in front of the server would add.
    std::string base() const { return standIn.origin() + "/llm/v1"; }
    std::string name() const { return "Local server " + standIn.origin().substr(std::string("http://").size()); }

    // The organization and project are filled in on purpose, so that a header made from them would
    // break the exact header comparisons below.
    OpenAIConfiguration server(std::string url = {}) const {
        return {"whisper-large", "llama-3.1-8b", "org-ignored", "proj-ignored", url.empty() ? base() : url};
    }

    Outcome transcribed(std::string_view key, const OpenAIConfiguration& config) const {
        return outcomeOf([&] { return client().transcribe(audio, APIProvider::localServer, key, config, {}); });
    }
    // The text has a space at each end, so the tests can tell whether it was trimmed on its way
    // out.
    Outcome drafted(DraftingStyle style, std::string_view key = "", std::string url = {}) const {
        return outcomeOf([&] {
            return client().generate(" Write the summary ", std::nullopt, style, "Be brief.", APIProvider::localServer,
                                     key, server(std::move(url)), {});
        });
    }
    Outcome listed(std::string_view key = "") const {
        return outcomeOf([&] {
            // Joining the ids, each with a space after it, lets one comparison check the choice,
            // the order and the repeats.
            std::string joined;
            for (const std::string& id : client().serverModels(key, server(), {})) joined += id + " ";
            return joined;
        });
    }
};

TEST_F(LocalServer, TranscribesWithOpenAIsFormUnderTheBaseAndAKeyOnlyWhenThereIsOne) {
    // Each key stands beside the only header it may add; an empty key adds none.
    const std::pair<std::string_view, HeaderMap> cases[] = {{"", {}},
                                                            {"local-key_1", {{"Authorization", "Bearer local-key_1"}}}};
    for (const auto& [key, authorization] : cases) {
        SCOPED_TRACE(key);
        standIn.reply(200, R"({"text":" hello world\n"})");
        EXPECT_EQ(transcribed(key, server()), returned("hello world"));
        const RecordedRequest request = standIn.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/llm/v1/audio/transcriptions");
        // The boundary is the client's choice, so the expected header and body are built from the
        // one it sent.
        const std::string contentType = request.headers.at("Content-Type");
        HeaderMap expected = authorization;
        expected.emplace("Content-Type", contentType);
        // The whole map is compared, so one header too many fails as surely as a missing one.
        EXPECT_EQ(request.headers, expected) << "no organization, project or empty Authorization";
        const std::string boundary = boundaryOf(contentType);
        // The form is compared byte for byte: the model comes first, the file second, and the last
        // boundary ends with two more hyphens.
        EXPECT_EQ(request.body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"model\"\r\n\r\n" +
                                    "whisper-large\r\n--" + boundary +
                                    "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"recording.m4a\"\r\n"
                                    "Content-Type: audio/mp4\r\n\r\n" +
                                    audio + "\r\n--" + boundary + "--\r\n");
    }
}

TEST_F(LocalServer, DraftsInEveryStyleWithTheChatFormAndTheOlderOutputLimit) {
    for (const DraftingStyle style : DraftingStyle::allCases) {
        SCOPED_TRACE(style.rawValue());
        standIn.reply(200, chatReply);
        // Requests pile up over the loop, so the verbatim style is checked against the count
        // before its call, not against zero.
        const std::size_t before = standIn.requests().size();
        if (style == DraftingStyle::verbatim) {
            // Verbatim hands the text back with its outer spaces, while the drafts of the other
            // styles come back trimmed.
            EXPECT_EQ(drafted(style), returned(" Write the summary "));
            EXPECT_EQ(standIn.requests().size(), before) << "verbatim asks no one";
            continue;
        }
        EXPECT_EQ(drafted(style), returned("Draft"));
        const RecordedRequest request = standIn.requests().back();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/llm/v1/chat/completions");
        EXPECT_EQ(request.headers, (HeaderMap{{"Content-Type", "application/json"}}));
        // The style's instructions travel as the system message and the user's text, spaces kept,
        // as the user message. The limit goes by the name max_tokens.
        const json expected = {
            {"model", "llama-3.1-8b"},
            {"messages", json::array({{{"role", "system"}, {"content", style.instructions("Be brief.")}},
                                      {{"role", "user"}, {"content", " Write the summary "}}})},
            {"max_tokens", 4096},
        };
        EXPECT_EQ(compactJson(request.body), expected);
    }
}

TEST_F(LocalServer, ListsEveryModelOfTheServerOnceInItsOrder) {
    // The second "whisper-large" is dropped and the first keeps its place. A speech model stays in
    // the list, since nothing is filtered by family here.
    standIn.reply(200, R"({"object":"list","data":[{"id":"whisper-large","owned_by":"me"},{"id":"llama-3.1-8b"},)"
                       R"({"id":"whisper-large"},{"id":"qwen2.5:7b"}]})");
    EXPECT_EQ(listed(), returned("whisper-large llama-3.1-8b qwen2.5:7b "));
    // This has to come before the second listing, after which there are two requests.
    const RecordedRequest request = standIn.onlyRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/llm/v1/models");
    EXPECT_EQ(request.body, "");
    EXPECT_TRUE(request.headers.empty());

    // The reply set above still stands, so only the key differs in this call.
    EXPECT_EQ(listed("local-key"), returned("whisper-large llama-3.1-8b qwen2.5:7b "));
    EXPECT_EQ(standIn.requests().back().headers, (HeaderMap{{"Authorization", "Bearer local-key"}}));
}

TEST_F(LocalServer, RefusesAPublicAddressOverPlainHttpAndAKeyWithSpacesBeforeSendingAnything) {
    // The address is well formed, but plain HTTP is refused for a public host even when there is
    // no key to expose.
    EXPECT_EQ(drafted(DraftingStyle::formal, "", "http://203.0.113.7:8080/v1"),
              failed(DraftingFailure::serverNeedsHttps()));
    // Without a scheme in front, the address is invalid before the question of HTTPS arises.
    EXPECT_EQ(drafted(DraftingStyle::formal, "", "localhost:8080"), failed(DraftingFailure::invalidServerAddress()));
    EXPECT_EQ(drafted(DraftingStyle::formal, "local key"), failed(Kind::missingKey));
    // A bare host name is not taken for a local address either, and transcription applies the same
    // rule as drafting.
    EXPECT_EQ(transcribed("", server("http://my-gpu-box:8000/v1")), failed(DraftingFailure::serverNeedsHttps()));
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(LocalServer, NamesTheServerWhenItFailsOrAnswersInAnotherShape) {
    std::string closed;
    {
        ProviderStandIn gone;
        closed = gone.origin() + "/v1";
    }
    EXPECT_EQ(drafted(DraftingStyle::formal, "", closed), failed(Kind::network));

    // An unknown model, and a redirect, which is never followed.
    for (const int status : {404, 302}) {
        SCOPED_TRACE(status);
        standIn.reply(CannedReply{status, R"({"error":"model not found"})", {{"Location", base() + "/elsewhere"}}});
        const std::size_t before = standIn.requests().size();
        // The same failure is expected from transcribing, drafting and listing: the server's name
        // and the status, without the error text of the body.
        const DraftingFailure failure = DraftingFailure::requestFailed(name(), status);
        EXPECT_EQ(failure.message(), name() + " request failed (HTTP " + std::to_string(status) +
                                         "). Check your API key, model access, and quota.");
        EXPECT_EQ(transcribed("", server()), failed(failure));
        EXPECT_EQ(drafted(DraftingStyle::formal), failed(failure));
        EXPECT_EQ(listed(), failed(failure));
        // Three calls make three requests, so nothing was retried or redirected.
        EXPECT_EQ(standIn.requests().size(), before + 3);
    }

    // Answers in another server's own shape rather than OpenAI's.
    standIn.reply(200, R"({"model":"llama","response":"Draft","done":true})");
    // The body is valid JSON with status 200 but has none of the fields looked for, and each kind
    // of call reports that with its own failure.
    EXPECT_EQ(transcribed("", server()), failed(DraftingFailure::unreadableTranscript(name())));
    EXPECT_EQ(drafted(DraftingStyle::formal), failed(DraftingFailure::unreadableDraft(name())));
    EXPECT_EQ(listed(), failed(DraftingFailure::unreadableModelList(name())));
    EXPECT_EQ(DraftingFailure::unreadableModelList(name()).message(), name() + " returned an unreadable model list.");
}

} // namespace
} // namespace talkwren::testing
