/*
 * Runs whole dictations, from the shortcut press through transcription and drafting to a verified
 * insertion or a kept draft, with fakes for the desktop and queued replies for the provider. The
 * usual order is to launch armed, queue the replies, press, advance, release and advance again;
 * replies must be queued before the release lets requests go out. Tests that need something to
 * happen in the middle of a run hook the view's status changes or the paste. Looping tests destroy
 * the session and restore the field, since the platform and the stored settings outlive it.
 */
#include "SessionHarness.h"

#include "services/Destination.h"

#include "core/PersonalDictionary.h"
#include "core/ProviderErrors.h"

#include <sys/stat.h>

namespace talkwren::testing {
namespace {

// The one status of full success; the tables below also compare with it to tell a case that should
// succeed from one that should fail.
const std::string inserted = "Inserted and verified \u00b7 edit and send yourself";

class Dictation : public SessionTest {};

TEST_F(Dictation, EveryProviderRunsFromThePressToAVerifiedInsertion) {
    for (APIProvider provider : APIProvider::allCases) {
        SCOPED_TRACE(provider.rawValue());
        // Takes the place of a transcription reply for the provider whose speech is recognised on
        // the device. The space and line break around the words are deliberate padding.
        platform.speechRecognizer->result = {SpeechRecognition::Outcome::recognized, " " + spokenWords + "\n"};
        launchArmed(provider);
        expectDictationReplies(provider);
        // Requests and pastes pile up over the loop, so each provider is judged by the difference
        // from these counts.
        const std::size_t requestsBefore = standIn.requests().size();
        const std::size_t pastesBefore = platform.keyPoster->pastes().size();

        press();
        // Meta's recording is converted before it is sent, so the file needs real audio in it. It
        // can be written only after the press, which creates the recording.
        if (provider == APIProvider::meta) writeTone(recordedFile());
        advance(1.0);
        release();
        advance(1.0);

        EXPECT_EQ(view->status(), inserted);
        EXPECT_TRUE(view->notInserted.empty()) << "an inserted draft needs no word beyond the status";
        EXPECT_TRUE(app->drafts().items().empty());
        // The removal of the draft has to reach the stored settings too, not just the list in
        // memory.
        EXPECT_EQ(defaults->read(stored::drafts), DraftStore().encode());
        // Stops here on a wrong count, because back() on an empty list is undefined.
        ASSERT_EQ(platform.keyPoster->pastes().size(), pastesBefore + 1);
        EXPECT_EQ(platform.keyPoster->pastes().back().pasteboardText, draftedText);
        const std::size_t requests = standIn.requests().size() - requestsBefore;
        // Anthropic gets its transcript from the device and sends one request, for the draft; the
        // others send one for the transcript and one for the draft.
        EXPECT_EQ(requests, provider == APIProvider::anthropic ? 1u : 2u);
        // The last request is the drafting one, which has to carry the transcript.
        EXPECT_NE(standIn.requests().back().body.find(spokenWords), std::string::npos);
        EXPECT_TRUE(logged("Read-back matched exact expected text, including surrounding content."));
        expectPrivateLog();

        app.reset();
        // Lets work still scheduled by the ended session run out before the next one starts.
        advance(2.0);
        // The previous draft is still in the field; the next run needs the starting text again.
        field.setText(AXAttribute::value, "Hello");
    }
}

TEST_F(Dictation, ReportsEachStepAndReplacesTheInterimTranscriptDraft) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    press();
    advance(0.5);
    // While drafting runs, the interim draft keeps the transcript.
    std::vector<SavedDraft> interim;
    // Runs inside the status change itself, so it catches the drafts as they stand at the moment
    // drafting begins.
    view->onStatus = [&](const std::string& text) {
        if (text == "Drafting\u2026") interim = view->drafts.items();
    };
    // Cleared after the press, so that the sizes checked at the end begin with the release.
    view->draftsShown.clear();
    release();
    advance(0.1);

