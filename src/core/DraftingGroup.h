#pragma once

#include "core/KnownApplication.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace talkwren {

// A built-in group of applications that share a drafting style. The raw value is also the
// group's label and the key its style is stored under.
class DraftingGroup {
public:
    enum Value : std::uint8_t { chat, email, docs, code };

    constexpr DraftingGroup(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<DraftingGroup, 4> allCases;

    static std::optional<DraftingGroup> fromRawValue(std::string_view rawValue);
    // The group of an application identifier, compared in lower case; absent outside all groups.
    static std::optional<DraftingGroup> group(std::string_view bundleIdentifier);

    std::string_view rawValue() const;
    // The members: the macOS applications first, then the Linux ones of the same kind.
    // One application may appear under several identifiers.
    std::span<const KnownApplication> applications() const;

private:
    Value value_;
};

} // namespace talkwren
