/*
 * Drives the fakes of the platform services as the application and its user would, and checks what
 * they answer and what they record. Tests of the event tap, the pasteboard and the secret store
 * build one fake alone. The key poster and recorder tests take theirs from a FakePlatform, since a
 * paste record holds text from the pasteboard and a recording takes its time from the main
 * thread's clock. That clock moves only when a test advances it, so no test waits in real time.
 */
#include "platform/fake/FakePlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace talkwren {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The event handler of a test: records every event and consumes key events of key code 49.
struct SpaceConsumer {
    // Holds events in order of arrival, including those the handler lets through.
    std::vector<InputEvent> seen;

    // The handler keeps a pointer to this object, so the consumer must stay in place for as long
    // as the tap may still call it.
    EventTap::Handler handler() {
        return [this](const InputEvent& event) {
            seen.push_back(event);
            // The event type is not looked at, so a press, a repeat and a release of space are all
            // claimed.
            return event.keyCode == KeyCode::space;
        };
    }
};

TEST(FakeEventTap, ListenOnlyTapConsumesNothingWhateverTheHandlerAnswers) {
    FakeEventTap tap;
    SpaceConsumer consumer;
    // Starting without a shortcut is what makes the tap listen only. The handler still answers
    // true for space, yet keyDown below returns false.
    ASSERT_TRUE(tap.start(std::nullopt, consumer.handler()));

    EXPECT_FALSE(tap.keyDown(KeyCode::space));
    EXPECT_FALSE(tap.flagsChanged(KeyCode::function, ModifierFlag::secondaryFn));
    EXPECT_FALSE(tap.mouseDown());
    EXPECT_FALSE(tap.scroll());

    // All four events reached the handler, so listening only changes what is consumed and not what
    // is heard.
    EXPECT_EQ(consumer.seen.size(), 4u);
    EXPECT_THAT(tap.consumedEvents(), IsEmpty());
}

TEST(FakeEventTap, ConsumingTapRecordsWhatTheHandlerConsumed) {
    FakeEventTap tap;
    SpaceConsumer consumer;
    const Shortcut optionSpace = Shortcut::captured(KeyCode::space, ModifierFlag::option, " ");
    ASSERT_TRUE(tap.start(optionSpace, consumer.handler()));

    EXPECT_TRUE(tap.keyDown(KeyCode::space, ModifierFlag::option));
    // The last argument marks a key repeat and returns as the last field of the recorded event.
    EXPECT_TRUE(tap.keyDown(KeyCode::space, ModifierFlag::option, true));
    // The handler refuses key code 0, so this press is missing from the consumed events below
    // although option was held.
    EXPECT_FALSE(tap.keyDown(0, ModifierFlag::option));
    EXPECT_TRUE(tap.keyUp(KeyCode::space));

    EXPECT_EQ(tap.consumedShortcut(), optionSpace);
    // The release was sent without modifiers, hence the 0 in the third event.
    EXPECT_THAT(tap.consumedEvents(),
                ElementsAre(InputEvent{InputEventType::keyDown, KeyCode::space, ModifierFlag::option, false},
                            InputEvent{InputEventType::keyDown, KeyCode::space, ModifierFlag::option, true},
                            InputEvent{InputEventType::keyUp, KeyCode::space, 0, false}));
}

