#pragma once

#include "core/PersonalDictionary.h"
#include "session/DiagnosticApp.h"

namespace talkwren {

// One run of the processing pipeline: the snapshot it was started with, which later changes of the
// settings do not touch, and the stop request that cancels its work.
struct DiagnosticApp::PipelineRun {
    explicit PipelineRun(PersonalDictionary personalDictionary) : dictionary(std::move(personalDictionary)) {}

    std::optional<std::string> key;
    bool practice = false;
    APIProvider provider = APIProvider::openAI;
    OpenAIConfiguration configuration;
    Uuid token = Uuid::random();
    PersonalDictionary dictionary;
    std::string customInstructions;
    std::optional<std::filesystem::path> audio;
    std::optional<std::string> transcript;
    DraftingStyle style = DraftingStyle::default_;
    std::optional<std::string> selection;
    // The saved draft made of the transcript while drafting runs.
    std::optional<Uuid> transcriptOnlyDraft;
    std::stop_source stop;
};

} // namespace talkwren
