#pragma once

#include "core/Date.h"
#include "core/DraftingStyle.h"
#include "core/Uuid.h"

#include <optional>
#include <string>

namespace talkwren {

// One draft (or raw transcript) the user may still need.
struct SavedDraft {
    Uuid id;
    std::string text;
    Date created;
    // Absent for drafts migrated from the old single pending draft.
    std::optional<std::string> transcript;
    std::optional<DraftingStyle> style;
    // Absent in drafts written by older versions, which counts as false.
    std::optional<bool> transcriptOnly;

    bool isTranscriptOnly() const { return transcriptOnly.value_or(false); }

    bool operator==(const SavedDraft&) const = default;
};

} // namespace talkwren