TEST(FakeEventTap, DisabledTapReportsOnceThenHearsNothingUntilStartedAgain) {
    FakeEventTap tap;
    SpaceConsumer consumer;
    ASSERT_TRUE(tap.start(std::nullopt, consumer.handler()));

    // The first call delivers one event of the given type. The press and the second disable that
    // follow add nothing, so the handler has seen exactly one event.
    tap.disable(InputEventType::tapDisabledByUserInput);
    tap.keyDown(KeyCode::space);
    tap.disable();
    // A disabled tap stays installed, so isInstalled alone does not tell whether events still
    // arrive.
    EXPECT_TRUE(tap.isInstalled());
    EXPECT_FALSE(tap.isReceiving());
    ASSERT_EQ(consumer.seen.size(), 1u);
    EXPECT_EQ(consumer.seen[0].type, InputEventType::tapDisabledByUserInput);

    // Starting again needs no stop before it. The next press raises the events seen from 1 to 2.
    ASSERT_TRUE(tap.start(std::nullopt, consumer.handler()));
    tap.keyDown(KeyCode::space);
    EXPECT_EQ(consumer.seen.size(), 2u);

    tap.stop();
    tap.keyDown(KeyCode::space);
    EXPECT_EQ(consumer.seen.size(), 2u);
    EXPECT_EQ(tap.startCount(), 2);
}

TEST(FakePasteboard, SnapshotFailsWhenAnyTypeIsUnreadableAndEveryChangeMovesTheCount) {
    FakePasteboard pasteboard;
    // One item with two types, so that a single type can be made unreadable while the other stays
    // readable.
    const std::vector<PasteboardItem> copied{
        PasteboardItem{{{"text/plain;charset=utf-8", "hello"}, {"text/html", "<b>hello</b>"}}},
    };
    pasteboard.copyAsUser(copied);
    const std::int64_t afterCopy = pasteboard.changeCount();
    // Returns right after readSnapshot, so it depends on the callback having run by then. A later
    // callback would write to a local that is gone.
    const auto snapshot = [&] {
        std::optional<std::vector<PasteboardItem>> read;
        pasteboard.readSnapshot([&](std::optional<std::vector<PasteboardItem>> items) { read = std::move(items); });
        return read;
    };
    EXPECT_EQ(snapshot(), copied);

    // The plain text could still be read, but the whole snapshot fails rather than coming back
    // without its HTML.
    pasteboard.makeUnreadable("text/html");
    EXPECT_EQ(snapshot(), std::nullopt);
    EXPECT_EQ(pasteboard.changeCount(), afterCopy) << "reading changes nothing";

    pasteboard.clear();
    EXPECT_TRUE(pasteboard.setString("draft"));
    EXPECT_EQ(pasteboard.plainText(), "draft");
    EXPECT_TRUE(pasteboard.writeItems(copied));
    // One step each for clear, setString and writeItems.
    EXPECT_EQ(pasteboard.changeCount(), afterCopy + 3);

    // A refused write leaves both the items and the count as they were.
    pasteboard.failsToWrite = true;
    EXPECT_FALSE(pasteboard.setString("lost"));
    EXPECT_EQ(pasteboard.items(), copied);
    EXPECT_EQ(pasteboard.changeCount(), afterCopy + 3);
}

TEST(FakeKeyPoster, RecordsEachPasteWithThePasteboardTextOfThatMoment) {
    FakePlatform platform;
    platform.pasteboard->copyTextAsUser("draft");
    std::vector<ProcessID> received;
    platform.keyPoster->onPaste = [&](ProcessID pid) { received.push_back(pid); };

    const auto window = platform.keyPoster->keyWindow(42);
    ASSERT_TRUE(window);
    // A watch tells whether the user pressed a key since it began. The press below spoils this one
    // for good, while a fresh watch lets the paste through.
    const auto presses = platform.keyPoster->watchPresses();
    EXPECT_EQ(platform.keyPoster->postPaste(42, *window, *presses), PasteKeyOutcome::posted);
    platform.keyPoster->allowed = false;
    EXPECT_EQ(platform.keyPoster->postPaste(42, *window, *presses), PasteKeyOutcome::notPermitted);
    // Permission is restored first, so that the next refusal can only come from the press.
    platform.keyPoster->allowed = true;
    platform.keyPoster->userPresses();
    EXPECT_EQ(platform.keyPoster->postPaste(42, *window, *presses), PasteKeyOutcome::userPressed);
    EXPECT_EQ(platform.keyPoster->postPaste(42, *window, *platform.keyPoster->watchPresses()), PasteKeyOutcome::posted)
        << "a watch begun after the press";

    // Of four attempts two were posted; the refused ones leave no record and do not call onPaste.
    ASSERT_EQ(platform.keyPoster->pastes().size(), 2u);
    EXPECT_EQ(platform.keyPoster->pastes()[0].pid, 42);
    EXPECT_EQ(platform.keyPoster->pastes()[0].pasteboardText, "draft");
    EXPECT_THAT(received, ElementsAre(42, 42));
}

