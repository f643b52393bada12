#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// The closed list of providers, in the order provider pickers list them.
class APIProvider {
public:
    enum Value : std::uint8_t { openAI, gemini, groq, meta, anthropic };

    constexpr APIProvider(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<APIProvider, 5> allCases;

    // Exact, case-sensitive match against the raw values; anything else is absent.
    static std::optional<APIProvider> fromRawValue(std::string_view rawValue);

    // The persisted identity of the provider.
    std::string_view rawValue() const;
    std::string_view displayName() const;
    // The model proposed for transcription when the user has chosen none.
    std::string_view transcriptionModel() const;
    // The proposed drafting (prompt) model.
    std::string_view defaultModel() const;
    // One-sentence privacy note shown under the provider picker.
    std::string dataHandling() const;
    // The same with %1 in place of the provider's name, as marked for translation.
    std::string_view dataHandlingTemplate() const;

private:
    Value value_;
};

} // namespace talkwren
