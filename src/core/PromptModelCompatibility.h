#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talkwren {

// One entry of OpenAI's model list.
struct ListedModel {
    std::string id;
    // "YYYY-MM-DD" when a shutdown has been announced.
    std::optional<std::string> shutdownDate;

    bool operator==(const ListedModel&) const = default;
};

// Which OpenAI models the drafting request is known to work with: text models of the supported
// families, their dated snapshots, and models fine-tuned from them.
class PromptModelCompatibility {
public:
    // Case-sensitive; a fine-tuned id ("ft:base:organization:suffix:id") is judged by its base.
    static bool supports(std::string_view modelID);

    // The supported ids among `models` whose shutdown date, if any, is still after `today`
    // ("YYYY-MM-DD"), each once, in the localized standard order.
    static std::vector<std::string> promptModels(const std::vector<ListedModel>& models, std::string_view today);
};

} // namespace talkwren
