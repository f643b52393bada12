// Talkwren's own program code on the desktop, measured as its user feels it: the start to the
// shortcut armed with the key in the desktop's Secret Service, the idle cost while armed (and the
// built program's own, started as at login, at the end), the cost of
// a recording beside the AAC encoder's own, and 50 dictations into Mousepad from the shortcut's
// release (Right Ctrl, through XTest) to the paste key press and to the verified insertion, beside
// the provider round trips alone and split into steps by the session log's times; then the guarded
// paste's parts one by one on the program's own backend. The providers answer at once on the
// loopback interface. Run it inside a desktop session:
//   scripts/desktop-session run build/bench/talkwren_bench_program [idle seconds] [recording seconds]
#include "BenchSupport.h"
#include "DesktopDriver.h"
#include "ZeroDelayProvider.h"

#include "core/AudioCodecsModule.h"
#include "platform/linux/SettingsDefaults.h"
#include "services/Destination.h"
#include "session/DiagnosticApp.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <thread>
#include <utility>

namespace {

using namespace talkwren;
using bench::Clock;
using bench::runFor;
using bench::since;
using bench::waitUntil;

constexpr int dictations = 50;
// Idle is counted from this long after the start on. Until then two things end once each, 30 s
// after their last use: Qt's pixmap cache empties what drawing the tray icon left there, and Qt's
// thread pool ends its idle threads.
constexpr int settleSeconds = 35;
constexpr int starts = 10;
constexpr int pastes = 30;
// A value of the benchmark's own, written to the scratch settings file as the program writes its drafts.
constexpr DataSetting settingsProbe{"benchmarkProbe"};
// The recording the encoder's own cost is measured on.
constexpr int encodedSeconds = 120;
// The wait after the paste key press before the field is read back, which the controller must keep.
constexpr double readBackDelayMilliseconds = 250;
const std::string key = "sk-bench-program";

// The steps of a dictation after the shortcut's release, each ended by the session log's line that
// holds its mark; the log's times (to the millisecond) split the release-to-verified time.
struct Step {
    const char* figure;
    const char* mark;
};
constexpr std::array<Step, 5> steps{{
    {"  release to recorder stopped, file finished", "Recording stopped"},
    {"  then transcription started", "Transcription started."},
    {"  then transcript received (audio read, round trip)", "Transcript received."},
    {"  then paste keys posted (drafting round trip, drafts stored, paste guard)", "+V dispatched"},
    {"  then insertion verified (read-back wait included)", "Read-back matched"},
}};

// Milliseconds since midnight of a session log time, "HH:mm:ss.SSS".
double logMilliseconds(const std::string& time) {
    int hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    std::sscanf(time.c_str(), "%d:%d:%d.%d", &hours, &minutes, &seconds, &milliseconds);
    return ((hours * 60.0 + minutes) * 60.0 + seconds) * 1000.0 + milliseconds;
}

// Each step's time from the log lines written since `released`, in the order of `steps`.
std::vector<double> stepTimes(const std::vector<std::string>& lines, std::chrono::system_clock::time_point released) {
    constexpr double day = 24 * 3600 * 1000.0;
    double last = logMilliseconds(SessionLog::timestamp(released));
    std::vector<double> times;
    // From this dictation's start on: the log holds earlier ones too.
    const std::string started = "Recording started locally.";
    auto line = std::find_if(lines.rbegin(), lines.rend(), [&](const std::string& text) {
                    return text.compare(14, started.size(), started) == 0;
                }).base();
    for (const Step& step : steps) {
        line = std::find_if(line, lines.end(),
                            [&](const std::string& text) { return text.find(step.mark, 14) != std::string::npos; });
        if (line == lines.end()) throw std::runtime_error(std::string("the log has no line ") + step.mark);
        const double at = logMilliseconds(line->substr(0, 12));
        times.push_back(std::fmod(at - last + day, day));
        last = at;
    }
    return times;
}

// The process's CPU time so far, user and system, in milliseconds.
double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto milliseconds = [](const timeval& time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// CPU time in clock ticks of each of the process's threads by its name.
std::map<std::string, long> threadTicks() {
    std::map<std::string, long> ticks;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 2));
        std::string field;
        // After the name: state and ten more fields, then utime and stime.
        for (int skip = 0; skip < 11; ++skip) fields >> field;
        long user = 0, system = 0;
        fields >> user >> system;
        ticks[line.substr(open + 1, close - open - 1)] += user + system;
    }
    return ticks;
}

