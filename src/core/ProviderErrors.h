#pragma once

#include "core/APIProvider.h"
#include "core/DescribedError.h"

#include <optional>

namespace talkwren {

// The error of the provider clients, with the user-visible description of each case.
class OpenAIError : public DescribedError {
public:
    enum class Kind { http, configuration, missingKey, audioSize, noSpeech, invalidResponse, incomplete, refusal, network };

    // Any case but `Kind::http`, which carries its status.
    explicit OpenAIError(Kind kind);
    // An HTTP failure status; only OpenAI's replies are reported this way.
    static OpenAIError http(int statusCode);

    Kind kind() const noexcept { return kind_; }
    // Present only for `Kind::http`.
    std::optional<int> statusCode() const noexcept { return statusCode_; }

    bool operator==(const OpenAIError& other) const {
        return kind_ == other.kind_ && statusCode_ == other.statusCode_;
    }

private:
    OpenAIError(Kind kind, std::optional<int> statusCode);

    Kind kind_;
    std::optional<int> statusCode_;
};

// A provider failure whose wording names a provider or condition OpenAIError has no case for.
class DraftingFailure : public DescribedError {
public:
    explicit DraftingFailure(std::string message);

    const std::string& message() const noexcept { return errorDescription(); }

    // A non-2xx status from Groq, Meta Muse or Anthropic.
    static DraftingFailure requestFailed(APIProvider provider, int statusCode);
    static DraftingFailure unreadableTranscript(APIProvider provider);
    static DraftingFailure transcribedOnDevice();
    static DraftingFailure wavConversionFailed();
    static DraftingFailure unreadableDraft(APIProvider provider);
    static DraftingFailure emptyDraft(APIProvider provider);
    static DraftingFailure geminiModelInvalid();
    static DraftingFailure geminiRequestFailed(int statusCode);
    static DraftingFailure geminiUnreadable();
    static DraftingFailure geminiUnfinished();
};

} // namespace talkwren
