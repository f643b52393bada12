/*
 * Runs each HTTP exchange through an engine that lives in a separately loaded module. Copies of a
 * transport share one Connections object, which loads the engine and opens its connection set on
 * first use. perform turns the engine's outcome into a reply or an exception, and prepare sends a
 * HEAD request through perform and turns its described failures into false.
 */
#include "core/HttpTransport.h"

#include "core/Cancellation.h"
#include "core/HttpEngineModule.h"
#include "core/ProviderErrors.h"

#include <mutex>

namespace talkwren {

// The engine's connections, opened at the first exchange: making a transport loads nothing.
class HttpTransport::Connections {
public:
    explicit Connections(SharedModule& module) : module_(module) {}

    std::pair<HttpEngine&, HttpEngine::Connections&> opened() {
        // Threads that arrive together must end up with one connection set. The lock ends with
        // this call, so exchanges run without it.
        const std::lock_guard lock(mutex_);
        HttpEngine& engine = HttpEngineModule::loaded(module_);
        if (!open_) open_ = engine.openConnections();
        return {engine, *open_};
    }

private:
    SharedModule& module_;
    std::mutex mutex_;
    std::unique_ptr<HttpEngine::Connections> open_;
};

HttpTransport::HttpTransport() : HttpTransport(TransferLimits{}) {}

HttpTransport::HttpTransport(TransferLimits limits) : HttpTransport(limits, HttpEngineModule::installed()) {}

HttpTransport::HttpTransport(TransferLimits limits, SharedModule& module)
    : limits_(limits), connections_(std::make_shared<Connections>(module)) {}

HttpResponse HttpTransport::perform(const HttpRequest& request, const std::stop_token& stop) const {
    // Checked before opened(), so a request already cancelled does not load the module.
    throwIfCancelled(stop);
    const auto [engine, open] = connections_->opened();
    HttpEngine::Exchange exchange = engine.exchange(open, request, limits_, stop);
    if (exchange.outcome == HttpEngine::Exchange::Outcome::stopped) throw OperationCancelled();
    if (exchange.outcome == HttpEngine::Exchange::Outcome::failed) throw OpenAIError(OpenAIError::Kind::network);
    return std::move(exchange.response);
}

bool HttpTransport::prepare(const std::string& url, const std::stop_token& stop) const {
    try {
        perform({.method = HttpMethod::head, .url = originOf(url) + "/", .headers = {}, .body = {}}, stop);
        // Any status counts as ready, a 404 included.
        return true;
    } catch (const OperationCancelled&) {
        return false;
    } catch (const DescribedError&) {
        // The request that follows meets the same failure and reports it.
        return false;
    }
}

} // namespace talkwren
