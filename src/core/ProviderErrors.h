#pragma once

#include "core/APIProvider.h"
#include "core/DescribedError.h"

#include <optional>
#include <string_view>
#include <variant>

namespace talkwren {

// The error of the provider clients, with the user-visible description of each case: either an
// HTTP failure status or one of the other kinds, never both and never an HTTP failure without its status.
class OpenAIError : public DescribedError {
public:
    enum class Kind { configuration, missingKey, audioSize, noSpeech, invalidResponse, incomplete, refusal, network };

    explicit OpenAIError(Kind kind);
    // An HTTP failure status; only OpenAI's replies are reported this way.
    static OpenAIError http(int statusCode);

    // Absent for an HTTP failure.
    std::optional<Kind> kind() const noexcept;
    // Present only for an HTTP failure.
    std::optional<int> statusCode() const noexcept;

    bool operator==(const OpenAIError& other) const { return failure_ == other.failure_; }

private:
    struct HttpStatus {
        int code;
        bool operator==(const HttpStatus&) const = default;
    };
    explicit OpenAIError(HttpStatus status);

    std::variant<Kind, HttpStatus> failure_;
};

// A provider failure whose wording names a provider or condition OpenAIError has no case for.
class DraftingFailure : public DescribedError {
public:
    explicit DraftingFailure(Message message);

    const std::string& message() const noexcept { return errorDescription(); }

    // The messages that name who answered: a provider by its display name, the user's own server
    // as the client names it.
    // A non-2xx status from anyone but OpenAI and Gemini.
    static DraftingFailure requestFailed(APIProvider provider, int statusCode);
    static DraftingFailure requestFailed(std::string_view name, int statusCode);
    static DraftingFailure unreadableTranscript(APIProvider provider);
    static DraftingFailure unreadableTranscript(std::string_view name);
    static DraftingFailure transcribedOnDevice();
    static DraftingFailure wavConversionFailed();
    static DraftingFailure unreadableDraft(APIProvider provider);
    static DraftingFailure unreadableDraft(std::string_view name);
    static DraftingFailure emptyDraft(APIProvider provider);
    static DraftingFailure emptyDraft(std::string_view name);
    static DraftingFailure unreadableModelList(std::string_view name);
    // The user's server address is unusable, or public but without TLS.
    static DraftingFailure invalidServerAddress();
    static DraftingFailure serverNeedsHttps();
    static DraftingFailure geminiModelInvalid();
    static DraftingFailure geminiRequestFailed(int statusCode);
    static DraftingFailure geminiUnreadable();
    static DraftingFailure geminiUnfinished();
};

} // namespace talkwren