// How often the threads of a process ("self" for this one) have been woken so far, by thread name:
// every context switch, voluntary (a wait that ended) or not, of the threads alive now but `left`.
std::map<std::string, long> wakeups(const std::string& process = "self", pid_t left = 0) {
    std::map<std::string, long> woken;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + process + "/task")) {
        if (task.path().filename() == std::to_string(left)) continue;
        std::ifstream status(task.path() / "status");
        std::string name;
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Name:")) name = line.substr(line.find_first_not_of(" \t", 5));
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                woken[name] += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return woken;
}

// The wakeups per minute between two counts, printing the threads that woke by name.
double wakeupsPerMinute(const char* stretch, const std::map<std::string, long>& before,
                        const std::map<std::string, long>& after, int seconds) {
    long total = 0;
    std::printf("%s: wakeups by thread:", stretch);
    for (const auto& [name, count] : after) {
        const auto earlier = before.find(name);
        const long woken = count - (earlier == before.end() ? 0 : earlier->second);
        if (woken > 0) std::printf(" %s %ld", name.c_str(), woken);
        total += woken;
    }
    std::printf("\n");
    return double(total) * 60 / seconds;
}

// The calling thread's CPU time so far, in milliseconds.
double threadCpuMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6;
}

// The wall time of one call, in milliseconds.
double timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return since(start);
}

// The encoder's own share of one core while recording: the recorder's AAC writer fed this many
// seconds of a voice-like signal in the recorder's 20 ms buffers, its CPU time against the audio's
// length.
double encoderPercent(const QTemporaryDir& scratch, int seconds) {
    constexpr std::size_t buffer = AudioCodecs::aacSampleRate / 50;
    std::vector<std::int16_t> samples(std::size_t(seconds) * AudioCodecs::aacSampleRate);
    std::uint32_t noise = 1;
    for (std::size_t index = 0; index < samples.size(); ++index) {
        const double time = double(index) / AudioCodecs::aacSampleRate;
        // A pitch with overtones whose loudness moves like syllables, and a little noise.
        const double voice = std::sin(2 * std::numbers::pi * 140 * time) +
                             0.5 * std::sin(2 * std::numbers::pi * 420 * time) +
                             0.25 * std::sin(2 * std::numbers::pi * 1260 * time);
        const double syllables = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * time);
        noise = noise * 1664525u + 1013904223u;
        samples[index] = static_cast<std::int16_t>(6000 * syllables * voice + double(noise >> 24) - 128);
    }
    const double before = threadCpuMilliseconds();
    const auto writer =
        AudioCodecsModule::installed().createAacFile(scratch.filePath(QStringLiteral("encoder.m4a")).toStdString());
    for (std::size_t start = 0; start < samples.size(); start += buffer) {
        writer->write(samples.data() + start, std::min(buffer, samples.size() - start));
    }
    writer->finish();
    return 100 * (threadCpuMilliseconds() - before) / (seconds * 1000.0);
}

// The resident memory of a process ("self" for this one) now and at its peak, in MB.
std::pair<double, double> residentMegabytes(const std::string& process = "self") {
    std::ifstream status("/proc/" + process + "/status");
    double now = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) now = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stod(line.substr(6)) / 1024;
    }
    return {now, peak};
}

// The share of one core used over a stretch of the event loop, per thread name for the busiest ones.
double cpuPercentWhile(const char* stretch, const std::function<void()>& work) {
    const auto threadsBefore = threadTicks();
    const double cpuBefore = cpuMilliseconds();
    const auto start = Clock::now();
    work();
    const double percent = 100 * (cpuMilliseconds() - cpuBefore) / since(start);
    const double tickMilliseconds = 1000.0 / double(sysconf(_SC_CLK_TCK));
    std::printf("%s: %.3f %% of one core; by thread:", stretch, percent);
    for (const auto& [name, ticks] : threadTicks()) {
        const auto before = threadsBefore.find(name);
        const long used = ticks - (before == threadsBefore.end() ? 0 : before->second);
        if (used > 0) std::printf(" %s %.2f %%", name.c_str(), 100 * double(used) * tickMilliseconds / since(start));
    }
    std::printf("\n");
    return percent;
}

