#pragma once

#include "core/APIProvider.h"
#include "core/PromptModelCompatibility.h"

#include <string>
#include <string_view>
#include <vector>

// The readers of the providers' 2xx reply bodies: bytes in, the result or the provider's error
// out. Any body at all, however malformed, yields a result, an OpenAIError or a DraftingFailure.
namespace talkwren::ProviderReplies {

// A transcription reply of OpenAI or Groq ("text") or Meta Muse ("transcript"), trimmed; never empty.
std::string transcript(APIProvider provider, std::string_view body);

// An OpenAI Responses reply: the assistant's output texts joined by line feeds, trimmed.
std::string openAIResponse(std::string_view body);

// A chat-completions reply of Groq or Meta Muse: the first choice's message, trimmed.
std::string chatCompletion(APIProvider provider, std::string_view body);

// An Anthropic Messages reply: its text blocks joined by line feeds, trimmed.
std::string anthropicMessage(std::string_view body);

// A Gemini generateContent reply: the first candidate's non-thought texts joined by line feeds,
// trimmed; in transcription mode the "text" of the JSON object those texts hold.
std::string geminiContent(std::string_view body, bool transcription);

// OpenAI's model list; throws OpenAIError(invalidResponse) when the body is not one.
std::vector<ListedModel> modelList(std::string_view body);

} // namespace talkwren::ProviderReplies
