#pragma once

#include "core/APIProvider.h"
#include "core/DraftingStyle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// What a drafting request says to the model: the style's instructions and the user's messages,
// the highlighted reference text first when there is some, then the transcript.
struct DraftingConversation {
    std::string instructions;
    std::vector<std::string> userMessages;

    // Highlighted text of only white space is left out entirely. The framing sentence names the
    // two messages as the provider's request form presents them.
    static DraftingConversation make(std::string_view transcript, std::optional<std::string_view> highlightedText,
                                     DraftingStyle style, std::string_view customInstructions, APIProvider provider);
};

} // namespace talkwren
