#include "FuzzReader.h"

#include "core/ProviderReplies.h"

// The first byte picks the provider, as OpenAI and Groq read "text" and Meta Muse "transcript".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto provider = data[0] % 2 == 0 ? talkwren::APIProvider::openAI : talkwren::APIProvider::meta;
    return fuzzReader(data + 1, size - 1,
                      [provider](std::string_view body) { talkwren::ProviderReplies::transcript(provider, body); });
}
