#pragma once

#include "core/DescribedError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Feeds one input to a stored-form decoder. Bytes it cannot read must be a DecodingError; what it
// reads must write out to a form that reads back and writes out the same again. Anything else (another
// exception, a form that changes on the second pass, a crash, a sanitizer report) is a finding.
template <typename Decode, typename Encode>
int fuzzStoredForm(const std::uint8_t* data, std::size_t size, Decode decode, Encode encode) {
    const std::string_view stored(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        written = encode(decode(stored));
    } catch (const talkwren::DecodingError&) {
        return 0;
    } catch (...) {
        std::abort();
    }
    try {
        if (encode(decode(written)) != written) std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