    EXPECT_TRUE(logged("Transcription started."));
    EXPECT_TRUE(logged("Transcript received. Prompt generation started."));
    EXPECT_TRUE(logged("Ctrl+V dispatched to captured application process. No Return or Send action."));
    const std::vector<std::string> steps = statusTexts();
    const std::vector<std::string> expected = {"Recording \u00b7 release to finish", "Transcribing\u2026",
                                               "Drafting\u2026"};
    // Searches for the three texts as one unbroken run: another status between them would fail.
    EXPECT_NE(std::search(steps.begin(), steps.end(), expected.begin(), expected.end()), steps.end());
    EXPECT_TRUE(std::any_of(view->statuses.begin(), view->statuses.end(), [](const auto& status) {
        return status.text == "Drafting\u2026" && status.showProcessingPanel;
    }));
    ASSERT_EQ(interim.size(), 1u);
    EXPECT_TRUE(interim[0].isTranscriptOnly());
    EXPECT_EQ(interim[0].transcript, spokenWords);
    advance(1.0);
    EXPECT_EQ(view->status(), inserted);
    EXPECT_EQ(view->current.kind, SessionStatus::Kind::inserted);
    expectPrivateLog();
    // The draft took the transcript's place in one store: at no time were both kept, or neither.
    std::vector<std::size_t> sizes;
    for (const auto& shown : view->draftsShown) sizes.push_back(shown.size());
    // One transcript-only draft, then one finished draft in its place, then none once the
    // insertion was verified. A 2 would mean that both were kept, an early 0 that the words were
    // held nowhere.
    ASSERT_EQ(sizes, (std::vector<std::size_t>{1, 1, 0}));
    EXPECT_TRUE(view->draftsShown[0][0].isTranscriptOnly());
    EXPECT_FALSE(view->draftsShown[1][0].isTranscriptOnly());
    EXPECT_EQ(view->draftsShown[1][0].transcript, spokenWords);
}

// Some programs show a pasted text only after fetching it from the clipboard: the read-back
// waits for the field's own change, within its bound.
TEST_F(Dictation, APasteThatShowsLateIsVerifiedWhenTheFieldReportsIt) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    platform.keyPoster->onPaste = [this](ProcessID) {
        // Read when the paste is posted and captured by value, so the late change does not depend
        // on what the clipboard holds by then.
        const std::string pasted = platform.pasteboard->plainText().value_or("");
        // Well after the quarter second at which the field is normally read back, so a single
        // check at that time would miss it.
        platform.mainThread->runAfter(1.2, [this, pasted] { field.setText(AXAttribute::value, "Hello" + pasted); });
    };
    press();
    advance(0.5);
    release();
    advance(1.0);
    // One second has passed and the text arrives after 1.2, so the run must still be waiting
    // rather than have given up.
    EXPECT_TRUE(app->isCompleting()) << "the read-back is still waiting: " << view->status();
    advance(1.0);
    EXPECT_EQ(view->status(), "Inserted and verified \u00b7 edit and send yourself");
    EXPECT_TRUE(app->drafts().items().empty());
}

// A way for an insertion to go unverified. The action runs as drafting begins, when the field is
// already captured but the draft has not arrived; pasted tells whether the key press was still
// sent.
struct OutcomeCase {
    std::string name;
    std::function<void(Dictation&)> meanwhile;
    std::string status;
    bool pasted;
};

TEST_F(Dictation, KeepsTheDraftWithTheReasonWheneverInsertionIsNotVerified) {
    // Only the first case gets as far as a paste, which then has no effect. The second fails while
    // posting it, and the others change something the session watches, which rules out the
    // insertion before any paste.
    const OutcomeCase cases[] = {
        {"the field does not read back the draft", [](Dictation& t) { t.platform.keyPoster->onPaste = nullptr; },
         "Insertion attempted \u00b7 draft saved; check the destination before copying", true},
        {"posting the paste fails", [](Dictation& t) { t.platform.keyPoster->failsToPost = true; },
         "Insertion unavailable \u00b7 draft saved", false},
        {"the user types in the field while drafting",
         [](Dictation& t) { t.field.setText(AXAttribute::value, "Hello typed"); },
         "Draft available \u00b7 The text in the field changed", false},
        {"the caret moves while drafting",
         [](Dictation& t) {
             // Moves the caret from 5, the end of the text, to its start without changing the
             // text.
             t.field.setRange(AXAttribute::selectedTextRange, TextRange{0, 0});
         },
         "Draft available \u00b7 The caret or selection moved", false},
        {"another application comes to the front",
         [](Dictation& t) {
             FakeElement other = t.desktop.addApplication(5151, "org.gnome.Nautilus", "Files");
             t.desktop.activate(other);
         },
         "Draft available \u00b7 Application focus changed", false},
        {"a key is pressed while drafting", [](Dictation& t) { t.platform.eventTap->keyDown(0); },
         "Draft available \u00b7 Keyboard or mouse interaction occurred", false},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // From here to the focus call, whatever an earlier case may have altered is put back:
        // saved drafts, the posting, the paste, the text, the caret and the front application.
        defaults->remove(stored::drafts);
        platform.keyPoster->failsToPost = false;
        platform.keyPoster->onPaste = [this](ProcessID) {
            field.setText(AXAttribute::value, "Hello" + platform.pasteboard->plainText().value_or(""));
        };
        // Position 5 with length 0 is a caret behind the five letters of the text, with nothing
        // selected, which is why the simulated paste appends.
        field.setText(AXAttribute::value, "Hello").setRange(AXAttribute::selectedTextRange, TextRange{5, 0});
        desktop.activate(editor);
        desktop.focus(field);
        launchArmed();
        expectDictationReplies(APIProvider::openAI);
        const std::size_t pastesBefore = platform.keyPoster->pastes().size();
        view->notInserted.clear();

        view->onStatus = [&](const std::string& text) {
            if (text == "Drafting\u2026") c.meanwhile(*this);
        };
        press();
        advance(0.5);
        release();
        // Past the read-back and the whole wait for a paste that shows late.
        advance(0.5 + Destination::lateArrivalBound);
        // The hook refers to this case's loop variable, so it must be gone before the loop moves
        // on.
        view->onStatus = nullptr;

        EXPECT_EQ(view->status(), c.status);
        EXPECT_EQ(view->current.kind, SessionStatus::Kind::draftKept);
        // Compares with a list holding just the current status: the message must be told once and
        // must be the one shown.
        EXPECT_EQ(view->notInserted, std::vector{view->current}) << "the user hears of the kept draft once";
        // Stops on a wrong count before the single draft is read by index.
        ASSERT_EQ(app->drafts().items().size(), 1u);
        EXPECT_EQ(app->drafts().items()[0].text, draftedText);
        EXPECT_EQ(app->drafts().items()[0].transcript, spokenWords);
        EXPECT_EQ(platform.keyPoster->pastes().size() - pastesBefore, c.pasted ? 1u : 0u);
        expectPrivateLog();
        app.reset();
        advance(2.0);
    }
}

