#pragma once

#include <array>
#include <string_view>

namespace talkwren {

// A type offered beside the contents, and its data, that asks clipboard managers to keep the
// contents out of their history.
struct TransientMark {
    std::string_view type;
    std::string_view data;
};

// The hint password managers give (Klipper, GPaste, CopyQ 7 and later), and CopyQ's own mark,
// which earlier CopyQ releases such as Debian 12's read instead.
inline constexpr std::array<TransientMark, 2> transientMarks{{
    {"x-kde-passwordManagerHint", "secret"},
    {"application/x-copyq-hidden", "1"},
}};

} // namespace talkwren
