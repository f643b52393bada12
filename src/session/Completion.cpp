#include "session/DiagnosticApp.h"

#include "core/Translatable.h"

namespace talkwren {

// What the verification step needs to know about the paste it checks.
struct DiagnosticApp::PasteOutcome {
    Uuid token;
    bool dispatched = false;
    std::shared_ptr<PasteDestination> destination;
    std::string draft;
    Uuid savedID;
};

namespace {
constexpr double readBackDelay = 0.25;
constexpr std::string_view notVerified =
    "Insertion could not be verified from field text. Draft retained; no automatic retry.";
} // namespace

void DiagnosticApp::completeDraft(const std::string& draft, const std::string& transcript, DraftingStyle style,
                                  const std::optional<Uuid>& replacing) {
    if (!processing_) return;
    // In the same store as the draft, so that the saved drafts hold one or the other at any time.
    if (replacing) drafts_.remove(*replacing);
    const Uuid savedID = drafts_.append(draft, transcript, false, style);
    selectedDraftID_ = savedID;
    refreshDrafts();
    const bool destinationMatches = destination_ && destination_->matches();
    if (destinationMatches && gate_.claimAttempt(true)) {
        pasteDraft(draft, savedID);
        return;
    }
    if (!destinationMatches) gate_.invalidate(QT_TRANSLATE_NOOP("talkwren::Message", "Destination changed"));
    keepDraft();
}

// What a posted paste did: a key press, or an insertion over the accessibility bus.
std::string_view DiagnosticApp::postedLine(const PasteResult& result) {
    if (!result.byPasteKey)
        return "Draft inserted into the captured field over the accessibility bus. No Return or Send action.";
    return "Ctrl+V dispatched to captured application process. No Return or Send action.";
}

void DiagnosticApp::pasteDraft(const std::string& draft, const Uuid& savedID) {
    // The paste's own text and selection changes are not the user's.
    destination_->stopObserving();
    completing_ = true;
    // The paste may first wait for the user to let go of held modifiers. It holds no reference to
    // the destination: a destination dropped meanwhile ends the paste.
    destination_->paste(draft, [this, alive = std::weak_ptr(alive_), token = generation_, draft,
                                savedID](const PasteResult& result) {
        if (alive.expired() || generation_ != token) return;
        log(result.posted ? std::string(postedLine(result)) : "Paste aborted: " + result.refusal + ".");
        PasteOutcome outcome{token, result.posted, destination_, draft, savedID};
        mainThread().runAfter(readBackDelay, guarded([this, outcome = std::move(outcome)] { verifyPaste(outcome); }));
    });
}

void DiagnosticApp::keepDraft() {
    processing_ = false;
    dropDestination();
    const Message reason = gate_.reason().value_or(QT_TRANSLATE_NOOP("talkwren::Message", "destination unavailable"));
    endWithoutInsertion(
        {SessionStatus::Kind::draftKept, QT_TRANSLATE_NOOP("talkwren::Message", "Draft available"), reason});
    log("No insertion: " + reason.english() + ". Use Copy draft.");
}

void DiagnosticApp::endWithoutInsertion(const SessionStatus& outcome) {
    status(outcome);
    if (!view_->isPracticeRecording(generation_)) view_->dictationNotInserted(outcome);
}

void DiagnosticApp::verifyPaste(const PasteOutcome& outcome) {
    if (generation_ != outcome.token) return;
    if (!outcome.dispatched) {
        endCompletion();
        endWithoutInsertion({SessionStatus::Kind::draftKept,
                             QT_TRANSLATE_NOOP("talkwren::Message", "Insertion unavailable"),
                             QT_TRANSLATE_NOOP("talkwren::Message", "draft saved")});
        log(notVerified);
        return;
    }
    // The destination stays until the read-back ends; a cancel meanwhile drops it, which ends the
    // wait without an answer.
    outcome.destination->verifyOnArrival(outcome.draft, [this, alive = std::weak_ptr(alive_), token = outcome.token,
                                                         savedID = outcome.savedID](bool verified) {
        if (alive.expired() || generation_ != token) return;
        endCompletion();
        if (!verified) {
            endWithoutInsertion(
                {SessionStatus::Kind::draftKept, QT_TRANSLATE_NOOP("talkwren::Message", "Insertion attempted"),
                 QT_TRANSLATE_NOOP("talkwren::Message", "draft saved; check the destination before copying")});
            log(notVerified);
            return;
        }
        status({SessionStatus::Kind::inserted, QT_TRANSLATE_NOOP("talkwren::Message", "Inserted and verified"),
                QT_TRANSLATE_NOOP("talkwren::Message", "edit and send yourself")});
        log("Read-back matched exact expected text, including surrounding content.");
        // Stored once the outcome is out: the disk's sync takes longer than all else here, and a draft
        // a crash leaves meanwhile loses nothing.
        mainThread().post(guarded([this, savedID] {
            drafts_.remove(savedID);
            refreshDrafts();
        }));
    });
}

void DiagnosticApp::endCompletion() {
    processing_ = false;
    completing_ = false;
    // Released on the next turn: this may run inside the destination's own notification.
    mainThread().post([ended = std::move(destination_)] {});
}

} // namespace talkwren
