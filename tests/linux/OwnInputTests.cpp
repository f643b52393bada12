/*
 * Checks how OwnInput tells the returning events of a posted paste chord from other keys. Posting
 * stores the expected events with a time, and each query either takes the next one or gives up the
 * rest. The tests pass the times in, so none has to wait.
 */
#include "platform/linux/OwnInput.h"

#include <gtest/gtest.h>

namespace talkwren {
namespace {

constexpr unsigned control = 37;
constexpr unsigned v = 55;

TEST(OwnInput, RecognisesThePostedChordOnceInOrderWhileItIsFresh) {
    OwnInput own;
    own.pasteChordPosted({{control, true}, {v, true}, {v, false}, {control, false}}, 10.0);
    EXPECT_TRUE(own.isEchoOfPasteChord({control, true}, 10.01));
    EXPECT_TRUE(own.isEchoOfPasteChord({v, true}, 10.02));
    EXPECT_TRUE(own.isEchoOfPasteChord({v, false}, 10.02));
    EXPECT_TRUE(own.isEchoOfPasteChord({control, false}, 10.03));
    EXPECT_FALSE(own.isEchoOfPasteChord({control, false}, 10.04)) << "each echo is taken once";
    EXPECT_EQ(own.lastPasteChordAt(), 10.0);
}

TEST(OwnInput, StopsWaitingForEchoesOnceAnotherSyntheticKeyComes) {
    OwnInput own;
    own.pasteChordPosted({{control, true}, {v, true}}, 10.0);
    // V is expected, but only after control. The mismatch drops the whole chord, so the control
    // press that follows is not an echo either.
    EXPECT_FALSE(own.isEchoOfPasteChord({v, true}, 10.01)) << "another program's key";
    EXPECT_FALSE(own.isEchoOfPasteChord({control, true}, 10.02));
}

TEST(OwnInput, ForgetsAChordThatNeverCameBack) {
    OwnInput own;
    own.pasteChordPosted({{control, true}, {v, true}}, 10.0);
    EXPECT_FALSE(own.isEchoOfPasteChord({control, true}, 10.0 + OwnInput::echoWindow + 0.1));
    EXPECT_FALSE(own.isEchoOfPasteChord({v, true}, 10.0 + OwnInput::echoWindow + 0.1));
}

} // namespace
} // namespace talkwren
