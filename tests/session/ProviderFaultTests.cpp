// Provider faults end to end: the whole controller on the fake platform against the loopback
// stand-in. For each fault the user reads the provider's own message, the recording stays for a
// retry, a transcript that arrived stays as a saved draft, and no log line holds the key or content.
#include "QtSessionTest.h"
#include "SessionHarness.h"

#include "core/ProviderErrors.h"

#include <QThreadPool>

#include <chrono>
#include <filesystem>
#include <functional>

namespace talkwren::testing {
namespace {

using namespace std::chrono_literals;
using Kind = OpenAIError::Kind;

// The request that meets the fault or the cancel. It decides which replies are queued first and
// what must be left over afterwards.
enum class Step { transcription, drafting };

// A run that ends while drafting keeps its transcript, stored, as a draft to retry; one that ends
// before it has none to keep.
void expectTranscriptKeptForRetry(const DiagnosticApp& app, const Defaults& defaults, Step step) {
    if (step == Step::transcription) {
        EXPECT_TRUE(app.drafts().items().empty());
        return;
    }
    // Stops this helper before items()[0] is read from an empty list. It returns from the helper
    // alone; the calling test goes on with its remaining checks.
    ASSERT_EQ(app.drafts().items().size(), 1u) << "the transcript stays for a retry";
    EXPECT_TRUE(app.drafts().items()[0].isTranscriptOnly());
    EXPECT_EQ(app.drafts().items()[0].transcript, spokenWords);
    // The stored list must equal the one in memory, so that the transcript also outlasts a
    // restart.
    EXPECT_EQ(defaults.read(stored::drafts), app.drafts().encode());
}

// One row of the fault table: the provider, the request that goes wrong, the reply that spoils it
// and the exact status the user must read.
struct FaultCase {
    const char* name;
    APIProvider provider;
    Step step;
    // Given to the request named by step. A Location header holds a path only; the test puts the
    // other host in front of it.
    CannedReply reply;
    std::string message;
};

// Lets GoogleTest print the case name when a case fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& stream, const FaultCase& fault) { return stream << fault.name; }

// The expected messages are built from the status code and the provider, not from this body, so a
// view that showed the provider's text would fail the case.
CannedReply status(int code) { return {code, R"({"error":{"message":"from the provider"}})", {}, false}; }
// A reply that succeeds as a transfer, so the fault is left for the code that reads the body.
CannedReply body(std::string text) { return {200, std::move(text), {}, false}; }

// Resets, trickling replies and silent servers all end in this one message, whichever provider or
// step they hit.
const std::string networkFailure = OpenAIError(Kind::network).errorDescription();
// The user's own server as its messages name it; the stand-in's port is filled in by the test.
const std::string localServer = "Local server {server}";

class ProviderFault : public SessionTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // The limits are set in the constructor so that they are in place before the test launches the
    // controller. The limit on the reply size keeps its default.
    ProviderFault() {
        // Short enough that a stalled or trickling provider ends within the test.
        transferLimits = {400ms, 5s, 1024, TransferLimits{}.largestReply};
    }

