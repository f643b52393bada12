#pragma once

#include "core/HttpEngine.h"
#include "core/SharedModule.h"

namespace talkwren {

// The network module: libcurl's engine, loaded at the first request or address read.
class HttpEngineModule {
public:
    // The program's module, installed beside it.
    static SharedModule& installed();

    // The module's engine, the module loaded first. Throws the DraftingFailure that tells the user
    // the module could not be loaded; the next call tries again.
    static HttpEngine& loaded(SharedModule& module);
};

} // namespace talkwren
