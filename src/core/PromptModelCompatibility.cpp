/*
 * Decides which model ids can be used for prompt drafting. One anchored pattern judges either the
 * id itself or the base piece inside a fine-tuned id, and a listing is then filtered by shutdown
 * date, support and duplicates before it is sorted. Nothing is remembered between calls.
 */
#include "core/PromptModelCompatibility.h"

#include "core/LocalizedStandardOrder.h"
#include "core/Unicode.h"

#include <algorithm>
#include <set>

namespace talkwren {

namespace {

// The supported families, each with or without a snapshot date suffix.
constexpr std::string_view compatiblePattern =
    "^(?:gpt-4o(?:-mini)?|gpt-4\\.1(?:-mini|-nano)?|gpt-5(?:\\.[0-9]+)?(?:-mini|-nano|-pro|-sol|-terra|-luna)?|"
    "gpt-6(?:\\.[0-9]+)?(?:-astra|-sol|-terra|-luna)?|o1(?:-pro)?|o3(?:-mini|-pro)?|o4-mini)(?:-\\d{4}-\\d{2}-\\d{2})?"
    "$";

constexpr std::string_view fineTunedPrefix = "ft:";

// The base model of "ft:base:organization:suffix:id", or absent when the id has fewer than four
// colon-separated pieces (empty pieces count).
std::optional<std::string_view> fineTunedBase(std::string_view modelID) {
    // Three colons make four pieces, so "ft:gpt-4o:acme:" passes and yields "gpt-4o". The caller
    // must have checked the prefix, because its length is cut off unconditionally.
    if (std::count(modelID.begin(), modelID.end(), ':') < 3) return std::nullopt;
    const std::string_view afterPrefix = modelID.substr(fineTunedPrefix.size());
    return afterPrefix.substr(0, afterPrefix.find(':'));
}

bool isBeforeShutdown(const ListedModel& model, std::string_view today) {
    // Text comparison orders dates correctly only while both are zero-padded "YYYY-MM-DD". A model
    // whose shutdown date equals today is already excluded.
    return !model.shutdownDate || today < *model.shutdownDate;
}

} // namespace

bool PromptModelCompatibility::supports(std::string_view modelID) {
    if (!modelID.starts_with(fineTunedPrefix)) return unicode::matchesWhole(compatiblePattern, modelID);
    const std::optional<std::string_view> base = fineTunedBase(modelID);
    return base && unicode::matchesWhole(compatiblePattern, *base);
}

std::vector<std::string> PromptModelCompatibility::promptModels(const std::vector<ListedModel>& models,
                                                                std::string_view today) {
    std::set<std::string, std::less<>> seen;
    std::vector<std::string> ids;
    for (const ListedModel& model : models) {
        // The insertion comes last, so `seen` holds accepted ids only and a repeated id fails on
        // `second`.
        if (isBeforeShutdown(model, today) && supports(model.id) && seen.insert(model.id).second)
            ids.push_back(model.id);
    }
    std::stable_sort(ids.begin(), ids.end(), LocalizedStandardOrder());
    return ids;
}

} // namespace talkwren
