// What a transfer may bring back and how slowly: a reply larger than the largest real one is refused
// as unreadable, and a peer that trickles ends at the idle time-out like a silent one.
#include "ProviderTest.h"

#include <chrono>
#include <string>

namespace talkwren::testing {
namespace {

using namespace std::chrono_literals;
using Kind = OpenAIError::Kind;

class TransferLimitsTest : public ProviderTest {
protected:
    // A transcript reply of exactly `size` bytes.
    static std::string transcriptReply(std::size_t size) {
        const std::string frame = R"({"text":""})";
        return R"({"text":")" + std::string(size - frame.size(), 'a') + R"("})";
    }
};

TEST_F(TransferLimitsTest, RefusesASuccessfulReplyLargerThanTheLargestReplyAsUnreadable) {
    const std::size_t largest = TransferLimits{}.largestReply;
    EXPECT_EQ(largest, 16u * 1024 * 1024);
    standIn.reply(200, transcriptReply(largest));
    EXPECT_EQ(transcription("audio", APIProvider::openAI), returned(std::string(largest - 11, 'a')));
    for (APIProvider provider : {APIProvider::openAI, APIProvider::groq}) {
        SCOPED_TRACE(provider.rawValue());
        standIn.reply(200, "not a reply");
        const Outcome unreadable = transcription("audio", provider);
        ASSERT_NE(unreadable.kind, Outcome::Kind::returned);
        standIn.reply(200, transcriptReply(largest + 1));
        EXPECT_EQ(transcription("audio", provider), unreadable);
    }
}

TEST_F(TransferLimitsTest, AFailureStatusWithALargeBodyKeepsItsStatus) {
    standIn.reply(500, std::string(TransferLimits{}.largestReply + 1, 'x'));
    EXPECT_EQ(transcription("audio", APIProvider::openAI), failed(OpenAIError::http(500)));
}

TEST_F(TransferLimitsTest, EndsAReplyThatTricklesBelowTheIdleRateAtTheIdleTimeOut) {
    standIn.reply({200, transcriptReply(400), {}, false, 10ms});
    const TransferLimits limits{500ms, 180s, 1024, TransferLimits{}.largestReply};
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome =
        outcomeOf([&] { return client(limits).transcribe("audio", APIProvider::openAI, "sk", configuration(), {}); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome, failed(Kind::network));
    EXPECT_GE(elapsed, 500ms);
    EXPECT_LT(elapsed, 3s) << "a 400-byte reply at 100 bytes a second would take 4 s";
}

// The reply takes about two idle periods and moves far more bytes than each one asks for. A period
// is a second, not less: the first one also holds the connection and the upload, which a busy machine
// may take a few hundred milliseconds to get through.
TEST_F(TransferLimitsTest, AReplyThatKeepsMovingAboveTheIdleRateArrives) {
    standIn.reply({200, transcriptReply(200), {}, false, 10ms});
    const TransferLimits limits{1s, 180s, 3, TransferLimits{}.largestReply};
    EXPECT_EQ(
        outcomeOf([&] { return client(limits).transcribe("audio", APIProvider::openAI, "sk", configuration(), {}); }),
        returned(std::string(189, 'a')));
}

} // namespace
} // namespace talkwren::testing
