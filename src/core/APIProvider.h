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
    enum Value : std::uint8_t { openAI, gemini, groq, meta, anthropic, localServer };

    constexpr APIProvider(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<APIProvider, 6> allCases;

    // Exact, case-sensitive match against the raw values; anything else is absent.
    static std::optional<APIProvider> fromRawValue(std::string_view rawValue);

    // The persisted identity of the provider.
    std::string_view rawValue() const;
    std::string_view displayName() const;
    // The model proposed for transcription when the user has chosen none.
    std::string_view transcriptionModel() const;
    // The proposed drafting (prompt) model.
    std::string_view defaultModel() const;
    // Whether requests need a key; the user's own server may take none.
    bool requiresKey() const;
    // One-sentence privacy note shown under the provider picker, naming `receiver` (for the local
    // server its address), or the provider itself when none is given.
    std::string dataHandling(std::string_view receiver = {}) const;
    // The same with %1 in place of the receiver's name, as marked for translation.
    std::string_view dataHandlingTemplate() const;

private:
    Value value_;
};

} // namespace talkwren
