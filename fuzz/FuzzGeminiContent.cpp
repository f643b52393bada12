#include "FuzzReader.h"

#include "core/ProviderReplies.h"

// The first byte picks drafting or transcription, whose text must itself be a JSON object.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool transcription = data[0] % 2 == 1;
    return fuzzReader(data + 1, size - 1, [transcription](std::string_view body) {
        talkwren::ProviderReplies::geminiContent(body, transcription);
    });
}
