#pragma once

#include "core/APIProvider.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace talkwren {

// A stored value: its key, its type in the store and what it reads as while none (or one of another
// type) is stored. Encoded records are read by their own types, which know their empty form.
struct DataSetting {
    std::string_view key;
};
struct TextSetting {
    std::string_view key;
    std::string_view fallback = {};
};
struct BooleanSetting {
    std::string_view key;
    bool fallback = false;
};
struct IntegerSetting {
    std::string_view key;
    std::int64_t fallback = 0;
};

// Every value the program keeps in the user defaults, the only place their keys are written. Keys
// and encodings are those earlier versions stored: renaming one loses the user's setting.
namespace stored {

// The chosen provider, as APIProvider's raw value; an unknown one counts as OpenAI too.
inline constexpr TextSetting apiProvider{"apiProvider", "OpenAI"};
// The OpenAI organization and project sent with requests; none while empty.
inline constexpr TextSetting apiOrganization{"apiOrganization"};
inline constexpr TextSetting apiProject{"apiProject"};
// The base URL of the user's own OpenAI-compatible server, as ServerAddress accepted it.
inline constexpr TextSetting localServerURL{"localServerURL", "http://localhost:8080/v1"};
// Whether highlighted text goes with the dictation.
inline constexpr BooleanSetting includeHighlightedText{"includeHighlightedText", true};
// The drafting styles (DraftingPreferences, JSON); the default styles while absent or unreadable.
inline constexpr DataSetting draftingStyles{"draftingStylesV1"};
// The user's terms (PersonalDictionary, JSON); none while absent.
inline constexpr DataSetting personalDictionary{"personalDictionary"};

// The recording shortcut (Shortcut, JSON); the modifier-only shortcut while absent or unreadable.
inline constexpr DataSetting shortcut{"shortcut"};
// Whether the user paused the shortcut.
inline constexpr BooleanSetting shortcutPaused{"shortcutPaused"};

// The saved drafts (DraftStore, JSON); none while absent.
inline constexpr DataSetting drafts{"draftsV2"};
// Saved drafts that could not be read, set aside once rather than overwritten.
inline constexpr DataSetting unreadableDrafts{"draftsV2.unreadable"};
// An earlier version's single saved draft, taken into the drafts at launch and then removed.
inline constexpr TextSetting pendingDraft{"pendingDraft"};

// The recording in progress, removed at the next launch if a crash left it behind.
inline constexpr TextSetting temporaryAudio{"temporaryAudio"};
// The drafting style of each kept recording: a JSON object of file name and style.
inline constexpr DataSetting keptRecordingStyles{"keptRecordingStyles"};

// Whether the user went through the setup guide to its end; the guide opens at launch until then.
inline constexpr BooleanSetting standaloneSetupComplete{"standaloneSetupComplete"};
inline constexpr BooleanSetting dailyUseSetupShown{"dailyUseSetupShown"};
// The setup guide's step by name; the first step while none is stored.
inline constexpr TextSetting setupGuideStage{"setupGuideStage"};
// An earlier version's index of its own setup steps, read while no stage is stored.
inline constexpr IntegerSetting setupGuideStep{"setupGuideStep"};

// Each provider's models, the provider's proposed ones while none is stored. OpenAI's keys have no
// prefix; the others' start with the provider's raw value.
inline TextSetting transcriptionModel(APIProvider provider) {
    constexpr std::array<std::string_view, 6> keys{"transcriptionModel",          "GeminiTranscriptionModel",
                                                   "GroqTranscriptionModel",      "Meta MuseTranscriptionModel",
                                                   "AnthropicTranscriptionModel", "Local serverTranscriptionModel"};
    return {keys[provider], provider.transcriptionModel()};
}

inline TextSetting draftModel(APIProvider provider) {
    constexpr std::array<std::string_view, 6> keys{"promptModel",         "GeminiDraftModel",
                                                   "GroqDraftModel",      "Meta MuseDraftModel",
                                                   "AnthropicDraftModel", "Local serverDraftModel"};
    return {keys[provider], provider.defaultModel()};
}

} // namespace stored

} // namespace talkwren
