/*
 * Turns failures of the provider clients into exceptions that carry their user-visible text from
 * construction on. The throwing code picks a kind, a status or a named factory, and the matching
 * wording goes to the DescribedError base. Varying names and numbers travel as numbered arguments
 * beside the pattern, so a translation can place them freely. QT_TRANSLATE_NOOP only marks a
 * literal for extraction and yields it unchanged, so each sentence has to stay a literal inside
 * the macro.
 */
#include "core/ProviderErrors.h"

#include "core/Translatable.h"

#include <utility>

namespace talkwren {

namespace {

// Chooses the wording for an HTTP status. Callers must pass failures only, since no range is
// checked: 200 would also be described as a failed request.
Message describe(int statusCode) {
    switch (statusCode) {
    case 401: return QT_TRANSLATE_NOOP("talkwren::Message", "OpenAI rejected the key. Replace it in API Settings.");
    case 403:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "The project lacks access. Check key permissions, organization, and selected models.");
    case 404:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "The selected model is unavailable. Check model names and project access.");
    case 429:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "OpenAI rate or quota limit reached. Check the intended organization\u2019s credits "
                                 "and usage, then retry.");
    default:
        // Statuses without advice of their own keep their number in the text: 503 becomes the %1
        // argument "503".
        return {
            QT_TRANSLATE_NOOP("talkwren::Message", "OpenAI request failed (HTTP %1). Retry when service is available."),
            {std::to_string(statusCode)}};
    }
}

// Overload for failures that have no HTTP status; the argument type, an enumerator or an int,
// selects between the two functions.
std::string describe(OpenAIError::Kind kind) {
    using Kind = OpenAIError::Kind;
    switch (kind) {
    case Kind::configuration:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "Check model names and organization/project IDs in API Settings.");
    case Kind::missingKey:
        return QT_TRANSLATE_NOOP("talkwren::Message", "Save your project API key in API Settings first.");
    // One kind covers both ends of the size check, so the wording has to fit an empty recording as
    // well as one that is too large.
    case Kind::audioSize:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "Recording is empty or exceeds the 24 MB upload limit. Record a shorter request.");
    case Kind::noSpeech:
        return QT_TRANSLATE_NOOP("talkwren::Message", "No speech was transcribed. Try recording again.");
    case Kind::invalidResponse:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "OpenAI returned an unexpected response. Your available transcript is retained.");
    case Kind::incomplete:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "Prompt generation did not finish. No partial prompt was inserted. Retry from the "
                                 "saved transcript.");
    case Kind::refusal:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "The model declined to generate this prompt. Your transcript is retained.");
    case Kind::network:
        return QT_TRANSLATE_NOOP("talkwren::Message",
                                 "Network request failed or timed out. Check your connection and retry.");
    }
    // Only a value outside the enumeration gets here and yields an empty description. A new kind
    // needs its own case above, or its users would see no text.
    return {};
}

// A sentence about who answered (a provider, the user's own server), whose name fills its %1.
Message named(std::string_view name, const char* pattern, std::vector<Message> more = {}) {
    // The name goes in front of the other arguments, which moves them up by one: with "Groq" and
    // {"503"} the list becomes {"Groq", "503"}, filling %1 and %2. Patterns passed here must
    // therefore number their own values from %2. The view is copied into a string, so the message
    // does not depend on the caller's buffer.
    more.insert(more.begin(), Message(std::string(name)));
    return {pattern, std::move(more)};
}

} // namespace

// The base is constructed before `failure_`, so the description is made from the parameter and not
// from the member.
OpenAIError::OpenAIError(Kind kind) : DescribedError(describe(kind)), failure_(kind) {}

// Wrapping the status in its own type keeps it a separate alternative of the variant, which is how
// the accessors tell the two sorts of failure apart.
OpenAIError::OpenAIError(HttpStatus status) : DescribedError(describe(status.code)), failure_(status) {}

// The constructor taking a status is private, so code outside the class creates HTTP failures
// through this function.
OpenAIError OpenAIError::http(int statusCode) { return OpenAIError(HttpStatus{statusCode}); }

std::optional<OpenAIError::Kind> OpenAIError::kind() const noexcept {
    // The pointer form of get_if gives null when the other alternative is held, so this noexcept
    // function never meets the exception that std::get would throw.
    if (const Kind* kind = std::get_if<Kind>(&failure_)) return *kind;
    return std::nullopt;
}