// The report of the switch to the application the user dictates into may come after the recording
// began there: it changes nothing, while a switch away still keeps the draft.
TEST_F(Dictation, ALateReportOfTheSwitchToTheCapturedApplicationKeepsTheInsertion) {
    FakeElement files = desktop.addApplication(5151, "org.gnome.Nautilus", "Files");
    desktop.activate(files);
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    // No time passes between this switch and the press, so the report of it is still to come when
    // the recording captures the field.
    desktop.activate(editor);
    desktop.focus(field);
    press();
    advance(0.5);
    release();
    // Long enough for a late paste too, so the late report has every chance to spoil the
    // insertion.
    advance(0.5 + Destination::lateArrivalBound);
    EXPECT_EQ(view->status(), inserted);
}

// The user may still hold a modifier when the draft arrives; the paste waits for it without holding
// up the controller, and what stops it is named in the log.
TEST_F(Dictation, APasteWaitsForHeldModifiersAndNamesWhatStoppedIt) {
    struct Case {
        std::string name;
        std::function<void(Dictation&)> whileHeld;
        std::string status;
        std::string logLine;
    };
    const Case cases[] = {
        {"nothing changes", [](Dictation&) {}, inserted,
         "Ctrl+V dispatched to captured application process. No Return or Send action."},
        {"a menu takes the keyboard", [](Dictation& t) { t.platform.secureInput->enabled = true; },
         "Insertion unavailable \u00b7 draft saved", "Paste aborted: another program holds the keyboard."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launchArmed();
        expectDictationReplies(APIProvider::openAI);
        const std::size_t pastesBefore = platform.keyPoster->pastes().size();
        view->onStatus = [&](const std::string& text) {
            // Held from the start of drafting, so that the modifiers are already down when the
            // draft arrives.
            if (text == "Drafting\u2026") platform.keyPoster->holdsModifiers = true;
        };
        press();
        advance(0.5);
        release();
        // The draft is saved as the paste begins to wait.
        for (int tick = 0; tick < 100 && app->drafts().items().empty(); ++tick) advance(0.01);
        view->onStatus = nullptr;
        ASSERT_EQ(app->drafts().items().size(), 1u);
        advance(0.2);
        EXPECT_EQ(platform.keyPoster->pastes().size(), pastesBefore) << "still waiting";
        // Has to come before the modifiers are let go: afterwards the paste could already be on
        // its way.
        c.whileHeld(*this);
        platform.keyPoster->holdsModifiers = false;
        advance(1.0);
        EXPECT_EQ(view->status(), c.status);
        EXPECT_TRUE(logged(c.logLine));
        app.reset();
        advance(2.0);
        // The fake platform outlives the session, so the keyboard must be handed back for a later
        // case.
        platform.secureInput->enabled = false;
        field.setText(AXAttribute::value, "Hello").setRange(AXAttribute::selectedTextRange, TextRange{5, 0});
    }
}

// Shows that the field is read again just before a paste: change notifications alone would leave
// this insertion allowed.
TEST_F(Dictation, AFieldThatChangedWithoutANotificationIsNotPasted) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    // Completion follows the draft at once, before the next tick's watchdog could notice.
    view->onStatus = [this](const std::string& text) {
        if (text == "Drafting\u2026") field.makeUnreadable(AXAttribute::value);
    };
    dictate(0.5);
    EXPECT_EQ(view->status(), "Draft available \u00b7 Destination changed");
    EXPECT_TRUE(logged("No insertion: Destination changed. Use Copy draft."));
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
    EXPECT_EQ(app->drafts().items().size(), 1u);
}

