#pragma once

#include "platform/SpeechRecognizer.h"

#include <stop_token>
#include <string>

namespace talkwren {

// The transcript of a recording made by the speech recognition of this computer, never by a
// network service. Blocks; run it off the main thread.
namespace OnDeviceTranscription {

// The trimmed transcript. Throws DraftingFailure when recognition is unavailable, not allowed or
// failed, OpenAIError(noSpeech) for an empty result, and OperationCancelled once `stop` is requested.
std::string transcribe(SpeechRecognizer& recognizer, const std::string& audioPath, const std::stop_token& stop);

} // namespace OnDeviceTranscription

} // namespace talkwren
