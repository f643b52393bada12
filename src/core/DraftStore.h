#pragma once

#include "core/SavedDraft.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// The saved drafts, oldest first. A plain value: it never writes itself; whoever changes it stores it.
class DraftStore {
public:
    const std::vector<SavedDraft>& items() const { return items_; }

    // Appends a new draft made now and returns its id.
    Uuid append(std::string text, std::optional<std::string> transcript, bool transcriptOnly,
                std::optional<DraftingStyle> style);
    // Removes every draft with this id; an unknown id is not an error.
    void remove(const Uuid& id);

    std::string encode() const;
    // Strict: any malformed draft makes the whole store a DecodingError.
    static DraftStore decode(std::string_view json);

private:
    std::vector<SavedDraft> items_;
};

} // namespace talkwren
