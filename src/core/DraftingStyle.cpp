/*
 * Maps each drafting style to its stored name, its title and the instructions for the model. The
 * enum value indexes the table of names, while reading goes the other way by searching all styles
 * for an equal raw value. Stored text should enter through decode() or fromStoredValue(), which
 * also know the older names; fromRawValue() knows only the current ones.
 */
#include "core/DraftingStyle.h"

#include "core/DescribedError.h"
#include "core/Translatable.h"
#include "core/Unicode.h"

namespace talkwren {

namespace {

// Keeping both texts in one row means a single index serves rawValue() and title(), so the rows
// must follow the order of the enum.
struct StyleNames {
    std::string_view rawValue;
    std::string_view title;
};

// Indexed by DraftingStyle::Value.
constexpr std::array<StyleNames, 6> names{{
    {"default", QT_TRANSLATE_NOOP("talkwren::Message", "Expand into a prompt")},
    {"casual", QT_TRANSLATE_NOOP("talkwren::Message", "Casual")},
    {"formal", QT_TRANSLATE_NOOP("talkwren::Message", "Formal")},
    {"verbatim", QT_TRANSLATE_NOOP("talkwren::Message", "Verbatim")},
    {"codeAware", QT_TRANSLATE_NOOP("talkwren::Message", "Code-aware")},
    {"custom", QT_TRANSLATE_NOOP("talkwren::Message", "Custom")},
}};

// A macro rather than a constant, because adjacent string literals are joined at compile time and
// a string_view could not be joined to them that way.
#define TALKWREN_EDITING_PREAMBLE                                                                                      \
    "Edit the dictation for insertion. Preserve its meaning, language, names and facts. Return only the "              \
    "draft. Keep requests and questions as written without answering them."

constexpr std::string_view casualInstructions =
    TALKWREN_EDITING_PREAMBLE " Use natural conversational wording, tidy punctuation and remove false starts.";
constexpr std::string_view formalInstructions =
    TALKWREN_EDITING_PREAMBLE " Use polished, professional wording and complete sentences.";
constexpr std::string_view codeAwareInstructions =
    TALKWREN_EDITING_PREAMBLE " Preserve identifiers, commands, paths, casing and code syntax. Render clearly "
                              "dictated technical notation accurately.";
constexpr std::string_view customPrefix = TALKWREN_EDITING_PREAMBLE "\nFollow these drafting preferences: ";

#undef TALKWREN_EDITING_PREAMBLE

} // namespace

const std::array<DraftingStyle, 6> DraftingStyle::allCases{default_, casual, formal, verbatim, codeAware, custom};

std::optional<DraftingStyle> DraftingStyle::fromRawValue(std::string_view rawValue) {
    for (DraftingStyle style : allCases) {
        // Exact and case-sensitive: "codeAware" matches, "codeaware" does not.
        if (style.rawValue() == rawValue) return style;
    }
    return std::nullopt;
}

std::optional<DraftingStyle> DraftingStyle::fromStoredValue(std::string_view storedValue) {
    // The older names are translated before the ordinary search, which would not find them.
    // "lightEdit" gives casual, whose raw value is "casual", so the next save replaces the old
    // name.
    if (storedValue == "expand") return default_;
    if (storedValue == "lightEdit") return casual;
    return fromRawValue(storedValue);
}

DraftingStyle DraftingStyle::decode(std::string_view storedValue) {
    if (auto style = fromStoredValue(storedValue)) return *style;
    throw DecodingError("Unknown drafting style");
}

std::string_view DraftingStyle::rawValue() const { return names[value_].rawValue; }
std::string_view DraftingStyle::title() const { return names[value_].title; }

std::string DraftingStyle::instructions(std::string_view customInstructions) const {
    switch (value_) {
    case default_: return std::string(PromptInstructions::text);
    case casual: return std::string(casualInstructions);
    case formal: return std::string(formalInstructions);
    case verbatim: return {};
    case codeAware: return std::string(codeAwareInstructions);
    case custom: {
        const std::string trimmed = unicode::trimmed(customInstructions);
        // Custom with blank preferences falls back to the same text as the default style, so the
        // model is not sent a prefix with nothing after it.
        if (trimmed.empty()) return std::string(PromptInstructions::text);
        // Only the trimmed preferences follow the prefix, which already ends in a space.
        return std::string(customPrefix) + trimmed;
    }
    }
    return {};
}

} // namespace talkwren
