#include "services/PasteDestination.h"

#include <utility>

namespace talkwren {

namespace {

// A different change count means the user or another application put something newer there,
// which wins over the snapshot.
void restoreUnlessReplaced(Pasteboard& pasteboard, std::int64_t draftChangeCount,
                           const std::vector<PasteboardItem>& snapshot) {
    // In one change: an empty pasteboard in between is a change of its own, which clipboard
    // managers act on.
    if (pasteboard.changeCount() == draftChangeCount) pasteboard.writeItems(snapshot);
}

PasteResult refused(std::string_view reason) { return PasteResult{false, std::string(reason), false}; }

constexpr std::string_view focusMoved = "the focus is no longer in the captured field";

// Why the key poster posted nothing; empty when it posted.
std::string_view refusalOf(PasteKeyOutcome outcome) {
    switch (outcome) {
    case PasteKeyOutcome::posted: return {};
    case PasteKeyOutcome::notPermitted: return "posting key presses is not permitted";
    case PasteKeyOutcome::modifierHeld: return "a modifier key is still held";
    case PasteKeyOutcome::focusLeftWindow: return "the keyboard focus is no longer in the captured window";
    case PasteKeyOutcome::userPressed: return "a key or mouse button was pressed during the paste";
    case PasteKeyOutcome::failed: break;
    }
    return "the paste key press could not be posted";
}

} // namespace

// The user's contents after a posted paste, put back once: when the draft has shown in the place
// and its least time has passed, or when the fetch bound has passed, whichever comes first.
struct PasteDestination::PendingRestore {
    std::shared_ptr<Pasteboard> pasteboard;
    std::int64_t draftChangeCount;
    std::vector<PasteboardItem> snapshot;
    bool fetched = false;
    bool leastTimePassed = false;
    bool done = false;