// Rows of times by figure, in the order first named.
struct Rows {
    std::vector<std::pair<std::string, std::vector<double>>> rows;
    std::vector<double>& operator[](const std::string& figure) {
        const auto row =
            std::find_if(rows.begin(), rows.end(), [&](const auto& named) { return named.first == figure; });
        return row != rows.end() ? row->second : rows.emplace_back(figure, std::vector<double>{}).second;
    }
};

class Bench {
public:
    explicit Bench(const QTemporaryDir& scratch) : scratch_(scratch), driver_(scratch, key) {}

    // Start of the program's code to the shortcut armed, each start after an orderly end of the last.
    void measureStarts() {
        std::vector<double> times;
        for (int run = 0; run < starts; ++run) times.push_back(driver_.start(provider_.session()));
        bench::printFigure("start to shortcut armed (key in the Secret Service)", times, "ms", "median <= 300 ms",
                           bench::percentile(times, 0.5) <= 300);
    }

    void measureIdle(int seconds) {
        runFor(settleSeconds * 1000);
        std::map<std::string, long> before, after;
        const double percent = cpuPercentWhile("idle while armed", [&] {
            // Counted on a thread of the benchmark's own, left out of the count, so that the event
            // that ends the stretch comes after it.
            QEventLoop loop;
            std::thread counter([&] {
                before = wakeups("self", gettid());
                std::this_thread::sleep_for(std::chrono::seconds(seconds));
                after = wakeups("self", gettid());
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            });
            loop.exec();
            counter.join();
        });
        const double perMinute = wakeupsPerMinute("idle while armed", before, after, seconds);
        const auto [resident, peak] = residentMegabytes();
        bench::printFigure("idle while armed, " + std::to_string(seconds) + " s: CPU of one core", "-",
                           bench::formatted(percent, "%"), "-", "<= 0.2 %", percent <= 0.2);
        bench::printFigure("idle while armed: wakeups per minute, all threads", "-",
                           bench::formatted(perMinute, "/min"), "-", "0 /min", perMinute < 1);
        // Before any dictation: what a dictation needs (FFmpeg) is loaded at its first use. This
        // process holds the benchmark's own provider and X clients too: the target is the
        // program's own, measured at the end.
        bench::printFigure("resident memory of this process while armed, idle (now / peak)", "-",
                           bench::formatted(resident, "MB"), bench::formatted(peak, "MB"), "-", true);
    }

    // One recording held for this long, then the dictation it makes.
    void measureRecording(int seconds) {
        const double percent = cpuPercentWhile("recording", [&] {
            driver_.pressShortcut(true);
            if (!waitUntil([&] { return app().isRecording(); })) throw failure("no recording started");
            runFor(seconds * 1000);
        });
        driver_.pressShortcut(false);
        driver_.finishDictation();
        const double encoder = encoderPercent(scratch_, encodedSeconds);
        bench::printFigure("recording of " + std::to_string(seconds) + " s: CPU of one core, encoder included", "-",
                           bench::formatted(percent, "%"), "-", "-", true);
        bench::printFigure("  the AAC encoder alone (" + std::to_string(encodedSeconds) + " s of audio)", "-",
                           bench::formatted(encoder, "%"), "-", "-", true);
        bench::printFigure("  recording besides the encoder", "-", bench::formatted(percent - encoder, "%"), "-",
                           "<= 3 %", percent - encoder <= 3);
    }