TEST_F(Dictation, ARecordingWithoutAFieldToReceiveItKeepsTheDraftWithTheReason) {
    // With no application in front, the press finds no field to capture, yet the recording and the
    // draft go ahead.
    desktop.deactivate();
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    dictate(0.5);
    const std::string prefix = "Draft available \u00b7 ";
    // Guards the substr below, which would otherwise cut the reason out of some unrelated status.
    ASSERT_TRUE(view->status().starts_with(prefix)) << view->status();
    // The wording of the reason is left open; what counts is that the status and both log lines
    // give the same one.
    const std::string reason = view->status().substr(prefix.size());
    EXPECT_TRUE(logged(reason));
    EXPECT_TRUE(logged("No insertion: " + reason + ". Use Copy draft."));
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
    EXPECT_EQ(app->drafts().items().size(), 1u);
    expectPrivateLog();
}

TEST_F(Dictation, AFailedRunShowsItsOwnMessageAndKeepsWhatItHas) {
    // Here drafts is the number left afterwards, and kept tells whether the recording was moved to
    // the directory for failed transcriptions.
    struct Case {
        std::string name;
        APIProvider provider;
        std::function<void(Dictation&)> beforeRelease;
        std::string status;
        std::size_t drafts;
        bool kept;
    };
    const auto resize = [](std::uintmax_t size) {
        // Captures the size by value, because the returned function runs long after resize has
        // returned.
        return [size](Dictation& t) { std::filesystem::resize_file(t.recordedFile(), size); };
    };
    // The limit is inclusive: uploadLimit bytes go through, uploadLimit + 1 and 0 are refused.
    // Recordings with a refused size or no file are not kept, as a retry would fail the same way.
    // In the last case the transcript arrived before the refusal, so the words survive in a draft
    // and the recording need not be kept.
    const Case cases[] = {
        {"a recording of exactly the upload limit is sent", APIProvider::openAI, resize(OpenAIClient::uploadLimit),
         inserted, 0, false},
        {"one byte more is refused before any request", APIProvider::openAI, resize(OpenAIClient::uploadLimit + 1),
         OpenAIError(OpenAIError::Kind::audioSize).errorDescription(), 0, false},
        {"an empty recording", APIProvider::openAI, resize(0),
         OpenAIError(OpenAIError::Kind::audioSize).errorDescription(), 0, false},
        {"the recording is gone before it is read", APIProvider::openAI,
         [](Dictation& t) { std::filesystem::remove(t.recordedFile()); },
         "Processing failed. Retry the available audio or transcript.", 0, false},
        {"Meta Muse cannot convert the recording", APIProvider::meta, [](Dictation&) {},
         DraftingFailure::wavConversionFailed().message(), 0, true},
        {"on-device recognition fails", APIProvider::anthropic,
         [](Dictation& t) {
             t.platform.speechRecognizer->result = {SpeechRecognition::Outcome::failed, ""};
         },
         "This recording could not be transcribed on this computer. Check your language and microphone, then retry.", 0,
         true},
        {"the provider refuses the draft", APIProvider::openAI,
         [](Dictation& t) {
             // Replies are used in the order they are queued: the transcription succeeds and the
             // drafting request gets the 500.
             t.standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
             t.standIn.enqueue(500, "{}");
         },
         OpenAIError::http(500).errorDescription(), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->remove(stored::drafts);
        field.setText(AXAttribute::value, "Hello");
        launchArmed(c.provider);
        // Failing cases get no replies here; they either stop before a request or queue their own.
        if (c.status == inserted) expectDictationReplies(c.provider);
        const std::size_t requestsBefore = standIn.requests().size();
        view->notInserted.clear();
        press();
        advance(0.5);
        // Between the press and the release: the file already exists but has not yet been read for
        // upload.
        c.beforeRelease(*this);
        release();
        advance(1.0);

        EXPECT_EQ(view->status(), c.status);
        EXPECT_EQ(view->notInserted.size(), c.status == inserted ? 0u : 1u) << "a failure is told beyond the status";
        EXPECT_TRUE(logged(c.status == inserted ? "Read-back matched exact expected text, including surrounding "
                                                  "content."
                                                : c.status));
        EXPECT_EQ(app->drafts().items().size(), c.drafts);
        EXPECT_FALSE(app->isProcessing());
        // A failure of these providers that leaves no draft must have come before anything was
        // sent.
        if (c.status != inserted && c.drafts == 0 && c.provider != APIProvider::anthropic) {
            EXPECT_EQ(standIn.requests().size(), requestsBefore);
        }
        // The recording stays for a retry; one whose words reached no transcript, and which a retry
        // may get through, is kept among the user's data.
        ASSERT_TRUE(app->audioPath());
        EXPECT_EQ(app->audioPath()->filename(), recordedFile().filename());
        EXPECT_EQ(app->audioPath()->parent_path(), c.kept ? keptDirectory() : directory);
        EXPECT_EQ(app->hasKeptRecording(), c.kept);
        // A kept recording outlives the session, so without this the next case would find it at
        // launch.
        if (c.kept) app->deleteAudio();
        expectPrivateLog();
        app.reset();
        advance(2.0);
    }
}

TEST_F(Dictation, TheVerbatimStyleSkipsTheDictionaryAndTheProvider) {
    // Gives the dictionary an entry, so that skipping it is a choice and not the result of an
    // empty list.
    defaults->write(stored::personalDictionary, PersonalDictionary::encode({{"Figures", "figures"}}));
    DraftingPreferences preferences;
    preferences.defaultStyle = DraftingStyle::verbatim;
    defaults->write(stored::draftingStyles, preferences.encode());
    // The field never shows the text, so this test looks at what was pasted and not at the final
    // status.
    platform.keyPoster->onPaste = nullptr;
    launchArmed();
    // A single reply, for the transcription. The count of one request below shows that no draft
    // was asked for.
    standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
    dictate(0.5);
    ASSERT_EQ(platform.keyPoster->pastes().size(), 1u);
    EXPECT_EQ(platform.keyPoster->pastes()[0].pasteboardText, spokenWords);
    EXPECT_EQ(standIn.requests().size(), 1u);
}

TEST_F(Dictation, ACancelBeforeTheReadBackKeepsTheDraftAndSkipsTheCheck) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    press();
    advance(0.5);
    release();
    // Runs the work that is due without moving the clock: the run gets as far as the paste, and
    // the wait before the read-back has not begun to pass.
    platform.mainThread->runPending();
    ASSERT_TRUE(app->isCompleting());
    app->cancelClicked();
    advance(1.0);
    EXPECT_EQ(view->status(), "Draft available \u00b7 Recording or processing cancelled");
    // The kept draft is still there, but a cancel by the user needs no message beyond the status.
    EXPECT_TRUE(view->notInserted.empty()) << "the user cancelled it";
    EXPECT_EQ(app->drafts().items().size(), 1u);
    EXPECT_FALSE(logged("Read-back matched exact expected text, including surrounding content."));
}

