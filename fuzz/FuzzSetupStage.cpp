#include "core/InMemoryDefaults.h"
#include "ui/setup/SetupStep.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

// The stored setup stage beside an earlier version's step index (stored::setupGuideStep): the first
// eight bytes are the earlier index, the rest the stage's name. Any pair resumes at a step of the
// guide, and a step stored again reads back as itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    talkwren::InMemoryDefaults defaults;
    if (size >= sizeof(std::int64_t)) {
        std::int64_t index = 0;
        std::memcpy(&index, data, sizeof index);
        defaults.write(talkwren::stored::setupGuideStep, index);
        defaults.write(talkwren::stored::setupGuideStage,
                       std::string(reinterpret_cast<const char*>(data) + sizeof index, size - sizeof index));
    }
    const talkwren::SetupStep step = talkwren::storedSetupStep(defaults);
    if (static_cast<std::size_t>(step) >= talkwren::allSetupSteps.size()) std::abort();
    talkwren::storeSetupStep(defaults, step);
    if (talkwren::storedSetupStep(defaults) != step) std::abort();
    return 0;
}
