#include "SessionHarness.h"

#include "core/ProviderErrors.h"

namespace talkwren::testing {
namespace {

class DraftActions : public SessionTest {
protected:
    void SetUp() override {
        DraftStore saved;
        // Has neither transcript nor style. It stays first in the list, and the retry test relies
        // on that to get a draft that cannot be retried.
        saved.append("migrated draft", std::nullopt, false, std::nullopt);
        transcriptOnly = saved.append("raw words", "raw words", true, DraftingStyle::casual);
        finished = saved.append("Finished draft", "finished words", false, DraftingStyle::formal);
        // Must come before launchArmed, or the app would launch without these drafts.
        defaults->write(stored::drafts, saved.encode());
        launchArmed();
    }

    // The random values are placeholders that SetUp replaces with the ids of the appended drafts.
    Uuid transcriptOnly = Uuid::random();
    Uuid finished = Uuid::random();
};

TEST_F(DraftActions, CopyingWritesThePasteboardAndKeepsTheDraft) {
    // Nothing has been selected yet, so this also shows that the last appended draft is the
    // selected one after launch.
    app->copyDraft();
    EXPECT_EQ(platform.pasteboard->plainText(), "Finished draft");
    EXPECT_TRUE(logged("Pending draft copied by explicit request. It remains available until discarded."));
    app->copyTranscript();
    EXPECT_EQ(platform.pasteboard->plainText(), "finished words");

    app->copyMenuDraft(transcriptOnly.toString());
    EXPECT_EQ(platform.pasteboard->plainText(), "raw words");
    EXPECT_EQ(view->status(), "Draft copied \u00b7 paste it wherever you choose");
    // Text that is no id must change nothing: the pasteboard keeps the earlier copy and all three
    // drafts remain.
    app->copyMenuDraft("not a draft id");
    app->discardMenuDraft("not a draft id");
    EXPECT_EQ(platform.pasteboard->plainText(), "raw words");
    EXPECT_EQ(app->drafts().items().size(), 3u);
    expectPrivateLog({"Finished draft", "finished words", "raw words"});
}

TEST_F(DraftActions, DiscardingMovesTheSelectionToTheNewestDraft) {
    app->discardDraft();
    EXPECT_EQ(app->drafts().items().size(), 2u);
    EXPECT_EQ(app->selectedDraftID(), transcriptOnly);
    EXPECT_EQ(view->selectedDraft, transcriptOnly);
    // Memory and stored defaults must agree right after a discard, or the draft would return at
    // the next launch.
    EXPECT_EQ(defaults->read(stored::drafts), app->drafts().encode());
    EXPECT_EQ(view->status(), "Draft discarded \u00b7 ready to record");

    app->discardMenuDraft(transcriptOnly.toString());
    // This removes the last of the three drafts; the call after it runs on an empty list and must
    // leave the status as it was.
    app->discardDraft();
    app->discardDraft();
    EXPECT_TRUE(app->drafts().items().empty());
    EXPECT_TRUE(logged("Selected draft discarded."));
    EXPECT_EQ(view->status(), "Draft discarded \u00b7 ready to record");
}

TEST_F(DraftActions, AddingATermProposesTheSelectedPair) {
    view->transcriptSelection = "quillhum";
    view->draftSelection = "Talkwren";
    app->addTermFromDraft();
    EXPECT_EQ(view->termEditor, std::make_pair(std::string("Talkwren"), std::string("quillhum")));

    // With no draft selection, the transcript selection fills both halves of the pair.
    view->draftSelection.clear();
    app->addTermFromDraft();
    EXPECT_EQ(view->termEditor, std::make_pair(std::string("quillhum"), std::string("quillhum")));

    // The draft selected next holds only its raw transcript, so a selection in the draft text does
    // not count.
    view->draftSelection = "ignored";
    app->selectDraft(transcriptOnly);
    app->addTermFromDraft();
    EXPECT_EQ(view->termEditor, std::make_pair(std::string("quillhum"), std::string("quillhum")));
}

TEST_F(DraftActions, RetryingDraftingNeedsATranscriptAndAnIdleSession) {
    app->selectDraft(app->drafts().items()[0].id);
    app->retryDrafting();
    EXPECT_EQ(view->status(), "Select a draft with a transcript to retry");

    app->selectDraft(finished);
    press();
    app->retryDrafting();
    EXPECT_EQ(view->status(), "Select a draft with a transcript to retry");
    EXPECT_TRUE(app->isRecording());
    app->cancelClicked();
    EXPECT_EQ(view->status(), "Draft available \u00b7 Recording or processing cancelled");

    // A retry of the retried draft's own transcript: no transcription, no interim draft.
    standIn.enqueue(200, draftReply(APIProvider::openAI, draftedText));
    app->retryDrafting();
    advance(0.5);
    // Three stored drafts plus the retry's result: the retried draft is kept, and the new one
    // takes over its formal style.
    EXPECT_EQ(app->drafts().items().size(), 4u);
    EXPECT_EQ(app->drafts().items().back().text, draftedText);
    EXPECT_EQ(app->drafts().items().back().style, DraftingStyle::formal);
    // The whole status history is searched, since a passing status would not show in the last one.
    const std::vector<std::string> steps = statusTexts();
    EXPECT_EQ(std::find(steps.begin(), steps.end(), "Transcribing\u2026"), steps.end());
    ASSERT_EQ(standIn.requests().size(), 1u);
    EXPECT_EQ(standIn.requests()[0].target, "/v1/responses");
}

TEST_F(DraftActions, ARetryWithoutAnUnlockedKeyFailsWithTheMissingKeyMessage) {
    app->pauseMonitoring();
    app->retryDrafting();
    advance(0.5);
    const std::string missingKey = OpenAIError(OpenAIError::Kind::missingKey).errorDescription();
    EXPECT_EQ(view->status(), missingKey);
    EXPECT_TRUE(logged(missingKey));
    // A failed retry neither adds nor removes a draft.
    EXPECT_EQ(app->drafts().items().size(), 3u);
}

TEST_F(DraftActions, RetryingAudioAfterItWasDeletedDoesNothing) {
    press();
    advance(0.5);
    app->cancelClicked();
    release();
    EXPECT_TRUE(app->audioPath());
    app->deleteAudio();
    EXPECT_TRUE(logged("Local recording deleted."));
    EXPECT_FALSE(app->audioPath());
    // Counting statuses also catches a repeat of the same text, which comparing the latest status
    // would miss.
    const std::size_t statuses = view->statuses.size();
    app->retryAudio();
    advance(0.5);
    EXPECT_EQ(view->statuses.size(), statuses);
    app->playRecording();
    EXPECT_TRUE(logged("No completed recording available for playback."));
}

TEST_F(DraftActions, CopyDiagnosticsExportsTheLogAsItStands) {
    app->copyLogs();
    // Read after copying, so a line logged once the text was captured would make the two differ.
    const std::vector<std::string> lines = app->logLines();
    std::string joined;
    // The newline goes before each line but the first, so "a" and "b" give "a\nb" with none at the
    // end.
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
    EXPECT_EQ(platform.pasteboard->plainText(), joined);
}

} // namespace
} // namespace talkwren::testing
