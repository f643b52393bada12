#include "core/APIProvider.h"
#include "core/OpenAIConfiguration.h"
#include "core/ProviderErrors.h"

#include <gtest/gtest.h>

#include <vector>

namespace talkwren {
namespace {

struct ProviderRow {
    APIProvider provider;
    const char* rawValue;
    const char* displayName;
    const char* transcriptionModel;
    const char* defaultModel;
};

const ProviderRow providerTable[] = {
    {APIProvider::openAI, "OpenAI", "OpenAI", "gpt-transcribe", "gpt-5.4-mini"},
    {APIProvider::gemini, "Gemini", "Google Gemini", "gemini-3.5-flash-lite", "gemini-3.5-flash-lite"},
    {APIProvider::groq, "Groq", "Groq Whisper", "whisper-large-v3-turbo", "openai/gpt-oss-120b"},
    {APIProvider::meta, "Meta Muse", "Meta Muse", "muse-voice-transcribe-1.0", "muse-spark-1.3"},
    {APIProvider::anthropic, "Anthropic", "Anthropic", "apple-on-device", "claude-sonnet-5-5"},
    {APIProvider::localServer, "Local server", "Local server (OpenAI-compatible)", "whisper-1", ""},
};

TEST(APIProvider, ListsEveryProviderInPickerOrderWithItsNamesAndModels) {
    ASSERT_EQ(APIProvider::allCases.size(), std::size(providerTable));
    for (std::size_t i = 0; i < std::size(providerTable); ++i) {
        const ProviderRow& row = providerTable[i];
        SCOPED_TRACE(row.rawValue);
        EXPECT_EQ(APIProvider::allCases[i], row.provider);
        EXPECT_EQ(row.provider.rawValue(), row.rawValue);
        EXPECT_EQ(row.provider.displayName(), row.displayName);
        EXPECT_EQ(row.provider.transcriptionModel(), row.transcriptionModel);
        EXPECT_EQ(row.provider.defaultModel(), row.defaultModel);
        EXPECT_EQ(APIProvider::fromRawValue(row.rawValue), row.provider);
    }
}

TEST(APIProvider, ConstructionFromRawValueIsExactAndCaseSensitive) {
    for (const char* text :
         {"openai", "OPENAI", "Meta", "meta", "meta muse", "Meta  Muse", " OpenAI", "OpenAI ", "", "Google Gemini"}) {
        EXPECT_EQ(APIProvider::fromRawValue(text), std::nullopt) << text;
    }
}

TEST(APIProvider, DataHandlingNamesWhoReceivesWhat) {
    EXPECT_EQ(APIProvider(APIProvider::groq).dataHandling(),
              "Groq Whisper receives your recording for transcription and the transcript for drafting.");
    EXPECT_EQ(APIProvider(APIProvider::gemini).dataHandling(),
              "Google Gemini receives your recording for transcription and the transcript for drafting.");
    EXPECT_EQ(APIProvider(APIProvider::anthropic).dataHandling(),
              "Apple transcribes on this Mac. Anthropic receives the transcript for drafting.");
    EXPECT_EQ(APIProvider(APIProvider::localServer).dataHandling("192.168.1.20:8000"),
              "Your server at 192.168.1.20:8000 receives your recording for transcription and the transcript for "
              "drafting. No other service receives them.");
}

struct ConfigurationCase {
    const char* name;
    OpenAIConfiguration configuration;
    bool valid;
};

class ConfigurationValidation : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(ConfigurationValidation, AcceptsOnlyWholeStringPatternMatches) {
    const ConfigurationCase& c = GetParam();
    if (c.valid) {
        EXPECT_NO_THROW(c.configuration.validate());
    } else {
        try {
            c.configuration.validate();
            ADD_FAILURE() << "accepted";
        } catch (const OpenAIError& error) {
            EXPECT_EQ(error.kind(), OpenAIError::Kind::configuration);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ConfigurationValidation,
    testing::Values(ConfigurationCase{"twoSegmentPromptModel", {"whisper-1", "openai/gpt-oss-120b", "", ""}, true},
                    ConfigurationCase{"prefixedModel", {"models/gpt-4o", "gpt-4o", "", ""}, true},
                    ConfigurationCase{"modelWithColonAndDots", {"ft:gpt-4o.1_a", "a:b.c_d-e", "", ""}, true},
                    ConfigurationCase{"organizationAndProject", {"a", "b", "org-AZaz09_", "proj_X-1"}, true},
                    ConfigurationCase{"leadingSlash", {"/gpt", "gpt", "", ""}, false},
                    ConfigurationCase{"trailingSlash", {"gpt", "gpt/", "", ""}, false},
                    ConfigurationCase{"doubledSlash", {"a//b", "gpt", "", ""}, false},
                    ConfigurationCase{"spaceInModel", {"gpt 4o", "gpt", "", ""}, false},
                    ConfigurationCase{"emptyTranscriptionModel", {"", "gpt", "", ""}, false},
                    ConfigurationCase{"emptyPromptModel", {"gpt", "", "", ""}, false},
                    ConfigurationCase{"surroundingSpaces", {" gpt", "gpt", "", ""}, false},
                    ConfigurationCase{"trailingLineFeed", {"gpt\n", "gpt", "", ""}, false},
                    ConfigurationCase{"lineFeedInsideOrganization", {"gpt", "gpt", "org\nX-Injected: 1", ""}, false},
                    ConfigurationCase{"nonAsciiLetter", {"gpt-é", "gpt", "", ""}, false},
                    ConfigurationCase{"dotInOrganization", {"gpt", "gpt", "org.x", ""}, false},
                    ConfigurationCase{"spaceInProject", {"gpt", "gpt", "", "proj x"}, false},
                    ConfigurationCase{"slashInProject", {"gpt", "gpt", "", "a/b"}, false},
                    ConfigurationCase{"invalidUtf8", {"gpt\xff", "gpt", "", ""}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(OpenAIError, DescribesEveryCaseWithItsExactText) {
    const std::vector<std::pair<OpenAIError, std::string>> table = {
        {OpenAIError::http(401), "OpenAI rejected the key. Replace it in API Settings."},
        {OpenAIError::http(403), "The project lacks access. Check key permissions, organization, and selected models."},
        {OpenAIError::http(404), "The selected model is unavailable. Check model names and project access."},
        {OpenAIError::http(429), "OpenAI rate or quota limit reached. Check the intended organization\xE2\x80\x99s "
                                 "credits and usage, then retry."},
        {OpenAIError::http(500), "OpenAI request failed (HTTP 500). Retry when service is available."},
        {OpenAIError::http(302), "OpenAI request failed (HTTP 302). Retry when service is available."},
        {OpenAIError(OpenAIError::Kind::configuration),
         "Check model names and organization/project IDs in API Settings."},
        {OpenAIError(OpenAIError::Kind::missingKey), "Save your project API key in API Settings first."},
        {OpenAIError(OpenAIError::Kind::audioSize),
         "Recording is empty or exceeds the 24 MB upload limit. Record a shorter request."},
        {OpenAIError(OpenAIError::Kind::noSpeech), "No speech was transcribed. Try recording again."},
        {OpenAIError(OpenAIError::Kind::invalidResponse),
         "OpenAI returned an unexpected response. Your available transcript is retained."},
        {OpenAIError(OpenAIError::Kind::incomplete),
         "Prompt generation did not finish. No partial prompt was inserted. Retry from the saved transcript."},
        {OpenAIError(OpenAIError::Kind::refusal),
         "The model declined to generate this prompt. Your transcript is retained."},
        {OpenAIError(OpenAIError::Kind::network),
         "Network request failed or timed out. Check your connection and retry."},
    };
    for (const auto& [error, description] : table) {
        EXPECT_EQ(error.errorDescription(), description);
        EXPECT_STREQ(error.what(), description.c_str());
    }
    EXPECT_EQ(OpenAIError::http(503).statusCode(), 503);
    EXPECT_EQ(OpenAIError::http(503).kind(), std::nullopt);
    EXPECT_EQ(OpenAIError(OpenAIError::Kind::network).statusCode(), std::nullopt);
    EXPECT_EQ(OpenAIError(OpenAIError::Kind::network).kind(), OpenAIError::Kind::network);
}

// An HTTP failure cannot be built without its status: no kind stands for it.
template <typename Error>
constexpr bool buildsHttpFailureWithoutStatus = requires {
    Error(Error::Kind::http);
};
static_assert(!buildsHttpFailureWithoutStatus<OpenAIError>);

TEST(DraftingFailure, ComposesProviderMessagesFromDisplayNames) {
    const std::vector<std::pair<DraftingFailure, std::string>> table = {
        {DraftingFailure::requestFailed(APIProvider::groq, 500),
         "Groq Whisper request failed (HTTP 500). Check your API key, model access, and quota."},
        {DraftingFailure::requestFailed(APIProvider::anthropic, 529),
         "Anthropic request failed (HTTP 529). Check your API key, model access, and quota."},
        {DraftingFailure::unreadableTranscript(APIProvider::meta), "Meta Muse returned an unreadable transcript."},
        {DraftingFailure::unreadableTranscript(APIProvider::openAI), "OpenAI returned an unreadable transcript."},
        {DraftingFailure::transcribedOnDevice(), "Anthropic uses Apple on-device transcription."},
        {DraftingFailure::wavConversionFailed(), "The recording could not be converted to WAV for Meta Muse."},
        {DraftingFailure::unreadableDraft(APIProvider::meta), "Meta Muse returned an unreadable draft."},
        {DraftingFailure::unreadableDraft(APIProvider::anthropic), "Anthropic returned an unreadable draft."},
        {DraftingFailure::emptyDraft(APIProvider::groq), "Groq Whisper returned an empty draft."},
        {DraftingFailure::emptyDraft(APIProvider::anthropic), "Anthropic returned an empty draft."},
        {DraftingFailure::geminiModelInvalid(), "Enter a Gemini model ID in API Settings."},
        {DraftingFailure::geminiRequestFailed(400),
         "Gemini request failed (HTTP 400). Check the provider key, model, and quota in API Settings."},
        {DraftingFailure::geminiUnreadable(), "Gemini returned an unreadable response. Retry in Talkwren."},
        {DraftingFailure::geminiUnfinished(), "Gemini did not finish the request. Retry in Talkwren."},
    };
    for (const auto& [failure, message] : table) {
        EXPECT_EQ(failure.message(), message);
        EXPECT_EQ(failure.errorDescription(), message);
    }
}

} // namespace
} // namespace talkwren
