#include "FuzzReader.h"

#include "core/PromptModelCompatibility.h"
#include "core/ProviderReplies.h"

// The listing as the settings get it: read, then filtered and ordered.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzReader(data, size, [](std::string_view body) {
        talkwren::PromptModelCompatibility::promptModels(talkwren::ProviderReplies::modelList(body), "2026-07-01");
    });
}
