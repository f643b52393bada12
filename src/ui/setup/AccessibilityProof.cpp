/*
 * Runs the search for the shown text in the background, one at a time, and keeps the last answer
 * in found_, which holds() and proven() read.
 */
#include "ui/setup/AccessibilityProof.h"

namespace talkwren {

AccessibilityProof::AccessibilityProof(std::shared_ptr<Accessibility> accessibility,
                                       std::shared_ptr<MainThread> mainThread, std::function<void()> answered)
    : accessibility_(std::move(accessibility)), mainThread_(std::move(mainThread)), answered_(std::move(answered)) {}

void AccessibilityProof::check(const std::string& shownText) {
    // An empty found_ matches neither true nor false, so the first check waits for no interval. A
    // failed search begun at 10.0 is repeated from 12.0.
    if (shownText.empty() || searching_ || found_ == true || !accessibility_->isProcessTrusted()) return;
    if (found_ == false && mainThread_->now() - lastSearch_ < retryInterval) return;
    searching_ = true;
    lastSearch_ = mainThread_->now();
    auto search = [accessibility = accessibility_, shownText](std::stop_token) {
        return accessibility->findOwnElementNamed(shownText);
    };
    // A search that failed found nothing; it is made again later.
    runInBackground<bool>(mainThread_, {.lane = Lane::quick, .owner = lifetime_.token()}, std::move(search),
                          [this](Outcome<bool> outcome) { answer(outcome.succeeded() && outcome.value()); });
}

bool AccessibilityProof::holds() const { return accessibility_->isProcessTrusted() && found_.value_or(true); }

void AccessibilityProof::answer(bool found) {
    searching_ = false;
    // The first answer also counts as a change, because an empty optional differs from both
    // values.
    const bool changed = found_ != found;
    found_ = found;
    if (changed && answered_) answered_();
}

} // namespace talkwren