    // The other host a redirect points to; it must never hear from Talkwren.
    ProviderStandIn elsewhere;
};

// Queues the replies, makes one recording of a second, and then checks that the failed run shows
// its message, pastes nothing and keeps what can be retried.
TEST_P(ProviderFault, ShowsTheProvidersMessageAndKeepsWhatArrived) {
    const FaultCase& fault = GetParam();
    // Set for every case, though it matters to the one provider whose speech is recognized on the
    // device.
    platform.speechRecognizer->result = {SpeechRecognition::Outcome::recognized, spokenWords};
    launchArmed(fault.provider);
    const bool transcribedHere = fault.provider != APIProvider::anthropic;
    if (fault.step == Step::drafting && transcribedHere)
        standIn.enqueue(200, transcriptionReply(fault.provider, spokenWords));
    // A copy, because the parameter is const and the Location header may have to change.
    CannedReply reply = fault.reply;
    // The other host's origin is known only while the test runs, so the table holds just the path,
    // and the two are joined here.
    if (const auto location = reply.headers.find("Location"); location != reply.headers.end())
        location->second = elsewhere.origin() + location->second;
    // Queued after the good transcription, so that it meets the drafting request when that is the
    // faulted step.
    standIn.enqueue(reply);

    press();
    // The file exists only once the recording has begun, and the tone must be in it before
    // release() hands the recording on.
    if (fault.provider == APIProvider::meta) writeTone(recordedFile());
    advance(1.0);
    release();
    advance(1.0);

    std::string message = fault.message;
    if (const std::size_t server = message.find("{server}"); server != std::string::npos)
        message.replace(server, 8, standIn.origin().substr(std::string_view("http://").size()));
    EXPECT_EQ(view->status(), message);
    EXPECT_FALSE(app->isProcessing());
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
    // Must stop the test on failure, because the next line dereferences the path.
    ASSERT_TRUE(app->audioPath().has_value()) << "the recording stays for a retry";
    EXPECT_TRUE(std::filesystem::exists(*app->audioPath()));
    expectTranscriptKeptForRetry(*app, *defaults, fault.step);
    // Checked for every case, though the redirect is the one that could send the recording there.
    EXPECT_TRUE(elsewhere.requests().empty());
    expectPrivateLog();
}

// In the canned replies the fourth value is true for a server that stays silent, the fifth is the
// pause of a trickling reply, and a true in the sixth goes with a reset. The reset and trickling
// replies carry a complete, valid body, so their cases fail through the transfer and not through
// the content. The redirect is reported as a plain status 302. Each name becomes part of a test
// name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EveryFault, ProviderFault,
    ::testing::Values(
        FaultCase{"OpenAIKeyRejected", APIProvider::openAI, Step::transcription, status(401),
                  OpenAIError::http(401).errorDescription()},
        FaultCase{"OpenAINoAccess", APIProvider::openAI, Step::drafting, status(403),
                  OpenAIError::http(403).errorDescription()},
        FaultCase{"OpenAIModelMissing", APIProvider::openAI, Step::drafting, status(404),
                  OpenAIError::http(404).errorDescription()},
        FaultCase{"OpenAIRateLimited", APIProvider::openAI, Step::transcription, status(429),
                  OpenAIError::http(429).errorDescription()},
        FaultCase{"OpenAIUnavailable", APIProvider::openAI, Step::drafting, status(503),
                  OpenAIError::http(503).errorDescription()},
        FaultCase{"GroqRateLimited", APIProvider::groq, Step::transcription, status(429),
                  DraftingFailure::requestFailed(APIProvider::groq, 429).message()},
        FaultCase{"MetaUnavailable", APIProvider::meta, Step::drafting, status(500),
                  DraftingFailure::requestFailed(APIProvider::meta, 500).message()},
        FaultCase{"AnthropicKeyRejected", APIProvider::anthropic, Step::drafting, status(401),
                  DraftingFailure::requestFailed(APIProvider::anthropic, 401).message()},
        FaultCase{"GeminiForbidden", APIProvider::gemini, Step::transcription, status(403),
                  DraftingFailure::geminiRequestFailed(403).message()},
        FaultCase{"RedirectNotFollowed", APIProvider::openAI, Step::transcription,
                  CannedReply{302, "", {{"Location", "/v1/audio/transcriptions"}}, false},
                  OpenAIError::http(302).errorDescription()},
        FaultCase{"ResetInTheMiddleOfTheTranscript", APIProvider::openAI, Step::transcription,
                  CannedReply{200, R"({"text":")" + spokenWords + R"("})", {}, false, 0ms, true}, networkFailure},
        FaultCase{"ResetInTheMiddleOfTheDraft", APIProvider::groq, Step::drafting,
                  CannedReply{200, draftReply(APIProvider::groq, draftedText), {}, false, 0ms, true}, networkFailure},
        FaultCase{"TruncatedTranscript", APIProvider::openAI, Step::transcription, body(R"({"text":"please summ)"),
                  DraftingFailure::unreadableTranscript(APIProvider::openAI).message()},
        FaultCase{"DraftThatIsNotJson", APIProvider::openAI, Step::drafting, body("<html>Bad gateway</html>"),
                  OpenAIError(Kind::invalidResponse).errorDescription()},
        FaultCase{"AnthropicDraftThatIsNotJson", APIProvider::anthropic, Step::drafting, body("upstream error"),
                  DraftingFailure::unreadableDraft(APIProvider::anthropic).message()},
        FaultCase{"GeminiDraftTruncated", APIProvider::gemini, Step::drafting, body(R"({"candidates":[{"fin)"),
                  DraftingFailure::geminiUnreadable().message()},
        FaultCase{"TranscriptTricklingBelowTheIdleRate", APIProvider::openAI, Step::transcription,
                  CannedReply{200, R"({"text":")" + spokenWords + R"("})", {}, false, 20ms}, networkFailure},
        FaultCase{"DraftTricklingBelowTheIdleRate", APIProvider::openAI, Step::drafting,
                  CannedReply{200, draftReply(APIProvider::openAI, draftedText), {}, false, 20ms}, networkFailure},
        FaultCase{"FirstByteOfTheTranscriptTooLate", APIProvider::openAI, Step::transcription,
                  CannedReply{200, "{}", {}, true}, networkFailure},
        FaultCase{"FirstByteOfTheDraftTooLate", APIProvider::gemini, Step::drafting, CannedReply{200, "{}", {}, true},
                  networkFailure},
        FaultCase{"LocalServerSilent", APIProvider::localServer, Step::transcription, CannedReply{200, "{}", {}, true},
                  networkFailure},
        FaultCase{"LocalServerModelMissing", APIProvider::localServer, Step::drafting, status(404),
                  DraftingFailure::requestFailed(localServer, 404).message()},
        FaultCase{"LocalServerTranscriptInItsOwnShape", APIProvider::localServer, Step::transcription,
                  body(R"({"transcription":"please summarise"})"),
                  DraftingFailure::unreadableTranscript(localServer).message()},
        FaultCase{"LocalServerDraftInItsOwnShape", APIProvider::localServer, Step::drafting,
                  body(R"({"model":"llama","response":"Summarise","done":true})"),
                  DraftingFailure::unreadableDraft(localServer).message()}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A cancel while a request is under way: the controller is reset at once and says why, the
// transfer ends without waiting out the idle time-out (a minute), and what arrived before stays.
struct CancelCase {
    const char* name;
    Step step;
    CannedReply reply;
    // Size in bytes that the recording is given before it is sent. The same size must be found
    // again after the cancel.
    std::uintmax_t recordingSize;
    // True once the stand-in is in the middle of the faulted exchange.
    std::function<bool(const ProviderStandIn&)> underWay;
};

std::ostream& operator<<(std::ostream& stream, const CancelCase& cancel) { return stream << cancel.name; }

// Larger than the loopback's socket buffers take, so the upload cannot finish while the stand-in reads none of it.
constexpr std::uintmax_t largeRecording = 12 * 1024 * 1024;
// Small enough for the upload to finish, so the cancel lands in the reply to the drafting request.
constexpr std::uintmax_t shortRecording = 16 * 1024;

// Transfers run on Qt's thread pool while the test goes on, which is what lets a cancel arrive in
// the middle of one.
class CancelUnderWay : public QtSessionTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelUnderWay, EndsTheTransferAndKeepsWhatArrived) {
    const CancelCase& cancel = GetParam();
    useProvider(APIProvider::openAI);
    launchOnQt();
    // Arming finishes some time after the launch, and a press before that would start no
    // recording.
    ASSERT_TRUE(waitFor([this] { return app->isMonitorEnabled(); })) << view->status();
    // A cancel while drafting needs a transcript that has already arrived, so this reply has to
    // come first in the queue.
    if (cancel.step == Step::drafting) standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
    standIn.enqueue(cancel.reply);