TEST_F(Dictation, ReadsTheFieldBackAQuarterSecondAfterThePaste) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    press();
    advance(0.5);
    release();
    platform.mainThread->runPending();
    ASSERT_TRUE(logged("Ctrl+V dispatched to captured application process. No Return or Send action."));
    // The two steps lie on either side of the quarter second: 0.249 is just short of it, and 0.002
    // more makes 0.251.
    advance(0.249);
    EXPECT_FALSE(logged("Read-back matched exact expected text, including surrounding content."));
    EXPECT_TRUE(app->isCompleting());
    advance(0.002);
    EXPECT_TRUE(logged("Read-back matched exact expected text, including surrounding content."));
    EXPECT_EQ(view->status(), inserted);
}

TEST_F(Dictation, OnlyTheFirstReasonToKeepTheDraftIsLogged) {
    launchArmed();
    FakeElement files = desktop.addApplication(5151, "org.gnome.Nautilus", "Files");
    press();
    // Going to the other application and coming back are two changes of focus. The first closes
    // the gate for this recording; the return must neither open it again nor add a line.
    desktop.activate(files);
    advance(0.05);
    desktop.activate(editor);
    advance(0.05);
    const std::vector<std::string> lines = app->logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Automatic insertion cancelled: ") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(logged("Automatic insertion cancelled: Application focus changed. Draft will remain available."));
    EXPECT_EQ(app->gate().reason(), "Application focus changed");
}

// The captured field by the desktop's name for its role, and how the draft goes in, as it does there.
TEST_F(Dictation, LogsTheCapturedFieldByTheDesktopsNameForItsRoleAndHowTheDraftWentIn) {
    // Each row gives the way of insertion, whether the field accepts it, and the two log lines
    // expected. The line at capture names the planned way, the line after it the way really used,
    // so the last row has the two differ.
    const struct {
        Insertion insertion;
        bool fieldTakesInsertion;
        const char* captured;
        const char* posted;
    } cases[] = {
        {Insertion::pasteKey, true,
         "Target captured: text via application accessibility focus, insertion mode guarded paste. Focus observer "
         "active.",
         "Ctrl+V dispatched to captured application process. No Return or Send action."},
        {Insertion::accessibility, true,
         "Target captured: text via application accessibility focus, insertion mode guarded accessibility "
         "insertion. Focus observer active.",
         "Draft inserted into the captured field over the accessibility bus. No Return or Send action."},
        // The field refuses the insertion: the paste key press puts the draft in instead.
        {Insertion::accessibility, false,
         "Target captured: text via application accessibility focus, insertion mode guarded accessibility "
         "insertion. Focus observer active.",
         "Ctrl+V dispatched to captured application process. No Return or Send action."},
    };
    // The word that the log line at capture has to show for the field.
    field.setText(AXAttribute::roleDescription, "text");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posted);
        platform.insertion = c.insertion;
        field.setText(AXAttribute::value, "Hello").setRange(AXAttribute::selectedTextRange, TextRange{5, 0});
        // Nothing in the loop takes the refusal back, so the row that needs it comes last in the
        // table.
        if (!c.fieldTakesInsertion) field.refuseTextReplacement();
        // Needed for the rows that end in a key press; an insertion over the accessibility bus
        // does not go through it.
        platform.keyPoster->onPaste = [this](ProcessID) {
            field.setText(AXAttribute::value, "Hello" + platform.pasteboard->plainText().value_or(""));
        };
        launchArmed();
        expectDictationReplies(APIProvider::openAI);
        press();
        advance(1.0);
        release();
        advance(1.0 + Destination::lateArrivalBound);
        EXPECT_EQ(view->status(), inserted);
        EXPECT_TRUE(logged(c.captured));
        EXPECT_TRUE(logged(c.posted));
        app.reset();
        advance(2.0);
    }
}