    // The guarded paste's parts on the program's own backend, each into the editor's field as a
    // dictation pastes: the match of the captured field (a dictation makes four), the X checks
    // around the key press, the clipboard's snapshot and the draft put on it, the whole guarded
    // paste to the key press posted, the editor's own time to show the text, and one store of the
    // settings file (a dictation stores the saved drafts once before it pastes, once after its outcome).
    void measurePastePath() {
        const PlatformServices& services = app().services();
        Rows times;
        for (int run = 0; run < pastes; ++run) {
            std::unique_ptr<PasteDestination> destination;
            times["capture of the focused field (at the press)"].push_back(
                timed([&] { destination = Destination::capture(services); }));
            times["one match of the captured field (AT-SPI and X; 4 per dictation)"].push_back(timed([&] {
                if (!destination->matches()) throw std::runtime_error("the captured field does not match");
            }));
            times["keyboard grab, XTest and modifier checks (X)"].push_back(timed([&] {
                services.secureInput->isEnabled();
                services.keyPoster->mayPost();
                services.keyPoster->modifiersHeld();
            }));
            std::optional<std::optional<std::vector<PasteboardItem>>> read;
            times["clipboard snapshot"].push_back(timed([&] {
                services.pasteboard->readSnapshot(
                    [&](std::optional<std::vector<PasteboardItem>> items) { read = std::move(items); });
                if (!waitUntil([&] { return read.has_value(); })) throw failure("the clipboard was not read");
            }));
            const std::vector<PasteboardItem> snapshot = read->value_or(std::vector<PasteboardItem>{});
            times["draft put on the clipboard and taken off"].push_back(timed([&] {
                services.pasteboard->setTransientString("A draft.");
                services.pasteboard->writeItems(snapshot);
            }));
            measurePaste(*destination, times);
            times["settings file stored, synced to disk (1 before the paste, 1 after)"].push_back(
                timed([&] { driver_.defaults().write(settingsProbe, std::string(2048, 'x')); }));
        }
        driver_.defaults().remove(settingsProbe);
        // The last paste's clipboard comes back by the fetch bound at the latest.
        runFor(static_cast<int>(PasteDestination::fetchBound * 1000) + 500);
        for (const auto& [figure, values] : times.rows) {
            bench::printFigure("paste path: " + figure, values, "ms", "-", true);
        }
    }

    void measureDictations() {
        const std::vector<double> alone = provider_.roundTrips(dictations, key);
        std::vector<double> toPaste, toVerified;
        std::vector<std::vector<double>> byStep(steps.size());
        const bench::PasteKeyWatch watch;
        for (int run = 0; run <= dictations; ++run) {
            const Dictation dictation = dictate(watch);
            // The first dictation opens the connections and the audio system and is not counted.
            if (run == 0) {
                reportResidentAfterFirstDictation();
                continue;
            }
            toPaste.push_back(dictation.toPaste);
            toVerified.push_back(dictation.toVerified);
            for (std::size_t step = 0; step < steps.size(); ++step) byStep[step].push_back(dictation.steps[step]);
        }
        bench::printFigure("provider round trips alone (transcribe + draft)", alone, "ms", "-", true);
        bench::printFigure("release to paste keys posted", toPaste, "ms", "-", true);
        bench::printFigure("release to insertion verified", toVerified, "ms", "-", true);
        for (std::size_t step = 0; step < steps.size(); ++step) {
            bench::printFigure(steps[step].figure, byStep[step], "ms", "-", true);
        }
        std::printf("fixed wait before the read-back: %.0f ms\n", readBackDelayMilliseconds);
        reportAdded("added to paste keys posted", toPaste, alone, 0);
        reportAdded("added to insertion verified, read-back wait aside", toVerified, alone, readBackDelayMilliseconds);
    }

private:
    DiagnosticApp& app() { return driver_.app(); }

    // What the first dictation loaded stays: the figure an idle program has after its first use.
    static void reportResidentAfterFirstDictation() {
        const auto [resident, peak] = residentMegabytes();
        bench::printFigure("resident memory after the first dictation (now / peak)", "-",
                           bench::formatted(resident, "MB"), bench::formatted(peak, "MB"), "-", true);
    }

    // One whole guarded paste to its key press posted, then the wait until the editor shows it.
    void measurePaste(PasteDestination& destination, Rows& times) {
        std::optional<PasteResult> result;
        const auto start = Clock::now();
        destination.paste("A draft.", [&](const PasteResult& outcome) { result = outcome; });
        if (!waitUntil([&] { return result.has_value(); }) || !result->posted) {
            throw std::runtime_error("the paste was refused: " + (result ? result->refusal : std::string("no answer")));
        }
        times["guarded paste to the key press posted (all its checks)"].push_back(since(start));
        const auto posted = Clock::now();
        std::optional<bool> shown;
        destination.verifyOnArrival("A draft.", [&](bool matched) { shown = matched; });
        if (!waitUntil([&] { return shown.has_value(); }) || !*shown)
            throw std::runtime_error("the paste did not show");
        times["key press to the text shown in the editor (its own response)"].push_back(since(posted));
    }
    std::runtime_error failure(const std::string& what) { return driver_.failure(what); }

