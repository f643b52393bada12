#pragma once

#include "Outcome.h"
#include "ProviderStandIn.h"

#include "core/OpenAIClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <string>
#include <string_view>

namespace talkwren::testing {

// A client whose every provider, the user's own server included, is the loopback stand-in.
class ProviderTest : public ::testing::Test {
protected:
    // The user's own server is the stand-in too.
    OpenAIConfiguration configuration() const {
        return {"gpt-transcribe", "gpt-5.4-mini", "org-Talkwren_1", "proj_abc-2", standIn.origin() + "/v1"};
    }

    OpenAIClient client(TransferLimits limits = {}) const {
        return OpenAIClient(ProviderSession{standIn.endpoints(), HttpTransport(limits)});
    }

    Outcome transcription(std::string_view audio, APIProvider provider, std::string_view key = "sk-test") const {
        return outcomeOf([&] { return client().transcribe(audio, provider, key, configuration(), {}); });
    }

    Outcome draft(APIProvider provider, std::string_view transcript = "Write the summary",
                  std::optional<std::string_view> highlighted = std::nullopt,
                  DraftingStyle style = DraftingStyle::formal) const {
        return outcomeOf([&] {
            return client().generate(transcript, highlighted, style, "", provider, "sk-test", configuration(), {});
        });
    }

    // The boundary named by a multipart Content-Type header.
    static std::string boundaryOf(const std::string& contentType) {
        const std::string prefix = "multipart/form-data; boundary=";
        return contentType.starts_with(prefix) ? contentType.substr(prefix.size()) : std::string();
    }

    // The JSON a request body holds; also checks that it was written compactly.
    static nlohmann::json compactJson(const std::string& body) {
        const nlohmann::json value = nlohmann::json::parse(body, nullptr, false);
        EXPECT_FALSE(value.is_discarded()) << body;
        EXPECT_EQ(value.dump(), body) << "not compact";
        return value;
    }

    ProviderStandIn standIn;
};

// Text as a part of a test's name, which takes letters and digits only ("Meta Muse" → "MetaMuse").
inline std::string alphanumeric(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) kept += c;
    }
    return kept;
}

} // namespace talkwren::testing
