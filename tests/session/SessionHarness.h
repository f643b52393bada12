#pragma once

#include "ProviderStandIn.h"

#include "core/InMemoryDefaults.h"
#include "platform/AccessibilityNames.h"
#include "platform/fake/FakePlatform.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"
#include "session/HeadlessSessionView.h"

#include "StatusTranslation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace talkwren::testing {

// What a dictation says, and the key it is made with: none of it may ever reach the session log.
inline const std::string providerKey = "sk-session-Key_42";
inline const std::string spokenWords = "please summarise the quarterly figures";
inline const std::string draftedText = "Summarise the quarterly figures in three bullet points.";
// Text the user had selected in the field, which the draft replaces.
inline const std::string highlightedWords = "the confidential merger memo";

// Replies of each provider's stand-in for a transcription and for a draft.
inline std::string transcriptionReply(APIProvider provider, const std::string& transcript) {
    switch (provider) {
    case APIProvider::meta: return R"({"transcript":")" + transcript + R"("})";
    case APIProvider::gemini:
        return R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":"{\"text\":\")" + transcript +
               R"(\"}"}]}}]})";
    default: return R"({"text":")" + transcript + R"("})";
    }
}

inline std::string draftReply(APIProvider provider, const std::string& draft) {
    switch (provider) {
    case APIProvider::openAI:
        return R"({"status":"completed","output":[{"type":"message","role":"assistant","status":"completed",)"
               R"("content":[{"type":"output_text","text":")" +
               draft + R"("}]}]})";
    case APIProvider::gemini:
        return R"({"candidates":[{"finishReason":"STOP","content":{"parts":[{"text":")" + draft + R"("}]}}]})";
    case APIProvider::anthropic:
        return R"({"stop_reason":"end_turn","content":[{"type":"text","text":")" + draft + R"("}]})";
    default:
        return R"({"choices":[{"finish_reason":"stop","message":{"role":"assistant","content":")" + draft + R"("}}]})";
    }
}

// A short tone as a WAV file, which the audio conversion reads like any recording.
inline void writeTone(const std::filesystem::path& path) {
    const std::uint32_t rate = 16000;
    const std::uint32_t samples = rate / 2;
    std::string wav = "RIFF";
    auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    put(36 + samples * 2, 4);
    wav += "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))), 2);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << wav;
}

// The controller on the fake platform with an editor in front, the providers on a loopback
// stand-in and the user defaults in memory. The editor's field holds "Hello" with the caret at
// its end; a posted paste inserts the pasteboard's text there, as a real editor would.
class SessionTest : public ::testing::Test {
public:
    static constexpr ProcessID editorPid = 4242;

    SessionTest()
        : desktop(*platform.desktop), editor(desktop.addApplication(editorPid, "org.gnome.TextEditor", "Text Editor")),
          window(editor.addWindow()), field(window.addTextField("Hello", TextRange{5, 0})),
          defaults(std::make_shared<InMemoryDefaults>()), view(std::make_shared<HeadlessSessionView>()) {
        desktop.focus(field);
        platform.keyPoster->onPaste = [this](ProcessID) {
            field.setText(AXAttribute::value, "Hello" + platform.pasteboard->plainText().value_or(""));
        };
        std::string pattern = (std::filesystem::temp_directory_path() / "talkwren-session-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        defaults->write(stored::standaloneSetupComplete, true);
        platform.mainThread->runPending();
    }

    // Every status any session test shows is translatable.
    ~SessionTest() override {
        for (const SessionStatus& status : view->shown) expectTranslatable(status);
        app.reset();
        std::filesystem::remove_all(directory);
    }

    void useProvider(APIProvider provider) {
        defaults->write(stored::apiProvider, provider.rawValue());
        APIKeyStore(platform.secretStore, provider).save(providerKey);
        // The user's own server is wherever they point it, here the stand-in, with a drafting model chosen.
        if (provider == APIProvider::localServer) {
            defaults->write(stored::localServerURL, endpoints.openAI + "/v1");
            defaults->write(stored::draftModel(provider), "llama-3.1-8b");
        }
    }

    void launch() {
        app = std::make_unique<DiagnosticApp>(SessionEnvironment{
            platform.services(), defaults, view, ProviderSession{endpoints, HttpTransport(transferLimits)}, directory,
            "1.4", "27", keptDirectory()});
        app->applicationDidFinishLaunching();
        platform.mainThread->runPending();
    }

    // OpenAI armed, with its replies queued for one dictation.
    void launchArmed(APIProvider provider = APIProvider::openAI) {
        useProvider(provider);
        launch();
        ASSERT_TRUE(app->isMonitorEnabled()) << view->status();
    }

    void expectDictationReplies(APIProvider provider, const std::string& transcript = spokenWords,
                                const std::string& draft = draftedText) {
        if (provider != APIProvider::anthropic) standIn.enqueue(200, transcriptionReply(provider, transcript));
        standIn.enqueue(200, draftReply(provider, draft));
    }

    void press() { platform.eventTap->flagsChanged(KeyCode::function, ModifierFlag::secondaryFn); }
    void release() { platform.eventTap->flagsChanged(KeyCode::function, 0); }
    void advance(double seconds) { platform.mainThread->advance(seconds); }

    // Holds the shortcut for `seconds`, lets go and lets the run finish, the read-back included.
    void dictate(double seconds = 1.0) {
        press();
        advance(seconds);
        release();
        advance(1.0);
    }

    // Where recordings whose transcription failed are kept across restarts.
    std::filesystem::path keptDirectory() const { return directory / "kept"; }

    std::filesystem::path recordedFile() const { return platform.audioRecorder->recordedPaths().back(); }

    std::vector<std::string> statusTexts() const {
        std::vector<std::string> texts;
        for (const auto& status : view->statuses) texts.push_back(status.text);
        return texts;
    }

    // No log line holds the key, the transcript, the draft or the highlighted text.
    void expectPrivateLog(const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> secrets = {providerKey, spokenWords, draftedText};
        secrets.insert(secrets.end(), extra.begin(), extra.end());
        for (const std::string& line : app->logLines()) {
            for (const std::string& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    bool logged(const std::string& message) const {
        for (const std::string& line : app->logLines()) {
            if (line.size() >= message.size() &&
                line.compare(line.size() - message.size(), message.size(), message) == 0)
                return true;
        }
        return false;
    }

    FakePlatform platform;
    FakeDesktop& desktop;
    FakeElement editor;
    FakeElement window;
    FakeElement field;
    std::shared_ptr<InMemoryDefaults> defaults;
    std::shared_ptr<HeadlessSessionView> view;
    ProviderStandIn standIn;
    // Where the controller finds the providers, and how long it waits for them.
    ProviderEndpoints endpoints = standIn.endpoints();
    TransferLimits transferLimits;
    std::filesystem::path directory;
    std::unique_ptr<DiagnosticApp> app;
};

} // namespace talkwren::testing