// Typing in the field while the draft is made: the first change closes the gate and says why, and
// the keys after it cost neither a check of the field nor a log line each.
TEST_F(Dictation, TypingWhileDraftingLogsOneLineNotOnePerKey) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    // Proves that the hook ran. Without it, a run that never reached drafting would look like one
    // that logged little.
    bool typedWhileDrafting = false;
    view->onStatus = [&](const std::string& text) {
        if (text != "Drafting\u2026") return;
        typedWhileDrafting = true;
        std::string typed = "Hello";
        // Thirteen characters, each changing the text and then the caret, make 26 changes, of
        // which the log may show two lines.
        for (const char key : std::string("thirteen keys")) {
            typed += key;
            field.setText(AXAttribute::value, typed);
            // The caret follows the typing: after the first key the text has six characters and
            // the caret stands at 6.
            field.setRange(AXAttribute::selectedTextRange, TextRange{static_cast<std::int64_t>(typed.size()), 0});
        }
    };
    dictate();
    view->onStatus = nullptr;
    std::vector<std::string> whileTyping;
    for (const std::string& line : app->logLines()) {
        if (line.find("Selection notification") != std::string::npos ||
            line.find("Accessibility change") != std::string::npos ||
            line.find("Automatic insertion cancelled") != std::string::npos) {
            // Cuts off the timestamp and the two characters after it, so that the texts compare
            // exactly. An empty time serves because only the length is used.
            whileTyping.push_back(line.substr(SessionLog::timestamp({}).size() + 2));
        }
    }
    EXPECT_TRUE(typedWhileDrafting);
    EXPECT_EQ(whileTyping,
              (std::vector<std::string>{
                  "Accessibility change: AXValueChanged",
                  "Automatic insertion cancelled: The text in the field changed. Draft will remain available.",
              }));
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
}

TEST_F(Dictation, HighlightedTextIsSentAndTheDraftIsNeverPasted) {
    // Start 0 and length 5 select the whole text, which turns the recording into one about
    // highlighted text.
    field.setRange(AXAttribute::selectedTextRange, TextRange{0, 5}).setText(AXAttribute::selectedText, "Hello");
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    press();
    EXPECT_EQ(view->status(), "Recording with highlighted text");
    advance(0.5);
    release();
    advance(1.0);

    EXPECT_EQ(view->status(), "Draft available \u00b7 Highlighted text used \u00b7 copy your draft from the menu");
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
    // The highlighted words have to reach the provider along with the dictation.
    EXPECT_NE(standIn.requests().back().body.find("Hello"), std::string::npos);
    expectPrivateLog({"Hello"});
}

TEST_F(Dictation, ACancelDuringTranscriptionShowsTheReasonAndKeepsNoDraft) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    press();
    advance(0.5);
    release();
    // Runs right after the pipeline has said "Transcribing…", before the recording is read.
    platform.mainThread->post([this] { app->cancelClicked(); });
    advance(1.0);

    const std::vector<std::string> steps = statusTexts();
    // Confirms that the cancel came after transcription was announced, and not before the run
    // began.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "Transcribing\u2026"), steps.end());
    EXPECT_EQ(view->status(), "Recording or processing cancelled");
    EXPECT_FALSE(app->isProcessing());
    EXPECT_TRUE(app->drafts().items().empty());
    // The queued replies stay unused: the cancel took effect before the recording was sent.
    EXPECT_TRUE(standIn.requests().empty());
    EXPECT_FALSE(logged("Request cancelled."));
    // A cancel drops the run but not the audio, which can still be retried.
    EXPECT_TRUE(std::filesystem::exists(*app->audioPath()));
}

TEST_F(Dictation, NoSpeechReturnsToTheReadyTextButNotInPractice) {
    launchArmed();
    // A transcript of nothing but spaces counts as no speech, not as an empty draft.
    standIn.enqueue(200, R"({"text":"  "})");
    dictate();
    EXPECT_EQ(view->status(), "Ready \u00b7 hold Fn / Globe to record");
    EXPECT_TRUE(app->drafts().items().empty());

    // The same reply as before, but now the guide is waiting for a result, so the user has to be
    // told instead of seeing the ready text.
    view->guideTakesPractice = true;
    standIn.enqueue(200, R"({"text":"  "})");
    dictate();
    EXPECT_EQ(view->status(), OpenAIError(OpenAIError::Kind::noSpeech).errorDescription());
}

