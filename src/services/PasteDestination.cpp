#include "services/PasteDestination.h"

#include <utility>

namespace talkwren {

namespace {

// Long enough for the receiving application to have fetched the draft: restoring earlier makes
// some editors paste the old contents.
constexpr double restoreDelay = 1.0;

void restore(Pasteboard& pasteboard, const std::vector<PasteboardItem>& snapshot) {
    pasteboard.clear();
    if (!snapshot.empty()) pasteboard.writeItems(snapshot);
}

// A different change count means the user or another application put something newer there,
// which wins over the snapshot.
void restoreUnlessReplaced(Pasteboard& pasteboard, std::int64_t draftChangeCount,
                           const std::vector<PasteboardItem>& snapshot) {
    if (pasteboard.changeCount() == draftChangeCount) restore(pasteboard, snapshot);
}

PasteResult refused(std::string_view reason) { return PasteResult{false, std::string(reason)}; }

} // namespace

PasteDestination::PasteDestination(PlatformServices services) : services_(std::move(services)) {}

void PasteDestination::paste(std::string_view text, PasteDone done) {
    pasteOnceModifiersAreLetGo(std::string(text), services_.mainThread->now() + modifierReleaseWait, std::move(done));
}

void PasteDestination::pasteOnceModifiersAreLetGo(std::string text, double deadline, PasteDone done) {
    if (!services_.keyPoster->modifiersHeld()) {
        done(pasteNow(text));
        return;
    }
    if (services_.mainThread->now() >= deadline) {
        done(refused("a modifier key is still held"));
        return;
    }
    services_.mainThread->runAfter(modifierPollInterval, [this, alive = std::weak_ptr(alive_), text = std::move(text),
                                                          deadline, done = std::move(done)]() mutable {
        if (alive.expired()) return;
        pasteOnceModifiersAreLetGo(std::move(text), deadline, std::move(done));
    });
}

// From here on nothing waits: each check holds until the next step.
PasteResult PasteDestination::pasteNow(std::string_view text) {
    if (const std::string_view refusal = refusalNow(); !refusal.empty()) return refused(refusal);

    Pasteboard& pasteboard = *services_.pasteboard;
    const std::int64_t userChangeCount = pasteboard.changeCount();
    std::optional<std::vector<PasteboardItem>> snapshot = pasteboard.snapshot();
    if (!snapshot) return refused("the clipboard could not be read");
    if (pasteboard.changeCount() != userChangeCount) return refused("the clipboard changed while it was read");
    if (const std::string_view refusal = refusalNow(); !refusal.empty()) return refused(refusal);

    pasteboard.clear();
    if (!pasteboard.setTransientString(text)) {
        restore(pasteboard, *snapshot);
        return refused("the draft could not be put on the clipboard");
    }
    const std::int64_t draftChangeCount = pasteboard.changeCount();

    // Checked right before posting: on Linux the key press goes to whatever has the focus.
    std::string_view refusal = refusalNow();
    if (refusal.empty() && !services_.keyPoster->postPaste(pid())) refusal = "the paste key press could not be posted";
    if (!refusal.empty()) {
        restoreUnlessReplaced(pasteboard, draftChangeCount, *snapshot);
        return refused(refusal);
    }
    restoreLater(draftChangeCount, std::move(*snapshot));
    return PasteResult{true, {}};
}

std::string_view PasteDestination::refusalNow() const {
    if (!matches()) return "the focus is no longer in the captured field";
    // A screen locker, an open menu or a grabbing prompt would receive the key press.
    if (services_.secureInput->isEnabled()) return "another program holds the keyboard";
    if (!services_.keyPoster->mayPost()) return "posting key presses is not permitted";
    return {};
}

void PasteDestination::restoreLater(std::int64_t draftChangeCount, std::vector<PasteboardItem> snapshot) const {
    // Holds the pasteboard and the snapshot, not the destination, which may be gone by then.
    services_.mainThread->runAfter(restoreDelay, [pasteboard = services_.pasteboard, draftChangeCount,
                                                  snapshot = std::move(snapshot)] {
        restoreUnlessReplaced(*pasteboard, draftChangeCount, snapshot);
    });
}

} // namespace talkwren
