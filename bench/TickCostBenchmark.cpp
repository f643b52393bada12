// Cost of the observation's tick (the 0.1 s check that the captured field is unchanged) on a 1 MB
// document in a GTK field (Mousepad) and a Chromium text area (target: 2 ms or less at p95).
// Run it inside a desktop session:
//   scripts/desktop-session run build/bench/talkwren_bench_tick_cost
#include "BenchSupport.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "services/Destination.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace talkwren;

// Both a run's length and its pass mark: measure() reports a program only when it has this many
// costs. With 300, about 15 ticks lie above the 95th percentile.
constexpr int ticks = 300;
constexpr qint64 startTimeoutMilliseconds = 60000;

// 1 MB of text in lines of 100 characters.
QByteArray megabyte() {
    const QByteArray line = QByteArray(99, 'a') + '\n';
    // Whole lines are added until the size is reached, so the text ends slightly over a megabyte:
    // 10486 lines of 100 bytes make 1048600, against 1048576.
    QByteArray text;
    while (text.size() < 1024 * 1024) text += line;
    return text;
}

QString write(const QTemporaryDir& directory, const QString& name, const QByteArray& content) {
    const QString path = directory.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(content);
    return path;
}

// Tests the condition before the clock, so one that already holds succeeds at once. Without
// WaitForMoreEvents, processEvents returns when nothing is pending, so this polls continuously; 20
// ms only caps a busy round.
bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > startTimeoutMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The frontmost field once it holds at least a megabyte.
bool largeFieldFocused(const PlatformServices& services) {
    const Accessibility& accessibility = *services.accessibility;
    const auto field = accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
    const auto text = field ? accessibility.textAttribute(*field, AXAttribute::value) : std::nullopt;
    // The same bound that megabyte() fills, so a window still loading or another, smaller field
    // does not count as ready.
    return text && text->size() >= 1024 * 1024;
}

// Starts the program, waits for its field to hold the document, times the ticks and ends the
// program. False means an incomplete measurement; a missed target still returns true.
bool measure(const PlatformServices& services, const char* field, const QString& program, const QStringList& arguments,
             const QTemporaryDir& directory) {
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    // Settings and cache go to the scratch directory, so the user's own neither affect the run nor
    // are changed by it.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), directory.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), directory.filePath(QStringLiteral("cache")));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool ready = waitUntil([&] { return largeFieldFocused(services); });
    std::vector<double> costs;
    if (ready) {
        const auto captured = Destination::capture(services);
        auto* destination = dynamic_cast<Destination*>(captured.get());
        // Observation has to be running before matches() is timed, since the tick belongs to it;
        // its messages are of no interest here.
        if (destination && destination->observe([](const Message&) {})) {
            for (int tick = 0; tick < ticks; ++tick) {
                // Pending events are handled before the timer starts, so their cost stays out of
                // the tick's.
                QCoreApplication::processEvents();
                QElapsedTimer elapsed;
                elapsed.start();
                const bool unchanged = destination->matches();
                // Nanoseconds to milliseconds: 1500000 becomes 1.5.
                costs.push_back(double(elapsed.nsecsElapsed()) / 1e6);
                if (!unchanged) break;
            }
        }
    }
    // The program must be gone before the next one is measured, or its megabyte field could pass
    // for the new one's. It gets five seconds to close by itself before it is killed.
    process.terminate();
    if (!process.waitForFinished(5000)) process.kill();
    process.waitForFinished(5000);
    if (int(costs.size()) < ticks) {
        std::fprintf(stderr, "%s: %s\n", field,
                     ready ? "the field changed or could not be observed" : "did not come up");
        return false;
    }
    std::printf("Tick on a 1 MB %s over %d ticks: median %.2f ms, p95 %.2f ms, max %.2f ms (target p95 2 ms)\n", field,
                ticks, bench::percentile(costs, 0.5), bench::percentile(costs, 0.95), bench::percentile(costs, 1.0));
    bench::printFigure(std::string("observation tick, 1 MB ") + field, costs, "ms", "p95 <= 2 ms",
                       bench::percentile(costs, 0.95) <= 2);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QTemporaryDir directory;
    const PlatformServices services = makePlatformServices();
    const QByteArray text = megabyte();
    const QString document = write(directory, QStringLiteral("document.txt"), text);
    // The text is only the letter a and line breaks, so it needs no HTML escaping; autofocus gives
    // the area the focus that largeFieldFocused() looks for.
    const QString page = write(directory, QStringLiteral("page.html"),
                               "<!doctype html><meta charset=utf-8><textarea autofocus>" + text + "</textarea>");
    bool measured = measure(services, "GTK field (Mousepad)", QStringLiteral("mousepad"),
                            {QStringLiteral("--disable-server"), document}, directory);
    // As root Chromium runs only without its sandbox; its pages are reachable only with the user's remedy.
    measured = measure(services, "Chromium text area", QStringLiteral("chromium"),
                       {QStringLiteral("--no-sandbox"), QStringLiteral("--force-renderer-accessibility"),
                        QStringLiteral("file://") + page},
                       directory) &&
               measured;
    // The second measure() stands left of the && above, so Chromium is measured even when Mousepad
    // failed, and either failure gives exit code 1.
    return measured ? 0 : 1;
}