TEST_F(Dictation, APracticeRecordingReadsTheKeyItselfAndKeepsTheDraftForTheGuide) {
    useProvider(APIProvider::openAI);
    // Paused, so the shortcut is not armed and no key has been read for it; the practice has to
    // fetch the key on its own.
    defaults->write(stored::shortcutPaused, true);
    launch();
    view->guideTakesPractice = true;
    view->guidePractising = true;
    expectDictationReplies(APIProvider::openAI);

    app->startRecording(true);
    EXPECT_TRUE(logged("Setup recording \u00b7 draft available in Get started"));
    advance(0.5);
    // The recording was started by a call, so a call ends it; there is no held shortcut to
    // release.
    app->finishRecording();
    advance(1.0);

    EXPECT_EQ(view->status(), "Draft available \u00b7 Setup recording \u00b7 draft available in Get started");
    ASSERT_EQ(view->practiceResults.size(), 1u);
    EXPECT_EQ(view->practiceResults[0].second, draftedText);
    EXPECT_TRUE(view->notInserted.empty()) << "the guide shows the practice's outcome";
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
    // The draft goes to the guide and stays in the store as well, since nothing was inserted.
    EXPECT_EQ(app->drafts().items().size(), 1u);
    expectPrivateLog();
}

TEST_F(Dictation, RetriesFromTheAudioAndFromTheTranscriptNeverPaste) {
    launchArmed();
    standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
    // The transcription succeeds and the drafting fails, which leaves both things that can be
    // retried: the audio and a transcript-only draft.
    standIn.enqueue(500, "{}");
    dictate();
    ASSERT_EQ(app->drafts().items().size(), 1u);
    EXPECT_TRUE(app->drafts().items()[0].isTranscriptOnly());

    // A retry from the audio repeats both requests, so it needs both replies; the retry from the
    // transcript further down needs just the draft reply.
    expectDictationReplies(APIProvider::openAI);
    app->retryAudio();
    advance(1.0);
    EXPECT_EQ(view->status(), "Draft available \u00b7 Manual retry; draft available in the tray");
    // Each retry adds a draft and leaves the earlier ones alone, so the count goes from 1 to 2 to
    // 3.
    EXPECT_EQ(app->drafts().items().size(), 2u);

    standIn.enqueue(200, draftReply(APIProvider::openAI, draftedText));
    app->selectDraft(app->drafts().items()[0].id);
    app->retryDrafting();
    advance(1.0);
    EXPECT_EQ(view->status(), "Draft available \u00b7 Manual retry; draft available in the tray");
    EXPECT_EQ(app->drafts().items().size(), 3u);
    EXPECT_TRUE(platform.keyPoster->pastes().empty());
    expectPrivateLog();
}

// The user's words exist only in the recording when its transcription fails: it outlives the next
// recording, a quit and a restart, and goes once a retry brought its transcript.
TEST_F(Dictation, AFailedTranscriptionKeepsTheRecordingAcrossQuitAndRestartUntilItsRetry) {
    DraftingPreferences verbatim;
    verbatim.defaultStyle = DraftingStyle::verbatim;
    defaults->write(stored::draftingStyles, verbatim.encode());
    launchArmed();
    standIn.enqueue(500, "{}");
    dictate();
    EXPECT_EQ(view->status(), OpenAIError::http(500).errorDescription());
    // The file keeps its name and changes its directory.
    const std::filesystem::path kept = keptDirectory() / recordedFile().filename();
    EXPECT_EQ(app->audioPath(), kept);
    EXPECT_FALSE(std::filesystem::exists(recordedFile()));
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    // The mask leaves the permission bits: only the owner may read and write the recording, and
    // only the owner may enter its directory.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(keptDirectory().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // An earlier version cleans up the temporary audio setting at launch: it must not name the kept recording.
    EXPECT_FALSE(defaults->read(stored::temporaryAudio));

    // Another dictation, made and finished, leaves it as it is.
    standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
    dictate();
    EXPECT_EQ(view->status(), inserted);
    EXPECT_TRUE(std::filesystem::exists(kept));
    app->applicationWillTerminate();
    app.reset();
    // The next run, with a secret store of its own and another style chosen meanwhile.
    platform.secretStore = std::make_shared<FakeSecretStore>();
    // The style in force is now no longer verbatim, so the retry below shows whether the recording
    // remembers its own.
    defaults->remove(stored::draftingStyles);
    launchArmed();
    EXPECT_EQ(app->audioPath(), kept);
    EXPECT_TRUE(logged("Recordings kept after a failed transcription: 1."));

    // Retried in the style it was recorded in: verbatim asks for no draft.
    const std::size_t requestsBefore = standIn.requests().size();
    // One reply is enough only if the retry stays verbatim; the default style would send a second
    // request for a draft.
    standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
    app->retryAudio();
    advance(1.0);
    EXPECT_EQ(view->status(), "Draft available \u00b7 Manual retry; draft available in the tray");
    EXPECT_EQ(standIn.requests().size(), requestsBefore + 1);
    ASSERT_FALSE(app->drafts().items().empty());
    EXPECT_EQ(app->drafts().items().back().text, spokenWords);
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_FALSE(app->hasKeptRecording());
    // The remembered style goes together with the recording, so no entry is left for a file that
    // no longer exists.
    EXPECT_FALSE(defaults->read(stored::keptRecordingStyles));
    expectPrivateLog();
}

