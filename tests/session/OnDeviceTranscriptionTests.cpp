/*
 * Runs the on-device transcription against a fake recognizer and checks which transcript or
 * message each state of the recognizer leads to. The helper answer() turns the three ways a call
 * can end, a transcript, a described error or a cancel, into one string, so that a table can
 * compare them. The second test passes the same helper a stop that was requested before the call.
 */
#include "core/Cancellation.h"
#include "core/ProviderErrors.h"
#include "platform/fake/FakeSpeechRecognizer.h"
#include "session/OnDeviceTranscription.h"

#include <gtest/gtest.h>

#include <functional>

namespace talkwren::testing {
namespace {

using Outcome = SpeechRecognition::Outcome;

// The answer of one transcription: the transcript, or the description of the error.
std::string answer(FakeSpeechRecognizer& recognizer, std::stop_token stop = {}) {
    // The prefix keeps a transcript apart from an error with the same words. An exception of
    // another type is not caught here and fails the test.
    try {
        return "transcript: " + OnDeviceTranscription::transcribe(recognizer, "/tmp/talkwren-x.m4a", stop);
    } catch (const DescribedError& error) {
        return error.errorDescription();
    } catch (const OperationCancelled&) {
        return "cancelled";
    }
}

TEST(OnDeviceTranscriptionOutcomes, AnswerTheTrimmedTranscriptOrSayWhatStoodInTheWay) {
    // Shared by two cases: a recognizer without a result and one whose result is blank read the
    // same to the user.
    const std::string noSpeech = OpenAIError(OpenAIError::Kind::noSpeech).errorDescription();
    struct Case {
        std::string name;
        std::function<void(FakeSpeechRecognizer&)> setUp;
        std::string answer;
    };
    const Case cases[] = {
        {"a transcript",
         [](FakeSpeechRecognizer& r) {
             // Only the ends are trimmed: the line break and the leading spaces go, and the two
             // spaces between the words stay.
             r.result = {Outcome::recognized, "  two  words\n"};
         },
         "transcript: two  words"},
        {"no on-device support", [](FakeSpeechRecognizer& r) { r.supportsOnDevice = false; },
         "On-device transcription is unavailable for this computer\u2019s language (only US English is installed). "
         "Choose another provider in API Settings."},
        {"permission refused when asked",
         [](FakeSpeechRecognizer& r) {
             // An undecided permission makes the call ask, and the fake then gives the answer set
             // on the next line.
             r.authorization = SpeechAuthorization::notDetermined;
             r.userAnswer = SpeechAuthorization::denied;
         },
         "Allow Talkwren under System Settings \u2192 Privacy & Security \u2192 Speech Recognition, then retry the "
         "recording."},
        {"recognition unavailable now", [](FakeSpeechRecognizer& r) { r.available = false; },
         "On-device speech recognition is unavailable. Retry the recording when it is available."},
        {"recognition failed",
         [](FakeSpeechRecognizer& r) {
             r.result = {Outcome::failed, ""};
         },
         "This recording could not be transcribed on this computer. Check your language and microphone, then retry."},
        {"no result",
         [](FakeSpeechRecognizer& r) {
             r.result = {Outcome::noResult, ""};
         },
         noSpeech},
        {"a blank result",
         [](FakeSpeechRecognizer& r) {
             // The outcome says recognized, but trimming leaves nothing, so this counts as no
             // speech and not as an empty transcript.
             r.result = {Outcome::recognized, " \n\t"};
         },
         noSpeech},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recognizer for each case, so a setup changes only what its case is about and
        // nothing carries over.
        FakeSpeechRecognizer recognizer;
        c.setUp(recognizer);
        EXPECT_EQ(answer(recognizer), c.answer);
    }
}

// The stop is requested before the call begins. The permission is still asked for, once, but the
// cancel is noticed before any file reaches the recognizer.
TEST(OnDeviceTranscriptionOutcomes, AskPermissionOnceAndStopWhenCancelled) {
    FakeSpeechRecognizer recognizer;
    recognizer.authorization = SpeechAuthorization::notDetermined;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(answer(recognizer, stop.get_token()), "cancelled");
    EXPECT_EQ(recognizer.authorizationRequests(), 1);
    EXPECT_TRUE(recognizer.recognizedFiles().empty());
}

} // namespace
} // namespace talkwren::testing