    press();
    // Done between press and release: the file exists by now and has not been sent yet. Growing it
    // fills the added part with zeros, so the large case reaches 12 * 1024 * 1024 = 12,582,912
    // bytes without a long recording.
    std::filesystem::resize_file(recordedFile(), cancel.recordingSize);
    platform.mainThread->advance(1.0);
    release();
    // Reading and sending a large recording takes a while in a sanitized build.
    ASSERT_TRUE(waitFor([&] { return cancel.underWay(standIn); }, 60s)) << view->status();
    app->cancelClicked();

    const std::string reason = "Recording or processing cancelled";
    // Checked before any further event is processed, so the reset must happen within the click
    // itself.
    EXPECT_FALSE(app->isProcessing());
    // Ten seconds is far less than the idle time-out, so a transfer that ignored the cancel and
    // waited for that time-out fails here.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)) << "the transfer outlived its cancel";
    // Delivers whatever the ended transfer still had queued for the main thread, so that a late
    // result would show up in the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->status(), cancel.step == Step::drafting ? "Draft available \u00b7 " + reason : reason);
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
    ASSERT_TRUE(app->audioPath().has_value()) << "the recording stays for a retry";
    EXPECT_EQ(std::filesystem::file_size(*app->audioPath()), cancel.recordingSize);
    expectTranscriptKeptForRetry(*app, *defaults, cancel.step);
    if (cancel.step == Step::transcription) {
        // A finished upload would hold at least the whole recording, so a shorter body proves that
        // the cancel cut it off.
        EXPECT_LT(standIn.onlyRequest().body.size(), cancel.recordingSize) << "the cancel came before the upload ended";
    }
    EXPECT_TRUE(logged(reason));
    // The log gives the user's reason and no separate line for the request that was stopped.
    EXPECT_FALSE(logged("Request cancelled."));
    expectPrivateLog();
}

INSTANTIATE_TEST_SUITE_P(
    MidTransfer, CancelUnderWay,
    ::testing::Values(
        CancelCase{"MidUpload", Step::transcription,
                   CannedReply{200, transcriptionReply(APIProvider::openAI, spokenWords), {}, false, {}, false, true},
                   largeRecording, [](const ProviderStandIn& standIn) { return standIn.waitForRequests(1, {}); }},
        CancelCase{"MidReply", Step::drafting,
                   CannedReply{200, draftReply(APIProvider::openAI, draftedText), {}, false, 20ms}, shortRecording,
                   [](const ProviderStandIn& standIn) { return standIn.waitForTrickledBytes(1, {}); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace talkwren::testing
