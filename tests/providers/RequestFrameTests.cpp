#include "ProviderTest.h"

#include <chrono>
#include <future>
#include <stop_token>

namespace talkwren::testing {
namespace {

using namespace std::chrono_literals;
using Kind = OpenAIError::Kind;

class RequestFrame : public ProviderTest {};

TEST(ProviderEndpoints, ShipsOnlyHTTPSOrigins) {
    const ProviderEndpoints endpoints = ProviderEndpoints::standard();
    // The list names the origins one by one, so an endpoint added to ProviderEndpoints goes
    // unchecked until it is added here too.
    for (const std::string* origin :
         {&endpoints.openAI, &endpoints.gemini, &endpoints.groq, &endpoints.meta, &endpoints.anthropic}) {
        EXPECT_TRUE(origin->starts_with("https://")) << *origin;
        EXPECT_EQ(origin->find('/', 8), std::string::npos) << *origin;
    }
}

TEST_F(RequestFrame, RefusesUnusableKeysBeforeSendingAnything) {
    // Apart from the empty key, each entry holds a control character or white space at the start,
    // inside or at the end, including the non-ASCII U+00A0, U+2028 and U+3000. None is trimmed
    // into a usable key: "sk-key\n" is refused although only its last character is wrong.
    const char* keys[] = {"",         "sk-key\n",    "sk key",      "\tsk-key",
                          "sk-key\r", "sk\u00a0key", "sk\u2028key", "sk\u3000key"};
    for (const char* key : keys) {
        for (APIProvider provider : APIProvider::allCases) {
            // To the user's own server an empty key means none, which it may not need.
            if (std::string_view(key).empty() && !provider.requiresKey()) continue;
            SCOPED_TRACE(std::string(provider.rawValue()) + " with key \"" + key + "\"");
            const Outcome outcome = outcomeOf([&] {
                return client().generate("Hello", std::nullopt, DraftingStyle::formal, "", provider, key,
                                         configuration(), {});
            });
            EXPECT_EQ(outcome, failed(Kind::missingKey));
        }
        // The empty key is not skipped here: a transcription at OpenAI has to refuse it like the
        // others.
        EXPECT_EQ(transcription("audio", APIProvider::openAI, key), failed(Kind::missingKey));
    }
    // Checked once after both loops, so a single request from any key and provider pair fails the
    // test.
    EXPECT_TRUE(standIn.requests().empty());
}

// Both the model and the key are empty, so either could be reported. Getting the configuration
// failure shows which check runs first; swapping the two would give missingKey instead.
TEST_F(RequestFrame, ValidatesTheConfigurationBeforeTheKey) {
    OpenAIConfiguration invalid = configuration();
    invalid.transcriptionModel = "";
    for (APIProvider provider : {APIProvider::openAI, APIProvider::groq, APIProvider::meta}) {
        EXPECT_EQ(outcomeOf([&] { return client().transcribe("audio", provider, "", invalid, {}); }),
                  failed(Kind::configuration));
    }
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(RequestFrame, SendsOrganizationAndProjectToOpenAIOnly) {
    // One reply serves both passes of the loop, because OpenAI and Groq both answer with a "text"
    // member. Meta's transcript is read from "transcript", so the reply is replaced before its
    // call.
    standIn.reply(200, R"({"text":"hello"})");
    for (APIProvider provider : {APIProvider::openAI, APIProvider::groq}) {
        ASSERT_EQ(transcription("audio", provider, "sk-Secret_1"), returned("hello"));
    }
    standIn.reply(200, R"({"transcript":"hello"})");
    ASSERT_EQ(transcription("wave", APIProvider::meta, "sk-Secret_1"), returned("hello"));

    const std::vector<RecordedRequest> requests = standIn.requests();
    // Stops the test before the indexes below could run past the end. The order is that of the
    // calls: 0 is OpenAI, 1 is Groq, 2 is Meta.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].headers.at("OpenAI-Organization"), "org-Talkwren_1");
    EXPECT_EQ(requests[0].headers.at("OpenAI-Project"), "proj_abc-2");
    for (const RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.headers.at("Authorization"), "Bearer sk-Secret_1");
        // The target is the path with its query. The key belongs in the Authorization header alone
        // and must not show up in the address as well.
        EXPECT_EQ(request.target.find("sk-Secret_1"), std::string::npos);
    }
    for (const RecordedRequest& request : {requests[1], requests[2]}) {
        EXPECT_FALSE(request.headers.contains("OpenAI-Organization"));
        EXPECT_FALSE(request.headers.contains("OpenAI-Project"));
    }
}

// An empty setting must leave its header out altogether; a header sent with an empty value would
// still be found by contains and fail the test.
TEST_F(RequestFrame, OmitsEmptyOrganizationAndProject) {
    standIn.reply(200, R"({"text":"hello"})");
    OpenAIConfiguration plain = configuration();
    plain.organization.clear();
    plain.project.clear();
    ASSERT_EQ(outcomeOf([&] { return client().transcribe("audio", APIProvider::openAI, "sk", plain, {}); }),
              returned("hello"));
    const RecordedRequest request = standIn.onlyRequest();
    EXPECT_FALSE(request.headers.contains("OpenAI-Organization"));
    EXPECT_FALSE(request.headers.contains("OpenAI-Project"));
}

// One failure status from one provider and the outcome a draft must end in. The outcome differs by
// provider: OpenAI has OpenAIError::http, Gemini has geminiRequestFailed, and the others share
// requestFailed, which also carries the provider.
struct StatusCase {
    APIProvider provider;
    int status;
    Outcome expected;
};

// WithParamInterface adds only GetParam. TestWithParam would bring in a second ::testing::Test
// base beside the one the fixture already has.
class StatusJudgement : public RequestFrame, public ::testing::WithParamInterface<StatusCase> {};

// The body of a failure reply is never read: a readable draft in it changes nothing.
TEST_P(StatusJudgement, TurnsEveryNon2xxStatusIntoTheProvidersFailure) {
    const StatusCase& c = GetParam();
    standIn.reply({c.status,
                   R"({"output":[],"choices":[],"content":[],"candidates":[]})",
                   {{"Location", standIn.origin() + "/followed"}},
                   false});
    EXPECT_EQ(draft(c.provider), c.expected);
    const std::vector<RecordedRequest> requests = standIn.requests();
    ASSERT_EQ(requests.size(), 1u) << "a redirect was followed";
    EXPECT_NE(requests.front().target, "/followed");
}

// The statuses cover redirects (301, 302, 307), 304, which is a 3xx with nothing to follow, and
// client and server errors. A new provider needs rows of its own, since the rows are not derived
// from allCases.
INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusJudgement,
    ::testing::Values(
        StatusCase{APIProvider::openAI, 302, failed(OpenAIError::http(302))},
        StatusCase{APIProvider::openAI, 401, failed(OpenAIError::http(401))},
        StatusCase{APIProvider::openAI, 403, failed(OpenAIError::http(403))},
        StatusCase{APIProvider::openAI, 404, failed(OpenAIError::http(404))},
        StatusCase{APIProvider::openAI, 429, failed(OpenAIError::http(429))},
        StatusCase{APIProvider::openAI, 500, failed(OpenAIError::http(500))},
        StatusCase{APIProvider::openAI, 304, failed(OpenAIError::http(304))},
        StatusCase{APIProvider::groq, 302, failed(DraftingFailure::requestFailed(APIProvider::groq, 302))},
        StatusCase{APIProvider::groq, 429, failed(DraftingFailure::requestFailed(APIProvider::groq, 429))},
        StatusCase{APIProvider::meta, 401, failed(DraftingFailure::requestFailed(APIProvider::meta, 401))},
        StatusCase{APIProvider::meta, 503, failed(DraftingFailure::requestFailed(APIProvider::meta, 503))},
        StatusCase{APIProvider::anthropic, 401, failed(DraftingFailure::requestFailed(APIProvider::anthropic, 401))},
        StatusCase{APIProvider::anthropic, 307, failed(DraftingFailure::requestFailed(APIProvider::anthropic, 307))},
        StatusCase{APIProvider::gemini, 403, failed(DraftingFailure::geminiRequestFailed(403))},
        StatusCase{APIProvider::gemini, 301, failed(DraftingFailure::geminiRequestFailed(301))},
        StatusCase{APIProvider::gemini, 500, failed(DraftingFailure::geminiRequestFailed(500))}),
    [](const ::testing::TestParamInfo<StatusCase>& testCase) {
        // Google Test accepts only letters, digits and underscores in these names, and a raw value
        // such as "Meta Muse" holds a space. Names must also be unique, so a provider can have
        // each status only once in the list above.
        return alphanumeric(testCase.param.provider.rawValue()) + std::to_string(testCase.param.status);
    });

// Whole sentences are compared, so the provider's name, the number and the advice are all fixed:
// the 302 asks for a retry, the 401 points to the key, the model access and the quota.
TEST_F(RequestFrame, DescribesFailuresAsUsersReadThem) {
    EXPECT_EQ(OpenAIError::http(302).errorDescription(),
              "OpenAI request failed (HTTP 302). Retry when service is available.");
    EXPECT_EQ(DraftingFailure::requestFailed(APIProvider::anthropic, 401).message(),
              "Anthropic request failed (HTTP 401). Check your API key, model access, and quota.");
}

// 203 stands for the successes other than 200: a client that compared the status with 200 alone
// would fail here.
TEST_F(RequestFrame, AcceptsEvery2xxStatus) {
    standIn.reply(203, R"({"text":"hello"})");
    EXPECT_EQ(transcription("audio", APIProvider::openAI), returned("hello"));
}

TEST_F(RequestFrame, EndsAStalledReplyAsANetworkFailure) {
    standIn.reply({200, R"({"text":"late"})", {}, true});
    // Each pass cuts one limit to 500 ms and leaves the other far too long to matter: first the
    // idle time-out, then the limit on the whole transfer. Both must end in the same kind of
    // failure.
    for (const TransferLimits limits : {TransferLimits{500ms, 180s}, TransferLimits{60s, 500ms}}) {
        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = outcomeOf(
            [&] { return client(limits).transcribe("audio", APIProvider::openAI, "sk", configuration(), {}); });
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(outcome, failed(Kind::network));
        // The lower bound shows that the limit ended the call and not some earlier error; the
        // upper one leaves room for a slow machine yet stays far below the 60 s and 180 s of the
        // other limits.
        EXPECT_GE(elapsed, 500ms);
        EXPECT_LT(elapsed, 5s);
    }
}

TEST_F(RequestFrame, ReportsARefusedConnectionAsANetworkFailure) {
    std::string origin;
    {
        ProviderStandIn closed;
        origin = closed.origin();
    }
    const OpenAIClient unreachable(ProviderSession{ProviderEndpoints::allAt(origin), HttpTransport()});
    OpenAIConfiguration config = configuration();
    // The configuration names a server of its own beside the endpoints. It has to point at the
    // closed port too, since the loop runs over every provider.
    config.server = origin + "/v1";
    for (APIProvider provider : APIProvider::allCases) {
        SCOPED_TRACE(provider.rawValue());
        EXPECT_EQ(outcomeOf([&] {
                      return unreachable.generate("Hello", std::nullopt, DraftingStyle::casual, "", provider, "sk",
                                                  config, {});
                  }),
                  failed(Kind::network));
    }
}

TEST_F(RequestFrame, SendsNothingOnceCancelled) {
    std::stop_source stop;
    // The stop is requested before the first call, so each token below is already stopped when the
    // client receives it. One source serves all the calls because a stop cannot be taken back.
    stop.request_stop();
    for (APIProvider provider : APIProvider::allCases) {
        EXPECT_EQ(outcomeOf([&] {
                      return client().generate("Hello", std::nullopt, DraftingStyle::casual, "", provider, "sk",
                                               configuration(), stop.get_token());
                  }),
                  cancelled());
    }
    EXPECT_EQ(outcomeOf([&] {
                  return client().transcribe("audio", APIProvider::meta, "sk", configuration(), stop.get_token());
              }),
              cancelled());
    EXPECT_EQ(outcomeOf([&] {
                  client().promptModels("sk", configuration(), stop.get_token());
                  // The string only gives this callable the same result type as the others. A call
                  // that was not cancelled would reach it and count as returned, which fails the
                  // comparison.
                  return std::string();
              }),
              cancelled());
    EXPECT_TRUE(standIn.requests().empty());
}

TEST_F(RequestFrame, CancellingInFlightEndsAsCancellationNotNetwork) {
    standIn.reply({200, R"({"text":"late"})", {}, true});
    for (APIProvider provider : {APIProvider::openAI, APIProvider::gemini}) {
        SCOPED_TRACE(provider.rawValue());
        std::stop_source stop;
        // The task uses the client and the stop source by reference. Both are declared before the
        // future, so the future is destroyed first, and its destructor waits for a task started by
        // std::async to end.
        const OpenAIClient inFlight = client();
        auto pending = std::async(std::launch::async, [&] {
            return outcomeOf(
                [&] { return inFlight.transcribe("audio", provider, "sk", configuration(), stop.get_token()); });
        });
        // Waiting until the request has arrived makes sure the stop hits a transfer in flight and
        // not a call that has yet to send. The record is not cleared between passes, so OpenAI
        // waits for 1 request and Gemini for 2.
        ASSERT_TRUE(standIn.waitForRequests(provider == APIProvider::openAI ? 1 : 2, 5s));
        const auto start = std::chrono::steady_clock::now();
        stop.request_stop();
        // get would block without a bound, so a call that ignores the stop is caught here after 5
        // s.
        ASSERT_EQ(pending.wait_for(5s), std::future_status::ready);
        EXPECT_EQ(pending.get(), cancelled());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
}

} // namespace
} // namespace talkwren::testing
