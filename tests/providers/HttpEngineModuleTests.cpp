#include "Outcome.h"

#include "core/HttpEngineModule.h"

#include <gtest/gtest.h>

namespace talkwren::testing {
namespace {

// Without its network module a transport says so to the user, as a failure the dictation keeps its
// recording for, and a prepared connection is only not ready.
TEST(HttpEngineModule, AMissingModuleIsNamedToTheUserAndPreparesNothing) {
    SharedModule missing("/nonexistent/talkwren-curl.so");
    const HttpTransport transport(TransferLimits{}, missing);
    const Outcome outcome = outcomeOf([&] {
        return transport
            .perform({.method = HttpMethod::get, .url = "http://127.0.0.1:9/", .headers = {}, .body = {}}, {})
            .body;
    });
    EXPECT_EQ(outcome.kind, Outcome::Kind::draftingFailure);
    EXPECT_TRUE(outcome.text.starts_with("Talkwren's network library could not be loaded (")) << outcome.text;
    EXPECT_NE(outcome.text.find("/nonexistent/talkwren-curl.so"), std::string::npos) << outcome.text;
    EXPECT_FALSE(transport.prepare("http://127.0.0.1:9", {}));
}

} // namespace
} // namespace talkwren::testing
