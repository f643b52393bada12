// Talkwren's own program code on the desktop, measured as its user feels it: the start to the
// shortcut armed with the key in the desktop's Secret Service, the idle cost while armed, the cost of
// a recording, and 50 dictations into Mousepad from the shortcut's release (Right Ctrl, through
// XTest) to the paste key press and to the verified insertion, beside the provider round trips
// alone. The providers answer at once on the loopback interface. Run it inside a desktop session:
//   scripts/desktop-session run build/bench/talkwren_bench_program [idle seconds] [recording seconds]
#include "BenchSupport.h"
#include "ZeroDelayProvider.h"

#include "app/Program.h"
#include "platform/linux/LibsecretStore.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"
#include "session/SettingsDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace talkwren;
using Clock = std::chrono::steady_clock;

constexpr int dictations = 50;
constexpr int starts = 10;
// The wait after the paste key press before the field is read back, which the controller must keep.
constexpr double readBackDelayMilliseconds = 250;
const std::string key = "sk-bench-program";
const std::string verified = "Inserted and verified \u00b7 edit and send yourself";

double since(Clock::time_point start) { return bench::Milliseconds(Clock::now() - start).count(); }

bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds = 20000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limitMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
    }
    return true;
}

// Lets the program's event loop run for this long, as it runs on a user's desktop.
void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The user's keyboard: key presses and releases through XTest.
class Keyboard {
public:
    Keyboard() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) throw std::runtime_error("no X display");
    }
    ~Keyboard() { XCloseDisplay(display_); }
    void press(KeySym keySym, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keySym), down ? True : False, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_;
};

// Notes the moment each V key press reaches the X server from any client, which is when the paste
// key press Talkwren posts arrives. Its thread sleeps until an event or the end, so it costs
// nothing while idle.
class PasteKeyWatch {
public:
    PasteKeyWatch() : display_(XOpenDisplay(nullptr)), wake_(eventfd(0, 0)) {
        int event = 0, error = 0;
        if (display_ == nullptr || !XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error)) {
            throw std::runtime_error("no X display with XInput2");
        }
        // Raw events reach a client that has announced XInput 2.2 even while another holds a grab.
        int major = 2, minor = 2;
        XIQueryVersion(display_, &major, &minor);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
        XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
        XSync(display_, False);
        vKey_ = XKeysymToKeycode(display_, XK_v);
        thread_ = std::thread([this] { watch(); });
    }
    ~PasteKeyWatch() {
        const std::uint64_t one = 1;
        if (write(wake_, &one, sizeof one) < 0) std::perror("waking the paste key watch");
        thread_.join();
        close(wake_);
        XCloseDisplay(display_);
    }
    Clock::time_point lastPress() const {
        const std::lock_guard lock(mutex_);
        return last_;
    }

private:
    void watch() {
        pollfd sources[] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_, POLLIN, 0}};
        while (true) {
            while (XPending(display_) > 0) readEvent();
            if (poll(sources, 2, -1) < 0 || (sources[1].revents & POLLIN) != 0) return;
        }
    }
    void readEvent() {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != opcode_ || !XGetEventData(display_, &cookie)) return;
        if (static_cast<const XIRawEvent*>(cookie.data)->detail == vKey_) {
            const std::lock_guard lock(mutex_);
            last_ = Clock::now();
        }
        XFreeEventData(display_, &cookie);
    }

    Display* display_;
    int wake_;
    int opcode_ = 0;
    int vKey_ = 0;
    mutable std::mutex mutex_;
    Clock::time_point last_;
    std::thread thread_;
};

// The process's CPU time so far, user and system, in milliseconds.
double cpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto milliseconds = [](const timeval& time) { return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3; };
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

