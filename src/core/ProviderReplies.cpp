/*
 * Extracts the useful text or model ids from provider reply bodies, or throws an error saying why
 * there are none. Each entry point parses the body once through `object`, then checks how the
 * reply ended before it accepts text, so a cut-off or refused answer is not returned as a finished
 * one. The lookup helpers return null for a missing or wrongly typed member, and each caller
 * decides which failure that means. Their pointers lead into the parsed reply, which callers keep
 * in a local variable while they read it.
 */
#include "core/ProviderReplies.h"

#include "core/ProviderErrors.h"
#include "core/Unicode.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace talkwren::ProviderReplies {

namespace {

using Json = nlohmann::json;
using Kind = OpenAIError::Kind;

// No reply nests this deep; a body that does is refused before the parser builds a value per
// level, which for megabytes of brackets would take hundreds of megabytes.
constexpr int maximumNesting = 512;

// Scans the raw bytes once, with no allocation. Brackets inside strings do not count, so
// {"a":"[[["} has depth 1. Mismatched brackets are not diagnosed here; the parser refuses them.
bool nestsTooDeeply(std::string_view body) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : body) {
        if (inString) {
            // The byte after a backslash is skipped, so an escaped quote does not end the string
            // and a double backslash does not escape what follows.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 512 still passes; the 513th bracket open at once stops the scan.
            if (++depth > maximumNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The body as a JSON object, or absent when it is not JSON or not an object.
std::optional<Json> object(std::string_view body) {
    // This must come before the parse, because the limit is meant to prevent the memory use of
    // parsing.
    if (nestsTooDeeply(body)) return std::nullopt;
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested next.
    Json value = Json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The result points into `object` and is valid only while that value lives unchanged. A JSON null
// is returned as a value, not as a missing member.
const Json* member(const Json& object, std::string_view name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

const std::string* stringMember(const Json& object, std::string_view name) {
    const Json* value = member(object, name);
    return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

bool hasString(const Json& object, std::string_view name, std::string_view expected) {
    const std::string* value = stringMember(object, name);
    return value != nullptr && *value == expected;
}

// An array member all of whose elements are objects; absent for anything else.
const Json* objectArrayMember(const Json& object, std::string_view name) {
    const Json* value = member(object, name);
    if (value == nullptr || !value->is_array()) return nullptr;
    // One element that is not an object rejects the whole array, so callers can look up members in
    // each element without testing it. An empty array passes.
    for (const Json& element : *value) {
        if (!element.is_object()) return nullptr;
    }
    return value;
}

std::string joinedTrimmed(const std::vector<std::string>& texts) {
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += texts[i];
    }
    // Trimming happens once, after joining, so "Hello " and " world" become "Hello \n world". No
    // texts, or only blank ones, give an empty string, which callers treat as a failure.
    return unicode::trimmed(joined);
}

// Collects the text of assistant messages in reply order. An unfinished message or a refusal part
// throws, which discards any text gathered before it.
std::vector<std::string> assistantTexts(const Json& output) {
    std::vector<std::string> texts;
    for (const Json& item : output) {
        // Output items of other types or roles are passed over before the status test, so their
        // status cannot fail the reply.
        if (!hasString(item, "type", "message") || !hasString(item, "role", "assistant")) continue;
        if (!hasString(item, "status", "completed")) throw OpenAIError(Kind::incomplete);
        const Json* content = objectArrayMember(item, "content");
        if (content == nullptr) throw OpenAIError(Kind::incomplete);
        for (const Json& part : *content) {
            if (hasString(part, "type", "refusal")) throw OpenAIError(Kind::refusal);
            const std::string* text = stringMember(part, "text");
            if (hasString(part, "type", "output_text") && text != nullptr) texts.push_back(*text);
        }
    }
    return texts;
}

// The first candidate's texts, its thought parts left out.
std::vector<std::string> geminiTexts(const Json& reply) {
    const Json* candidates = objectArrayMember(reply, "candidates");
    if (candidates == nullptr || candidates->empty()) throw DraftingFailure::geminiUnreadable();
    const Json& candidate = candidates->front();
    // The ending is tested before the content, so a candidate that was cut off and has no parts is
    // reported as unfinished rather than unreadable. A missing reason also counts as unfinished.
    if (!hasString(candidate, "finishReason", "STOP")) throw DraftingFailure::geminiUnfinished();
    const Json* content = member(candidate, "content");
    const Json* parts = content != nullptr && content->is_object() ? objectArrayMember(*content, "parts") : nullptr;
    if (parts == nullptr) throw DraftingFailure::geminiUnreadable();

    std::vector<std::string> texts;
    for (const Json& part : *parts) {
        const Json* thought = member(part, "thought");
        // The type test comes first because get<bool> throws on a value of another type. A part is
        // skipped only for a literal true.
        if (thought != nullptr && thought->is_boolean() && thought->get<bool>()) continue;
        if (const std::string* text = stringMember(part, "text")) texts.push_back(*text);
    }
    return texts;
}

// For a transcription the model's answer is itself JSON, so it is parsed a second time: {"text":"
// hi "} gives "hi". A blank text means no speech, while a missing one means an unreadable reply.
std::string geminiTranscript(std::string_view text) {
    const std::optional<Json> transcript = object(text);
    const std::string* spoken = transcript ? stringMember(*transcript, "text") : nullptr;
    if (spoken == nullptr) throw DraftingFailure::geminiUnreadable();
    std::string trimmed = unicode::trimmed(*spoken);
    if (trimmed.empty()) throw OpenAIError(Kind::noSpeech);
    return trimmed;
}

ListedModel listedModel(const Json& entry) {
    const std::string* id = entry.is_object() ? stringMember(entry, "id") : nullptr;
    if (id == nullptr) throw OpenAIError(Kind::invalidResponse);
    ListedModel model{*id, std::nullopt};
    // A missing date and a null one both mean that no shutdown is announced. Any other type that
    // is not a string rejects the entry, and with it the whole list.
    if (const Json* shutdown = member(entry, "shutdown_date"); shutdown != nullptr && !shutdown->is_null()) {
        if (!shutdown->is_string()) throw OpenAIError(Kind::invalidResponse);
        model.shutdownDate = shutdown->get<std::string>();
    }
    return model;
}

} // namespace

std::string transcript(APIProvider provider, std::string_view body, std::string_view answerer) {
    const std::optional<Json> reply = object(body);
    // Meta's reply keeps the words under a different member name from the other providers.
    const std::string* text =
        reply ? stringMember(*reply, provider == APIProvider::meta ? "transcript" : "text") : nullptr;
    if (text == nullptr)
        throw DraftingFailure::unreadableTranscript(answerer.empty() ? provider.displayName() : answerer);
    std::string trimmed = unicode::trimmed(*text);
    if (trimmed.empty()) throw OpenAIError(Kind::noSpeech);
    return trimmed;
}

std::string openAIResponse(std::string_view body) {
    const std::optional<Json> reply = object(body);
    if (!reply) throw OpenAIError(Kind::invalidResponse);
    // A missing status is treated like an unfinished one. Only a completed reply goes on to have
    // its output examined.
    if (!hasString(*reply, "status", "completed")) throw OpenAIError(Kind::incomplete);
    const Json* output = objectArrayMember(*reply, "output");
    if (output == nullptr) throw OpenAIError(Kind::invalidResponse);
    std::string draft = joinedTrimmed(assistantTexts(*output));
    if (draft.empty()) throw OpenAIError(Kind::invalidResponse);
    return draft;
}

std::string chatCompletion(APIProvider provider, std::string_view body) {
    return chatCompletion(provider.displayName(), body);
}

std::string chatCompletion(std::string_view answerer, std::string_view body) {
    const std::optional<Json> reply = object(body);
    const Json* choices = reply ? objectArrayMember(*reply, "choices") : nullptr;
    if (choices == nullptr || choices->empty()) throw DraftingFailure::unreadableDraft(answerer);
    const Json& choice = choices->front();
    const Json* message = member(choice, "message");
    if (message == nullptr || !message->is_object()) throw DraftingFailure::unreadableDraft(answerer);

    // A null refusal is not a string and so passes. This test precedes the finish reason, because
    // a message carrying a refusal can still end with "stop".
    if (stringMember(*message, "refusal") != nullptr) throw OpenAIError(Kind::refusal);
    // Filtered content counts as a refusal; any other ending except "stop", such as "length", is
    // incomplete.
    if (hasString(choice, "finish_reason", "content_filter")) throw OpenAIError(Kind::refusal);
    if (!hasString(choice, "finish_reason", "stop")) throw OpenAIError(Kind::incomplete);
    const std::string* content = stringMember(*message, "content");
    std::string draft = content != nullptr ? unicode::trimmed(*content) : std::string();
    if (draft.empty()) throw DraftingFailure::emptyDraft(answerer);
    return draft;
}

std::string anthropicMessage(std::string_view body) {
    const std::optional<Json> reply = object(body);
    if (!reply) throw DraftingFailure::unreadableDraft(APIProvider::anthropic);
    if (hasString(*reply, "stop_reason", "refusal")) throw OpenAIError(Kind::refusal);
    if (!hasString(*reply, "stop_reason", "end_turn")) throw OpenAIError(Kind::incomplete);

    std::vector<std::string> texts;
    // Missing or malformed content is not reported separately: it leaves no texts and ends as an
    // empty draft.
    if (const Json* content = objectArrayMember(*reply, "content")) {
        for (const Json& block : *content) {
            const std::string* text = stringMember(block, "text");
            if (hasString(block, "type", "text") && text != nullptr) texts.push_back(*text);
        }
    }
    std::string draft = joinedTrimmed(texts);
    if (draft.empty()) throw DraftingFailure::emptyDraft(APIProvider::anthropic);
    return draft;
}

std::string geminiContent(std::string_view body, bool transcription) {
    const std::optional<Json> reply = object(body);
    if (!reply) throw DraftingFailure::geminiUnreadable();
    // A blocked prompt may come back without candidates, so this is tested first; otherwise it
    // would be reported as unreadable. The member's presence decides, whatever its value.
    if (const Json* feedback = member(*reply, "promptFeedback");
        feedback != nullptr && feedback->is_object() && feedback->contains("blockReason")) {
        throw OpenAIError(Kind::refusal);
    }
    const std::string text = joinedTrimmed(geminiTexts(*reply));
    // A reply made up only of thought parts also ends here, since those were left out.
    if (text.empty()) throw DraftingFailure::geminiUnreadable();
    return transcription ? geminiTranscript(text) : text;
}

std::vector<ListedModel> modelList(std::string_view body) {
    const std::optional<Json> reply = object(body);
    const Json* data = reply ? member(*reply, "data") : nullptr;
    if (data == nullptr || !data->is_array()) throw OpenAIError(Kind::invalidResponse);
    std::vector<ListedModel> models;
    models.reserve(data->size());
    for (const Json& entry : *data) models.push_back(listedModel(entry));
    return models;
}

std::vector<std::string> modelIDs(std::string_view body, std::string_view answerer) {
    std::vector<ListedModel> models;
    try {
        models = modelList(body);
    } catch (const OpenAIError&) {
        // Replaces the general error with one that names the answerer, whichever entry or member
        // was at fault.
        throw DraftingFailure::unreadableModelList(answerer);
    }
    std::vector<std::string> ids;
    for (ListedModel& model : models) {
        // Keeps the first occurrence of each id in list order. The search runs before the id is
        // moved out, and its cost grows with the square of the list length.
        if (std::find(ids.begin(), ids.end(), model.id) == ids.end()) ids.push_back(std::move(model.id));
    }
    return ids;
}

} // namespace talkwren::ProviderReplies