TEST_F(Dictation, RecordingsAreCappedAtTwoMinutesAndDiscardedUnderAnInstant) {
    launchArmed();
    press();
    // Just past the limit of 120 seconds, while the shortcut is still held.
    advance(120.1);
    EXPECT_EQ(view->status(), "Two-minute recording safety limit reached");
    EXPECT_FALSE(app->isRecording());
    EXPECT_TRUE(std::filesystem::exists(recordedFile()));
    // Ends the hold that outlasted its recording; the next press needs a new hold.
    release();

    press();
    // A recording of 0.1 seconds is thrown away, while one of 0.15 seconds further down runs
    // through to an insertion.
    advance(0.1);
    release();
    EXPECT_EQ(view->status(), "Ready \u00b7 hold Fn / Globe to record");
    EXPECT_FALSE(std::filesystem::exists(recordedFile()));
    EXPECT_FALSE(defaults->contains(stored::temporaryAudio.key));
    EXPECT_TRUE(logged("Recording stopped: 0.10 seconds. Audio retained locally for playback."));
    // Covers both recordings so far: neither the one stopped at the limit nor the discarded one
    // was sent.
    EXPECT_TRUE(standIn.requests().empty());

    expectDictationReplies(APIProvider::openAI);
    press();
    advance(0.15);
    release();
    advance(1.0);
    EXPECT_EQ(view->status(), inserted);
}

TEST_F(Dictation, PausingWhileRecordingEndsItAndWakingWhilePausedArmsNothing) {
    launchArmed();
    press();
    advance(0.5);
    app->pauseMonitoring();
    EXPECT_FALSE(app->isRecording());
    EXPECT_TRUE(logged("Shortcut paused"));
    EXPECT_EQ(view->status(), "Paused \u00b7 resume from the tray");
    // A pause also drops the key from memory, so resuming has to read it again.
    EXPECT_FALSE(app->hasCachedKey());

    const std::size_t reads = platform.secretStore->calls().size();
    platform.workspace->wake();
    advance(0.1);
    // Waking must respect the pause: not even a key read is started.
    EXPECT_EQ(platform.secretStore->calls().size(), reads);
    EXPECT_EQ(view->status(), "Paused \u00b7 resume from the tray");

    // Written straight to the settings, without telling the session, so the wake below is what
    // notices it and arms.
    defaults->write(stored::shortcutPaused, false);
    platform.workspace->wake();
    advance(0.1);
    EXPECT_EQ(platform.secretStore->calls().size(), reads + 1);
    EXPECT_TRUE(app->isMonitorEnabled());
}

TEST_F(Dictation, ALockedSessionOrALostTapCancelsTheRecording) {
    launchArmed();
    press();
    advance(0.5);
    platform.workspace->lockSession();
    advance(0.1);
    EXPECT_EQ(view->status(), "Session locked or became inactive");
    EXPECT_FALSE(app->isRecording());
    // Lets go of the shortcut still held from the cancelled recording, so that the next press is a
    // new one.
    release();

    press();
    // Unlike the lock above, the lost tap is checked without advancing time: the recording must
    // end at once, because no release can arrive any more.
    platform.eventTap->disable();
    EXPECT_FALSE(app->isRecording());
    EXPECT_FALSE(app->isMonitorEnabled());
    EXPECT_EQ(view->status(), "Keyboard monitoring was interrupted. Re-enable monitoring.");
    EXPECT_TRUE(logged("Keyboard monitoring was interrupted. Re-enable monitoring."));
    // Re-armed one second after the interruption, not before.
    advance(0.999);
    EXPECT_FALSE(app->isMonitorEnabled());
    advance(0.002);
    EXPECT_TRUE(app->isMonitorEnabled());
}

TEST_F(Dictation, AShortcutPressWhileARunIsActiveIsOnlyLogged) {
    launchArmed();
    expectDictationReplies(APIProvider::openAI);
    press();
    advance(0.5);
    release();
    // No time has passed since the release, so the first run is still at work when this press
    // comes.
    press();
    EXPECT_TRUE(logged("Shortcut ignored while a recording or API request is active."));
    EXPECT_FALSE(app->isRecording());
    release();
    advance(1.0);
    // The ignored press and its release must leave the first run untouched, up to its verified
    // insertion.
    EXPECT_EQ(view->status(), inserted);
}

} // namespace
} // namespace talkwren::testing
