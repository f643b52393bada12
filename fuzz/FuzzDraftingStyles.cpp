/*
 * Gives fuzzStoredForm a decoder and an encoder for the drafting preferences, the decoder also
 * resolving styles.
 */
#include "FuzzStoredForm.h"

#include "core/DraftingPreferences.h"

// The stored drafting styles (stored::draftingStyles); every application's style resolves once read.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzStoredForm(
        data, size,
        [](std::string_view stored) {
            const auto preferences = talkwren::DraftingPreferences::decode(stored);
            // Identifiers come from the input itself, so lookups meet arbitrary keys; the results
            // are dropped.
            for (const auto& [identifier, rule] : preferences.apps) preferences.style(identifier);
            return preferences;
        },
        [](const talkwren::DraftingPreferences& preferences) { return preferences.encode(); });
}