    struct Dictation {
        double toPaste;
        double toVerified;
        std::vector<double> steps;
    };

    // Holds the shortcut long enough for a short phrase, releases it and answers the times from the
    // release to the paste key press, to the verified insertion, and of each step between.
    Dictation dictate(const bench::PasteKeyWatch& watch) {
        const bench::DesktopDriver::Dictation dictation = driver_.dictate(watch, 600);
        return {dictation.toPaste, dictation.toVerified, stepTimes(app().logLines(), dictation.released)};
    }

    // Talkwren's own share at the median and p95: the whole less the round trips and the fixed wait.
    static void reportAdded(const std::string& figure, const std::vector<double>& whole,
                            const std::vector<double>& alone, double fixedWait) {
        constexpr double target = 20;
        const double median = bench::percentile(whole, 0.5) - bench::percentile(alone, 0.5) - fixedWait;
        const double p95 = bench::percentile(whole, 0.95) - bench::percentile(alone, 0.95) - fixedWait;
        bench::printFigure(figure, "-", bench::formatted(median, "ms"), bench::formatted(p95, "ms"),
                           "p95 <= " + bench::formatted(target, "ms"), p95 <= target);
    }

    const QTemporaryDir& scratch_;
    bench::ZeroDelayProvider provider_;
    bench::DesktopDriver driver_;
};

// The built program itself, started as at login with its setup done and the key in the desktop's
// Secret Service (saved by the bench), then left alone: its resident memory and wakeups while idle.
// Counted once it has settled (see settleSeconds); what woke it until then is printed apart.
void measureProgramAtLogin(const QTemporaryDir& scratch, int seconds) {
    const QString settings = scratch.filePath(QStringLiteral("login/Talkwren"));
    QDir().mkpath(settings);
    SettingsDefaults(std::make_unique<QSettings>(settings + QStringLiteral("/Talkwren.conf"), QSettings::IniFormat))
        .write(stored::standaloneSetupComplete, true);
    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("login")));
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(TALKWREN_PROGRAM), {QStringLiteral("--login-item")});
    if (!program.waitForStarted()) throw std::runtime_error("the program did not start");
    const std::string process = std::to_string(program.processId());
    runFor(5000);
    const auto started = wakeups(process);
    runFor((settleSeconds - 5) * 1000);
    const auto settled = wakeups(process);
    wakeupsPerMinute("the program itself, settling after its start", started, settled, settleSeconds - 5);
    runFor(seconds * 1000);
    const double perMinute = wakeupsPerMinute("the program itself, idle", settled, wakeups(process), seconds);
    const auto [resident, peak] = residentMegabytes(process);
    program.terminate();
    program.waitForFinished(5000);
    bench::printFigure("the program itself, idle after a start at login: resident memory (now / peak)", "-",
                       bench::formatted(resident, "MB"), bench::formatted(peak, "MB"), "now <= 45 MB", resident <= 45);
    bench::printFigure("the program itself, idle: wakeups per minute, all threads", "-",
                       bench::formatted(perMinute, "/min"), "-", "0 /min", perMinute < 1);
}

} // namespace

int main(int argc, char** argv) {
    const auto processStart = Clock::now();
    QApplication application(argc, argv);
    std::printf("application object made in %.1f ms (before the program's own start)\n", since(processStart));
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    // Just under the recording's two-minute limit, which would end it before the release.
    const int recordingSeconds = argc > 2 ? std::atoi(argv[2]) : 115;
    const QTemporaryDir scratch;
    try {
        const auto editor = bench::startEditor(scratch);
        {
            Bench bench(scratch);
            bench.measureStarts();
            bench.measureIdle(idleSeconds);
            bench.measureDictations();
            bench.measureRecording(recordingSeconds);
            bench.measurePastePath();
        }
        measureProgramAtLogin(scratch, idleSeconds);
        editor->terminate();
        editor->waitForFinished(5000);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
