#pragma once

#include <cstdint>
#include <limits>

namespace talkwren {

// A range of text in UTF-16 code units, as accessibility services report selections.
struct TextRange {
    // The location that marks "no position", as the accessibility services report it.
    static constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

    std::int64_t location = 0;
    std::int64_t length = 0;

    bool operator==(const TextRange&) const = default;
};

} // namespace talkwren
