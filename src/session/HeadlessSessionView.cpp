/*
 * Writes each call from the session into public fields that can be read afterwards. Current values
 * are overwritten, while statuses, draft lists and practice results are also appended, so their
 * order can be checked.
 */
#include "session/HeadlessSessionView.h"

namespace talkwren {

const std::string& HeadlessSessionView::status() const {
    // The function returns a reference, so the empty text used before the first status has to
    // outlive the call.
    static const std::string none;
    return statuses.empty() ? none : statuses.back().text;
}

void HeadlessSessionView::showStatus(const SessionStatus& status, bool showProcessingPanel) {
    current = status;
    shown.push_back(status);
    statuses.push_back({status.text(), showProcessingPanel});
    if (onStatus) onStatus(statuses.back().text);
}

void HeadlessSessionView::showDrafts(const DraftStore& store, const std::optional<Uuid>& selected) {
    drafts = store;
    draftsShown.push_back(store.items());
    selectedDraft = selected;
}

void HeadlessSessionView::showLoginState(const Message& label, LoginSwitchState state) {
    loginLabel = label.english();
    loginState = state;
}

void HeadlessSessionView::openRecordingIndicator() {
    recordingIndicatorOpen = true;
    ++recordingIndicatorOpenings;
}

void HeadlessSessionView::openTermEditor(const std::string& spelling, const std::string& heardAs) {
    termEditor = {spelling, heardAs};
}

bool HeadlessSessionView::offerPracticeRecording(const Uuid& generation, bool) {
    // A refused offer leaves practiceGeneration untouched; an accepted one sets the token that
    // isPracticeRecording compares against.
    if (!guideTakesPractice) return false;
    practiceGeneration = generation;
    return true;
}

void HeadlessSessionView::practiceFinished(const Uuid& generation, const std::string& draft) {
    practiceResults.emplace_back(generation, draft);
}

} // namespace talkwren