TEST(FakeSecretStore, AnswersAsAKeychainAndInjectedStatusesWin) {
    FakeSecretStore store;
    EXPECT_EQ(store.read("service", "account").status, SecretStatus::itemNotFound);
    EXPECT_EQ(store.update("service", "account", "key"), SecretStatus::itemNotFound);
    EXPECT_EQ(store.add("service", "account", "key"), SecretStatus::success);
    EXPECT_EQ(store.add("service", "account", "again"), SecretStatus::duplicateItem);
    // The refused second add did not replace the data.
    EXPECT_EQ(store.read("service", "account").data, "key");

    // The injected status hides an item that is there. Passing nullopt lifts it, and the next read
    // finds the item again.
    store.injectStatus(SecretOperation::read, -25293);
    EXPECT_EQ(store.read("service", "account").status, -25293);
    store.injectStatus(SecretOperation::read, std::nullopt);
    EXPECT_EQ(store.read("service", "account").status, SecretStatus::success);

    EXPECT_EQ(store.remove("service", "account"), SecretStatus::success);
    EXPECT_EQ(store.remove("service", "account"), SecretStatus::itemNotFound);
    // Five calls before the injection, two reads around it and two removals. Failed calls count,
    // injectStatus does not.
    EXPECT_EQ(store.calls().size(), 9u);
}

class FakeAudioRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() /
                    ("talkwren-platform-tests-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name, because the recorder
        // refuses a path that exists.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    FakePlatform platform;
    std::filesystem::path directory;
};

TEST_F(FakeAudioRecorderTest, RecordsANewFileWhoseLengthFollowsTheClock) {
    FakeAudioRecorder& recorder = *platform.audioRecorder;
    const std::string path = (directory / "talkwren-one.m4a").string();
    recorder.level = -30;

    ASSERT_EQ(recorder.start(path, nullptr), std::nullopt);
    platform.mainThread->advance(1.5);
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_DOUBLE_EQ(recorder.currentTime(), 1.5);
    EXPECT_FLOAT_EQ(recorder.averagePower(), -30);

    // Stopping freezes the time at 1.5 although the clock moves on by another second, and the
    // power drops from the set level to -160.
    recorder.stop();
    platform.mainThread->advance(1);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_DOUBLE_EQ(recorder.currentTime(), 1.5);
    EXPECT_FLOAT_EQ(recorder.averagePower(), -160);
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), FakeAudioRecorder::fileContent);

    // A path that exists is never recorded over.
    EXPECT_TRUE(recorder.start(path, nullptr).has_value());
}

TEST_F(FakeAudioRecorderTest, EncodeErrorEndsTheRecordingAndIsReportedLater) {
    FakeAudioRecorder& recorder = *platform.audioRecorder;
    std::vector<std::optional<std::string>> reports;
    ASSERT_EQ(recorder.start((directory / "talkwren-two.m4a").string(),
                             [&](const std::optional<std::string>& description) { reports.push_back(description); }),
              std::nullopt);

    // The recording ends at once, but the report waits in the main thread's queue until
    // runPending.
    recorder.failEncoding("Disk full");
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_THAT(reports, IsEmpty());
    platform.mainThread->runPending();
    EXPECT_THAT(reports, ElementsAre(std::optional<std::string>("Disk full")));
}

} // namespace
} // namespace talkwren