// The resident memory now and at its peak, in MB.
std::pair<double, double> residentMegabytes() {
    std::ifstream status("/proc/self/status");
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

class Bench {
public:
    explicit Bench(const QTemporaryDir& scratch)
        : defaults_(std::make_shared<SettingsDefaults>(
              std::make_unique<QSettings>(scratch.filePath("talkwren.conf"), QSettings::IniFormat))) {
        defaults_->setBoolean("standaloneSetupComplete", true);
        APIKeyStore(std::make_shared<LibsecretStore>(), APIProvider::openAI).save(key);
    }
    ~Bench() {
        if (program_) program_->controller().applicationWillTerminate();
    }

    // Start of the program's code to the shortcut armed, each start after an orderly end of the last.
    void measureStarts() {
        std::vector<double> times;
        for (int run = 0; run < starts; ++run) {
            if (program_) program_->controller().applicationWillTerminate();
            program_.reset();
            const auto start = Clock::now();
            program_ = std::make_unique<Program>(provider_.session(), defaults_);
            program_->start();
            if (!waitUntil([&] { return app().isMonitorEnabled(); })) throw failure("the shortcut was not armed");
            times.push_back(since(start));
        }
        bench::printFigure("start to shortcut armed (key in the Secret Service)", times, "ms", "median <= 300 ms",
                           bench::percentile(times, 0.5) <= 300);
    }

    void measureIdle(int seconds) {
        const double percent = cpuPercentWhile("idle while armed", [&] { runFor(seconds * 1000); });
        const auto [resident, peak] = residentMegabytes();
        bench::printFigure("idle while armed, " + std::to_string(seconds) + " s: CPU of one core", "-",
                           bench::formatted(percent, "%"), "-", "<= 0.2 %", percent <= 0.2);
        bench::printFigure("resident memory while armed (now / peak)", "-", bench::formatted(resident, "MB"),
                           bench::formatted(peak, "MB"), "<= 80 MB", peak <= 80);
    }

    // One recording held for this long, then the dictation it makes.
    void measureRecording(int seconds) {
        const double percent = cpuPercentWhile("recording", [&] {
            keyboard_.press(XK_Control_R, true);
            if (!waitUntil([&] { return app().isRecording(); })) throw failure("no recording started");
            runFor(seconds * 1000);
        });
        keyboard_.press(XK_Control_R, false);
        finishDictation();
        bench::printFigure("recording of " + std::to_string(seconds) + " s: CPU of one core, encoder included", "-",
                           bench::formatted(percent, "%"), "-", "<= 3 % besides the encoder", percent <= 3);
    }

    void measureDictations() {
        const std::vector<double> alone = provider_.roundTrips(dictations, key);
        std::vector<double> toPaste, toVerified;
        const PasteKeyWatch watch;
        for (int run = 0; run <= dictations; ++run) {
            const auto [pasted, done] = dictate(watch);
            // The first dictation opens the connections and the audio system and is not counted.
            if (run > 0) toPaste.push_back(pasted), toVerified.push_back(done);
        }
        bench::printFigure("provider round trips alone (transcribe + draft)", alone, "ms", "-", true);
        bench::printFigure("release to paste keys posted", toPaste, "ms", "-", true);
        bench::printFigure("release to insertion verified", toVerified, "ms", "-", true);
        std::printf("fixed wait before the read-back: %.0f ms\n", readBackDelayMilliseconds);
        reportAdded("added to paste keys posted", toPaste, alone, 0);
        reportAdded("added to insertion verified, read-back wait aside", toVerified, alone, readBackDelayMilliseconds);
    }

private:
    DiagnosticApp& app() { return program_->controller(); }
    std::runtime_error failure(const std::string& what) { return std::runtime_error(what + ": " + app().statusText()); }

    // Waits for the released shortcut's dictation to end verified. The status still holds the last
    // dictation's outcome, so its end is the end of processing.
    void finishDictation() {
        if (!waitUntil([&] { return app().isProcessing(); }) || !waitUntil([&] { return !app().isProcessing(); })) {
            throw failure("the dictation did not end");
        }
        if (app().statusText() != verified) throw failure("the dictation ended with");
    }

    // Holds the shortcut long enough for a short phrase, releases it and answers the times from the
    // release to the paste key press and to the verified insertion.
    std::pair<double, double> dictate(const PasteKeyWatch& watch) {
        keyboard_.press(XK_Control_R, true);
        if (!waitUntil([&] { return app().isRecording(); })) throw failure("no recording started");
        runFor(600);
        const auto released = Clock::now();
        keyboard_.press(XK_Control_R, false);
        finishDictation();
        const double done = since(released);
        if (watch.lastPress() < released) throw std::runtime_error("no paste key press was seen");
        return {bench::Milliseconds(watch.lastPress() - released).count(), done};
    }

    // Talkwren's own share at the median and p95: the whole less the round trips and the fixed wait.
    static void reportAdded(const std::string& figure, const std::vector<double>& whole, const std::vector<double>& alone,
                            double fixedWait) {
        const double median = bench::percentile(whole, 0.5) - bench::percentile(alone, 0.5) - fixedWait;
        const double p95 = bench::percentile(whole, 0.95) - bench::percentile(alone, 0.95) - fixedWait;
        bench::printFigure(figure, "-", bench::formatted(median, "ms"), bench::formatted(p95, "ms"), "p95 <= 30 ms",
                           p95 <= 30);
    }

    bench::ZeroDelayProvider provider_;
    std::shared_ptr<SettingsDefaults> defaults_;
    Keyboard keyboard_;
    std::unique_ptr<Program> program_;
};

// Mousepad with an empty document in front, its settings in the scratch directory.
std::unique_ptr<QProcess> startEditor(const QTemporaryDir& scratch) {
    auto editor = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
    editor->setProcessEnvironment(environment);
    editor->setStandardOutputFile(QProcess::nullDevice());
    editor->setStandardErrorFile(QProcess::nullDevice());
    editor->start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server"), scratch.filePath("draft.txt")});
    if (!editor->waitForStarted()) throw std::runtime_error("mousepad did not start");
    QProcess search;
    search.setStandardOutputFile(QProcess::nullDevice());
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                             QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                             QStringLiteral("mousepad")});
    if (!search.waitForFinished(20000)) throw std::runtime_error("mousepad showed no window");
    return editor;
}

} // namespace

int main(int argc, char** argv) {
    const auto processStart = Clock::now();
    QApplication application(argc, argv);
    std::printf("application object made in %.1f ms (before the program's own start)\n", since(processStart));
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int recordingSeconds = argc > 2 ? std::atoi(argv[2]) : 20;
    const QTemporaryDir scratch;
    try {
        const auto editor = startEditor(scratch);
        Bench bench(scratch);
        bench.measureStarts();
        bench.measureIdle(idleSeconds);
        bench.measureDictations();
        bench.measureRecording(recordingSeconds);
        editor->terminate();
        editor->waitForFinished(5000);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
