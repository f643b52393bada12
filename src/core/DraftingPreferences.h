#pragma once

#include "core/DraftingStyle.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// A per-application override. An absent style lets the group style (or the default) apply.
struct AppDraftingRule {
    std::string name;
    std::optional<DraftingStyle> style;

    bool operator==(const AppDraftingRule&) const = default;
};

// Every drafting preference, and the resolution of the style for an application.
struct DraftingPreferences {
    DraftingStyle defaultStyle = DraftingStyle::default_;
    std::optional<std::string> customInstructions;
    // Group raw value ("Chat", "Email", "Docs", "Code") to the group's style.
    std::map<std::string, DraftingStyle, std::less<>> groups;
    // Lower-cased application identifier to its rule.
    std::map<std::string, AppDraftingRule, std::less<>> apps;

    // The style for the application with this identifier (absent when unknown): its own rule,
    // else its group's style, else the default style.
    DraftingStyle style(std::optional<std::string_view> bundleIdentifier) const;

    std::string encode() const;
    // Throws DecodingError on anything but the stored form.
    static DraftingPreferences decode(std::string_view json);

    bool operator==(const DraftingPreferences&) const = default;
};

} // namespace talkwren
