#pragma once

#include "core/HttpTransport.h"
#include "core/ProviderEndpoints.h"

namespace talkwren {

// What every provider request travels through: where the providers are and how a transfer behaves.
struct ProviderSession {
    ProviderEndpoints endpoints = ProviderEndpoints::standard();
    HttpTransport transport;
};

} // namespace talkwren
