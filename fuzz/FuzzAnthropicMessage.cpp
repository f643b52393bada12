/*
 * Feeds raw input to the Anthropic reply reader, where only a DescribedError is tolerated.
 */
#include "FuzzReader.h"

#include "core/ProviderReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzReader(data, size, [](std::string_view body) { talkwren::ProviderReplies::anthropicMessage(body); });
}
