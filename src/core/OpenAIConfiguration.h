#pragma once

#include <string>

namespace talkwren {

// The per-provider settings a request carries. Organization and project are only sent to OpenAI.
struct OpenAIConfiguration {
    std::string transcriptionModel;
    std::string promptModel;
    std::string organization;
    std::string project;
    // The base URL of the user's own server (ServerAddress); only the local server's requests use it.
    std::string server = {};

    // Throws OpenAIError(configuration) at the first rule the fields break. Nothing is trimmed.
    void validate() const;

    bool operator==(const OpenAIConfiguration&) const = default;
};

} // namespace talkwren
