#pragma once

#include "core/DescribedError.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// Feeds one input to a reply reader. A reader may answer any body with a result or one of the
// provider errors; anything else (another exception, a crash, a sanitizer report) is a finding.
template <typename Read>
int fuzzReader(const std::uint8_t* data, std::size_t size, Read read) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    try {
        read(body);
    } catch (const talkwren::DescribedError&) {
    } catch (...) {
        std::abort();
    }
    return 0;
}
