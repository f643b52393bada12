#pragma once

#include "core/APIProvider.h"
#include "core/PromptModelCompatibility.h"

#include <string>
#include <string_view>
#include <vector>

// The readers of the providers' 2xx reply bodies: bytes in, the result or the provider's error
// out. Any body at all, however malformed, yields a result, an OpenAIError or a DraftingFailure.
namespace talkwren::ProviderReplies {

// A transcription reply of OpenAI, Groq or the user's own server ("text") or Meta Muse
// ("transcript"), trimmed; never empty. Failures name `answerer`, or the provider when none is given.
std::string transcript(APIProvider provider, std::string_view body, std::string_view answerer = {});

// An OpenAI Responses reply: the assistant's output texts joined by line feeds, trimmed.
std::string openAIResponse(std::string_view body);

// A chat-completions reply of Groq, Meta Muse or the user's own server: the first choice's message,
// trimmed. Failures name the provider or `answerer`.
std::string chatCompletion(APIProvider provider, std::string_view body);
std::string chatCompletion(std::string_view answerer, std::string_view body);

// An Anthropic Messages reply: its text blocks joined by line feeds, trimmed.
std::string anthropicMessage(std::string_view body);

// A Gemini generateContent reply: the first candidate's non-thought texts joined by line feeds,
// trimmed; in transcription mode the "text" of the JSON object those texts hold.
std::string geminiContent(std::string_view body, bool transcription);

// OpenAI's model list; throws OpenAIError(invalidResponse) when the body is not one.
std::vector<ListedModel> modelList(std::string_view body);

// The ids of a model list in OpenAI's form from the user's own server, in its order, each once;
// a body that is not one is the unreadable model list of `answerer`.
std::vector<std::string> modelIDs(std::string_view body, std::string_view answerer);

} // namespace talkwren::ProviderReplies