std::optional<int> OpenAIError::statusCode() const noexcept {
    if (const HttpStatus* status = std::get_if<HttpStatus>(&failure_)) return status->code;
    return std::nullopt;
}

DraftingFailure::DraftingFailure(Message message) : DescribedError(std::move(message)) {}

// The overloads taking a provider only look up its display name and forward, so both forms share
// one wording. The name form also serves answerers that are not in the provider enumeration.
DraftingFailure DraftingFailure::requestFailed(APIProvider provider, int statusCode) {
    return requestFailed(provider.displayName(), statusCode);
}

DraftingFailure DraftingFailure::requestFailed(std::string_view name, int statusCode) {
    return DraftingFailure(
        named(name,
              QT_TRANSLATE_NOOP("talkwren::Message",
                                "%1 request failed (HTTP %2). Check your API key, model access, and quota."),
              {std::to_string(statusCode)}));
}

DraftingFailure DraftingFailure::unreadableTranscript(APIProvider provider) {
    return unreadableTranscript(provider.displayName());
}

DraftingFailure DraftingFailure::unreadableTranscript(std::string_view name) {
    return DraftingFailure(
        named(name, QT_TRANSLATE_NOOP("talkwren::Message", "%1 returned an unreadable transcript.")));
}

DraftingFailure DraftingFailure::transcribedOnDevice() {
    return DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message", "Anthropic uses Apple on-device transcription."));
}

DraftingFailure DraftingFailure::wavConversionFailed() {
    return DraftingFailure(
        QT_TRANSLATE_NOOP("talkwren::Message", "The recording could not be converted to WAV for Meta Muse."));
}

DraftingFailure DraftingFailure::unreadableDraft(APIProvider provider) {
    return unreadableDraft(provider.displayName());
}

DraftingFailure DraftingFailure::unreadableDraft(std::string_view name) {
    return DraftingFailure(named(name, QT_TRANSLATE_NOOP("talkwren::Message", "%1 returned an unreadable draft.")));
}

// An empty draft is kept apart from an unreadable one: the reply had the expected form but held no
// usable text.
DraftingFailure DraftingFailure::emptyDraft(APIProvider provider) { return emptyDraft(provider.displayName()); }

DraftingFailure DraftingFailure::emptyDraft(std::string_view name) {
    return DraftingFailure(named(name, QT_TRANSLATE_NOOP("talkwren::Message", "%1 returned an empty draft.")));
}

DraftingFailure DraftingFailure::unreadableModelList(std::string_view name) {
    return DraftingFailure(
        named(name, QT_TRANSLATE_NOOP("talkwren::Message", "%1 returned an unreadable model list.")));
}

DraftingFailure DraftingFailure::invalidServerAddress() {
    return DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message",
                                             "Enter your server\u2019s base URL with http:// or https://, a host, and "
                                             "an optional port and path, such as http://localhost:8080/v1."));
}

DraftingFailure DraftingFailure::serverNeedsHttps() {
    return DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message",
                                             "Plain http is only for this computer or a private network address. Use "
                                             "https for this server."));
}

DraftingFailure DraftingFailure::geminiModelInvalid() {
    return DraftingFailure(QT_TRANSLATE_NOOP("talkwren::Message", "Enter a Gemini model ID in API Settings."));
}

DraftingFailure DraftingFailure::geminiRequestFailed(int statusCode) {
    // The name is part of this sentence, so the status is %1 here, whereas it is %2 in
    // requestFailed.
    return DraftingFailure({QT_TRANSLATE_NOOP("talkwren::Message", "Gemini request failed (HTTP %1). Check the "
                                                                   "provider key, model, and quota in API Settings."),
                            {std::to_string(statusCode)}});
}

DraftingFailure DraftingFailure::geminiUnreadable() {
    return DraftingFailure(
        QT_TRANSLATE_NOOP("talkwren::Message", "Gemini returned an unreadable response. Retry in Talkwren."));
}

// Covers a reply that could be read but did not end normally, unlike geminiUnreadable, where the
// expected data is missing.
DraftingFailure DraftingFailure::geminiUnfinished() {
    return DraftingFailure(
        QT_TRANSLATE_NOOP("talkwren::Message", "Gemini did not finish the request. Retry in Talkwren."));
}

} // namespace talkwren
