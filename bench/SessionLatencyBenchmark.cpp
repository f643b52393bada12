// What the session controller adds to a dictation: the time from the shortcut's release to the
// paste key press, with providers that answer at once on the loopback interface and the fake
// platform, set beside the time the same two provider round trips take on their own.

#include "BenchSupport.h"

#include "app/APIKeyStore.h"
#include "app/DiagnosticApp.h"
#include "app/HeadlessSessionView.h"
#include "core/InMemoryDefaults.h"
#include "platform/AccessibilityNames.h"
#include "platform/fake/FakePlatform.h"

#include <httplib.h>

#include <thread>

namespace {

using namespace talkwren;
using Clock = std::chrono::steady_clock;

constexpr int runs = 50;
const std::string key = "sk-bench";

// OpenAI's transcription and drafting, answered without delay.
class ZeroDelayProvider {
public:
    ZeroDelayProvider() {
        server_.Post("/v1/audio/transcriptions", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"text":"a short dictation"})", "application/json");
        });
        server_.Post("/v1/responses", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"status":"completed","output":[{"type":"message","role":"assistant",)"
                                 R"("status":"completed","content":[{"type":"output_text","text":"A draft."}]}]})",
                                 "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~ZeroDelayProvider() {
        server_.stop();
        thread_.join();
    }
    ProviderSession session() const {
        return {ProviderEndpoints::allAt("http://127.0.0.1:" + std::to_string(port_)), HttpTransport()};
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

double percentile(std::vector<bench::Milliseconds> times, double fraction) {
    std::sort(times.begin(), times.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(times.size() - 1) + 0.5);
    return times[index].count();
}

// The two round trips of a dictation, made directly with the client.
std::vector<bench::Milliseconds> roundTrips(const ZeroDelayProvider& provider) {
    const OpenAIClient client(provider.session());
    OpenAIConfiguration configuration{std::string(APIProvider(APIProvider::openAI).transcriptionModel()),
                                      std::string(APIProvider(APIProvider::openAI).defaultModel()), "", ""};
    std::vector<bench::Milliseconds> times;
    for (int run = 0; run <= runs; ++run) {
        const auto start = Clock::now();
        const std::string transcript = client.transcribe("audio", APIProvider::openAI, key, configuration, {});
        client.generate(transcript, std::nullopt, DraftingStyle::default_, "", APIProvider::openAI, key, configuration,
                        {});
        if (run > 0) times.push_back(Clock::now() - start);
    }
    return times;
}

// Release to paste key press, through the whole controller.
std::vector<bench::Milliseconds> dictations(const ZeroDelayProvider& provider) {
    FakePlatform platform;
    FakeElement editor = platform.desktop->addApplication(4242, "org.gnome.TextEditor", "Text Editor");
    FakeElement field = editor.addWindow().addTextField("Hello", TextRange{5, 0});
    platform.desktop->focus(field);
    Clock::time_point pasted;
    platform.keyPoster->onPaste = [&](ProcessID) {
        pasted = Clock::now();
        field.setText(AXAttribute::value, "Hello" + platform.pasteboard->plainText().value_or(""));
    };
    auto defaults = std::make_shared<InMemoryDefaults>();
    defaults->setBoolean("standaloneSetupComplete", true);
    APIKeyStore(platform.secretStore, APIProvider::openAI).save(key);
    const std::filesystem::path directory = bench::makeScratchDirectory("talkwren-session-bench");
    DiagnosticApp app(SessionEnvironment{platform.services(), defaults, std::make_shared<HeadlessSessionView>(),
                                         provider.session(), directory});
    app.applicationDidFinishLaunching();
    platform.mainThread->runPending();

    std::vector<bench::Milliseconds> times;
    for (int run = 0; run <= runs; ++run) {
        field.setText(AXAttribute::value, "Hello");
        platform.mainThread->advance(2.0);
        platform.eventTap->flagsChanged(KeyCode::function, ModifierFlag::secondaryFn);
        platform.mainThread->advance(1.0);
        const auto released = Clock::now();
        platform.eventTap->flagsChanged(KeyCode::function, 0);
        platform.mainThread->runPending();
        if (run > 0) times.push_back(pasted - released);
        platform.mainThread->advance(1.0);
    }
    std::filesystem::remove_all(directory);
    return times;
}

} // namespace

int main() {
    const ZeroDelayProvider provider;
    const std::vector<bench::Milliseconds> alone = roundTrips(provider);
    const std::vector<bench::Milliseconds> whole = dictations(provider);
    const double aloneP50 = percentile(alone, 0.5);
    const double aloneP95 = percentile(alone, 0.95);
    const double wholeP50 = percentile(whole, 0.5);
    const double wholeP95 = percentile(whole, 0.95);
    std::printf("%d runs each                         p50 ms    p95 ms\n", runs);
    std::printf("provider round trips alone        %9.2f %9.2f\n", aloneP50, aloneP95);
    std::printf("release to paste key press        %9.2f %9.2f\n", wholeP50, wholeP95);
    const double added = wholeP95 - aloneP95;
    const double target = 0.10 * aloneP95 + 30;
    std::printf("added by the controller           %9.2f %9.2f\n", wholeP50 - aloneP50, added);
    std::printf("target at p95: <= %.2f ms (10 %% of the round trips + 30 ms): %s\n", target,
                added <= target ? "met" : "MISSED");
    return added <= target ? 0 : 1;
}
