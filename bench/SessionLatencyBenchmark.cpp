// What the session controller adds to a dictation: the time from the shortcut's release to the
// paste key press, with providers that answer at once on the loopback interface and the fake
// platform, set beside the time the same two provider round trips take on their own. The
// controller runs on Qt's event loop with its work on the thread pool, as in the program, so the
// thread hand-offs are part of the figure.

#include "BenchSupport.h"
#include "ZeroDelayProvider.h"

#include "core/InMemoryDefaults.h"
#include "platform/AccessibilityNames.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/QtMainThread.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"
#include "session/HeadlessSessionView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

using namespace talkwren;
using Clock = std::chrono::steady_clock;

constexpr int runs = 50;
const std::string key = "sk-bench";

// Runs the event loop until the condition holds or ten seconds have passed.
bool waitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Release to paste key press, through the whole controller.
std::vector<double> dictations(const bench::ZeroDelayProvider& provider) {
    FakePlatform platform;
    FakeElement editor = platform.desktop->addApplication(4242, "org.gnome.TextEditor", "Text Editor");
    FakeElement field = editor.addWindow().addTextField("Hello", TextRange{5, 0});
    platform.desktop->focus(field);
    platform.mainThread->runPending();
    Clock::time_point pasted;
    platform.keyPoster->onPaste = [&](ProcessID) {
        pasted = Clock::now();
        field.setText(AXAttribute::value, "Hello" + platform.pasteboard->plainText().value_or(""));
    };
    auto defaults = std::make_shared<InMemoryDefaults>();
    defaults->write(stored::standaloneSetupComplete, true);
    APIKeyStore(platform.secretStore, APIProvider::openAI).save(key);
    const std::filesystem::path directory = bench::makeScratchDirectory("talkwren-session-bench");
    PlatformServices services = platform.services();
    services.mainThread = std::make_shared<QtMainThread>();
    DiagnosticApp app(
        SessionEnvironment{services, defaults, std::make_shared<HeadlessSessionView>(), provider.session(), directory});
    app.applicationDidFinishLaunching();
    if (!waitFor([&] { return app.isMonitorEnabled(); })) throw std::runtime_error("the shortcut was not armed");

    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        field.setText(AXAttribute::value, "Hello");
        // The fake desktop's notifications of that change arrive before the next recording starts.
        platform.mainThread->runPending();
        platform.eventTap->flagsChanged(KeyCode::function, ModifierFlag::secondaryFn);
        // The fake recorder's length follows the fake clock.
        platform.mainThread->advance(1.0);
        const auto released = Clock::now();
        platform.eventTap->flagsChanged(KeyCode::function, 0);
        if (!waitFor([&] { return !app.isProcessing(); })) throw std::runtime_error("the dictation did not finish");
        if (app.statusText() != "Inserted and verified \u00b7 edit and send yourself") {
            throw std::runtime_error("the dictation ended with: " + app.statusText());
        }
        if (run > 0) times.push_back(bench::Milliseconds(pasted - released).count());
    }
    std::filesystem::remove_all(directory);
    return times;
}

} // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const bench::ZeroDelayProvider provider;
    const std::vector<double> alone = provider.roundTrips(runs, key);
    const std::vector<double> whole = dictations(provider);
    const double aloneP50 = bench::percentile(alone, 0.5);
    const double aloneP95 = bench::percentile(alone, 0.95);
    const double wholeP50 = bench::percentile(whole, 0.5);
    const double wholeP95 = bench::percentile(whole, 0.95);
    std::printf("%d runs each                         p50 ms    p95 ms\n", runs);
    std::printf("provider round trips alone        %9.2f %9.2f\n", aloneP50, aloneP95);
    std::printf("release to paste key press        %9.2f %9.2f\n", wholeP50, wholeP95);
    const double added = wholeP95 - aloneP95;
    const double target = 0.10 * aloneP95 + 30;
    std::printf("added by the controller           %9.2f %9.2f\n", wholeP50 - aloneP50, added);
    std::printf("target at p95: <= %.2f ms (10 %% of the round trips + 30 ms): %s\n", target,
                added <= target ? "met" : "MISSED");
    bench::printFigure("controller alone (fake desktop): release to paste, added", "-",
                       bench::formatted(wholeP50 - aloneP50, "ms"), bench::formatted(added, "ms"),
                       "p95 <= " + bench::formatted(target, "ms"), added <= target);
    // A missed target is a row of the table, not a failure of the benchmark.
    return 0;
}
