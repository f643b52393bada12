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

} // namespace

PasteDestination::PasteDestination(PlatformServices services) : services_(std::move(services)) {}

bool PasteDestination::paste(std::string_view text) {
    if (!matches() || !services_.keyPoster->mayPost()) return false;

    Pasteboard& pasteboard = *services_.pasteboard;
    const std::int64_t userChangeCount = pasteboard.changeCount();
    std::optional<std::vector<PasteboardItem>> snapshot = pasteboard.snapshot();
    if (!snapshot || pasteboard.changeCount() != userChangeCount || !matches()) return false;

    pasteboard.clear();
    if (!pasteboard.setString(text)) {
        restore(pasteboard, *snapshot);
        return false;
    }
    const std::int64_t draftChangeCount = pasteboard.changeCount();

    // Checked right before posting: on Linux the key press goes to whatever has the focus.
    if (!matches() || !services_.keyPoster->postPaste(pid())) {
        restoreUnlessReplaced(pasteboard, draftChangeCount, *snapshot);
        return false;
    }
    restoreLater(draftChangeCount, std::move(*snapshot));
    return true;
}

void PasteDestination::restoreLater(std::int64_t draftChangeCount, std::vector<PasteboardItem> snapshot) const {
    // Holds the pasteboard and the snapshot, not the destination, which may be gone by then.
    services_.mainThread->runAfter(restoreDelay, [pasteboard = services_.pasteboard, draftChangeCount,
                                                  snapshot = std::move(snapshot)] {
        restoreUnlessReplaced(*pasteboard, draftChangeCount, snapshot);
    });
}

} // namespace talkwren
