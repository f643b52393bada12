#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// How a transcript is turned into a draft, in the order style pickers list them.
class DraftingStyle {
public:
    // `default_` carries a trailing underscore only because `default` is a C++ keyword.
    enum Value : std::uint8_t { default_, casual, formal, verbatim, codeAware, custom };

    constexpr DraftingStyle(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<DraftingStyle, 6> allCases;

    static std::optional<DraftingStyle> fromRawValue(std::string_view rawValue);
    // The raw values plus the names older versions stored ("expand", "lightEdit").
    static std::optional<DraftingStyle> fromStoredValue(std::string_view storedValue);
    // As fromStoredValue, but an unknown name is a DecodingError "Unknown drafting style".
    static DraftingStyle decode(std::string_view storedValue);

    std::string_view rawValue() const;
    std::string_view title() const;
    // The system instructions sent to the language model; empty for verbatim, which sends nothing.
    std::string instructions(std::string_view customInstructions) const;

private:
    Value value_;
};

// The expand-into-a-prompt instructions, also those of the default style.
struct PromptInstructions {
    static const std::string_view text;
};

} // namespace talkwren
