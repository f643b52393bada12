#pragma once

#include "core/HttpEngine.h"

namespace talkwren {

// libcurl behind the network module's engine: easy handles kept per origin for their connections,
// the transfer limits watched while a transfer runs, and libcurl's URL parser.
class CurlEngine final : public HttpEngine {
public:
    std::unique_ptr<Connections> openConnections() override;
    Exchange exchange(Connections& connections, const HttpRequest& request, const TransferLimits& limits,
                      const std::stop_token& stop) override;
    std::optional<UrlParts> parseUrl(const std::string& text) override;
};

} // namespace talkwren
