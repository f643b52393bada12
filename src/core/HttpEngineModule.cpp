#include "core/HttpEngineModule.h"

#include "core/ProviderErrors.h"
#include "core/Translatable.h"

namespace talkwren {

SharedModule& HttpEngineModule::installed() {
    // Never destroyed: a transfer may still run on another thread as the program ends.
    static auto* const module = new SharedModule(SharedModule::installed(TALKWREN_NETWORK_MODULE));
    return *module;
}

HttpEngine& HttpEngineModule::loaded(SharedModule& module) {
    try {
        return *reinterpret_cast<decltype(&talkwren_http_engine)>(module.function("talkwren_http_engine"))();
    } catch (const ModuleMissing& missing) {
        throw DraftingFailure(
            Message(QT_TRANSLATE_NOOP("talkwren::Message",
                                      "Talkwren's network library could not be loaded (%1). Reinstall Talkwren."),
                    {std::string(missing.what())}));
    }
}

} // namespace talkwren
