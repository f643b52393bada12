/*
 * Carries out the user's commands on saved drafts and recorded audio: select, retry, copy, discard
 * and cancel. Both retries do nothing while a recording or a run is under way; otherwise they
 * close the gate under a new token and hand either audio or a transcript to runPipeline. The
 * window commands work on the selected draft, while the two menu commands receive a draft's id as
 * text.
 */
#include "session/DiagnosticApp.h"

#include "core/Translatable.h"

namespace talkwren {

namespace {
constexpr const char* manualRetry = QT_TRANSLATE_NOOP("talkwren::Message", "Manual retry; draft available in the tray");
} // namespace

void DiagnosticApp::selectDraft(const Uuid& id) {
    selectedDraftID_ = id;
    refreshDrafts();
}

// A manual retry runs under a new token with a closed gate: it never pastes.
void DiagnosticApp::retryWithClosedGate() {
    generation_ = Uuid::random();
    // The order matters: invalidating first would be undone by assigning the fresh gate, and the
    // retry would start with an open one.
    gate_ = InsertionGate();
    gate_.invalidate(manualRetry);
    dropDestination();
}

// A recording kept after a failed transcription goes first, in the style it was made with.
void DiagnosticApp::retryAudio() {
    const std::optional<KeptRecordings::Recording> kept = keptRecordings_.newest();
    // With neither a kept recording nor audioURL_ there is nothing to send, so the call ends
    // before the token and gate are touched.
    if (recording_ || processing_ || (!kept && !audioURL_)) return;
    retryWithClosedGate();
    if (kept) {
        runPipeline(kept->path, std::nullopt, kept->style, std::nullopt);
    } else {
        runPipeline(audioURL_, std::nullopt, recordingStyle_, std::nullopt);
    }
}

void DiagnosticApp::retryDrafting() {
    const SavedDraft* draft = selectedDraft();
    if (recording_ || processing_ || !draft || !draft->transcript) {
        status({SessionStatus::Kind::problem,
                QT_TRANSLATE_NOOP("talkwren::Message", "Select a draft with a transcript to retry")});
        return;
    }
    // Transcript and style are copied out while the draft pointer is known to be good, so the run
    // does not depend on that draft staying in place.
    const std::string transcript = *draft->transcript;
    const DraftingStyle style = draft->style.value_or(DraftingStyle::default_);
    retryWithClosedGate();
    runPipeline(std::nullopt, transcript, style, std::nullopt);
}

void DiagnosticApp::addTermFromDraft() {
    const SavedDraft* draft = selectedDraft();
    if (!draft) return;
    const std::string heardAs = draft->transcript ? view_->selectedTranscriptText() : std::string();
    // A draft that is only a transcript has no separate wording to offer, so its transcript
    // selection fills both fields. With "Talkwren" selected in the draft and "talk wren" in the
    // transcript, the editor opens with those two; with nothing selected in the draft, it opens
    // with "talk wren" twice.
    std::string spelling = draft->isTranscriptOnly() ? std::string() : view_->selectedDraftText();
    if (spelling.empty()) spelling = heardAs;
    view_->openTermEditor(spelling, heardAs);
}

void DiagnosticApp::copyTranscript() {
    const SavedDraft* draft = selectedDraft();
    if (draft && draft->transcript) writePasteboard(*draft->transcript);
}

void DiagnosticApp::copyDraft() {
    const SavedDraft* draft = selectedDraft();
    if (!draft) return;
    writePasteboard(draft->text);
    log("Pending draft copied by explicit request. It remains available until discarded.");
}

void DiagnosticApp::discardDraft() {
    if (selectedDraftID_) drafts_.remove(*selectedDraftID_);
    refreshDrafts();
    log("Selected draft discarded.");
    status({SessionStatus::Kind::done, QT_TRANSLATE_NOOP("talkwren::Message", "Draft discarded"),
            QT_TRANSLATE_NOOP("talkwren::Message", "ready to record")});
}

void DiagnosticApp::copyLogs() { writePasteboard(logs_.text()); }

void DiagnosticApp::copyMenuDraft(std::string_view representedObject) {
    const std::optional<Uuid> id = Uuid::parse(representedObject);
    if (!id) return;
    // The id is looked up afresh in the store. If no draft carries it any more, the loop runs out
    // and both clipboard and status stay as they were.
    for (const SavedDraft& draft : drafts_.items()) {
        if (draft.id != *id) continue;
        writePasteboard(draft.text);
        status({SessionStatus::Kind::done, QT_TRANSLATE_NOOP("talkwren::Message", "Draft copied"),
                QT_TRANSLATE_NOOP("talkwren::Message", "paste it wherever you choose")});
        return;
    }
}

void DiagnosticApp::discardMenuDraft(std::string_view representedObject) {
    const std::optional<Uuid> id = Uuid::parse(representedObject);
    if (!id) return;
    drafts_.remove(*id);
    refreshDrafts();
}

void DiagnosticApp::cancelClicked() {
    cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Recording or processing cancelled"));
}

} // namespace talkwren