    void fetchedNow() {
        fetched = true;
        if (leastTimePassed) run();
    }
    void leastTimeOver() {
        leastTimePassed = true;
        if (fetched) run();
    }
    void run() {
        if (std::exchange(done, true)) return;
        restoreUnlessReplaced(*pasteboard, draftChangeCount, snapshot);
    }
};

PasteDestination::PasteDestination(PlatformServices services, ProcessID pid)
    : services_(std::move(services)), keyWindow_(services_.keyPoster->keyWindow(pid)) {}

void PasteDestination::verifyOnArrival(std::string text, ArrivalHandler done) {
    awaitArrival(std::move(text), [restore = pendingRestore_, done = std::move(done)](bool verified) {
        // Shown in the place: the pasting application has fetched the draft.
        if (verified && restore) restore->fetchedNow();
        done(verified);
    });
}

std::string_view PasteDestination::insertInPlace(std::string_view) {
    return "this place takes a draft only through the paste key press";
}

void PasteDestination::paste(std::string_view text, PasteDone done) {
    if (services_.insertion == Insertion::accessibility) {
        insertOrPaste(text, std::move(done));
        return;
    }
    pasteWithKey(std::string(text), std::move(done));
}

void PasteDestination::pasteWithKey(std::string text, PasteDone done) {
    pasteOnceModifiersAreLetGo(std::move(text), services_.mainThread->now() + modifierReleaseWait,
                               services_.keyPoster->watchPresses(), std::move(done));
}

// One attempt either way: the paste key press follows only an insertion the place refused and that
// left it exactly as captured, so the draft can never go in twice.
void PasteDestination::insertOrPaste(std::string_view text, PasteDone done) {
    if (!matches()) {
        done(refused(focusMoved));
        return;
    }
    const std::string_view refusal = insertInPlace(text);
    if (refusal.empty()) {
        done(PasteResult{true, {}, false});
        return;
    }
    const std::string insertion(refusal);
    // A toolkit may take part of it (the selection deleted, the insertion refused).
    if (!matches()) {
        done(refused(insertion + ", and it changed meanwhile: nothing is pasted"));
        return;
    }
    if (!services_.keyPoster->mayPost()) {
        done(refused(insertion + ", and this desktop lets no program post the paste key press"));
        return;
    }
    pasteWithKey(std::string(text), [insertion, done = std::move(done)](const PasteResult& result) {
        done(result.posted ? result
                           : refused(insertion + ", and the paste key press was not posted: " + result.refusal));
    });
}

void PasteDestination::pasteOnceModifiersAreLetGo(std::string text, double deadline, PressWatch presses,
                                                  PasteDone done) {
    if (!services_.keyPoster->modifiersHeld()) {
        pasteOnceClipboardIsRead(std::move(text), std::move(presses), std::move(done));
        return;
    }
    if (services_.mainThread->now() >= deadline) {
        done(refused(refusalOf(PasteKeyOutcome::modifierHeld)));
        return;
    }
    services_.mainThread->runAfter(modifierPollInterval, [this, alive = std::weak_ptr(alive_), text = std::move(text),
                                                          deadline, presses = std::move(presses),
                                                          done = std::move(done)]() mutable {
        if (alive.expired()) return;
        pasteOnceModifiersAreLetGo(std::move(text), deadline, std::move(presses), std::move(done));
    });
}

void PasteDestination::pasteOnceClipboardIsRead(std::string text, PressWatch presses, PasteDone done) {
    if (const std::string_view refusal = refusalNow(*presses); !refusal.empty()) {
        done(refused(refusal));
        return;
    }
    const std::int64_t userChangeCount = services_.pasteboard->changeCount();
    services_.pasteboard->readSnapshot([this, alive = std::weak_ptr(alive_), text = std::move(text),
                                        presses = std::move(presses), userChangeCount,
                                        done = std::move(done)](std::optional<std::vector<PasteboardItem>> snapshot) {
        if (alive.expired()) return;
        done(pasteNow(text, *presses, userChangeCount, std::move(snapshot)));
    });
}

// From here on nothing waits: each check holds until the next step.
PasteResult PasteDestination::pasteNow(std::string_view text, KeyPoster::PressWatch& presses,
                                       std::int64_t userChangeCount,
                                       std::optional<std::vector<PasteboardItem>> snapshot) {
    Pasteboard& pasteboard = *services_.pasteboard;
    if (!snapshot) return refused("the clipboard could not be read");
    if (pasteboard.changeCount() != userChangeCount) return refused("the clipboard changed while it was read");
    if (const std::string_view refusal = refusalNow(presses); !refusal.empty()) return refused(refusal);

    if (!pasteboard.setTransientString(text)) {
        pasteboard.writeItems(*snapshot);
        return refused("the draft could not be put on the clipboard");
    }
    const std::int64_t draftChangeCount = pasteboard.changeCount();

    // Checked right before posting: on Linux the key press goes to whatever has the focus. The key
    // poster checks its part once more as it posts.
    std::string_view refusal = refusalNow(presses);
    if (refusal.empty()) refusal = refusalOf(services_.keyPoster->postPaste(pid(), *keyWindow_, presses));
    if (!refusal.empty()) {
        restoreUnlessReplaced(pasteboard, draftChangeCount, *snapshot);
        return refused(refusal);
    }
    restoreWhenFetched(draftChangeCount, std::move(*snapshot));
    return PasteResult{true, {}, true};
}

std::string_view PasteDestination::refusalNow(KeyPoster::PressWatch& presses) const {
    if (!matches()) return focusMoved;
    // A screen locker, an open menu or a grabbing prompt would receive the key press.
    if (services_.secureInput->isEnabled()) return "another program holds the keyboard";
    KeyPoster& keyPoster = *services_.keyPoster;
    if (!keyPoster.mayPost()) return refusalOf(PasteKeyOutcome::notPermitted);
    // Another window of the same program, which the accessibility focus may not show yet.
    if (!keyWindow_ || keyPoster.keyWindow(pid()) != keyWindow_) return refusalOf(PasteKeyOutcome::focusLeftWindow);
    // A click may move the focus after any check; the user's typing would mix with the draft.
    if (presses.sawPress()) return refusalOf(PasteKeyOutcome::userPressed);
    return {};
}

void PasteDestination::restoreWhenFetched(std::int64_t draftChangeCount, std::vector<PasteboardItem> snapshot) {
    pendingRestore_ =
        std::make_shared<PendingRestore>(PendingRestore{services_.pasteboard, draftChangeCount, std::move(snapshot)});
    // Holds the restore, not the destination, which may be gone by then.
    services_.mainThread->runAfter(leastDraftTime, [restore = pendingRestore_] { restore->leastTimeOver(); });
    services_.mainThread->runAfter(fetchBound, [restore = pendingRestore_] { restore->run(); });
}

} // namespace talkwren
