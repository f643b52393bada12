/*
 * Runs the dictation program inside the benchmark's process, works it with synthetic X key events
 * and times what follows. start() must come before any dictation, since the program object exists
 * only from then on. dictate() sends the key on one X connection and turns the Qt event loop until
 * the program's state flags change, so the program goes on running while it is waited for. The
 * paste moment comes from PasteKeyWatch, which listens on another X connection in its own thread
 * and shares just the last press time, under a mutex.
 */
#include "DesktopDriver.h"

#include "BenchSupport.h"

#include "core/APIProvider.h"
#include "platform/linux/LibsecretStore.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

namespace bench {

namespace {

// Compared for exact equality in finishDictation(), so a program showing any other wording counts
// as a failed dictation.
const std::string verified = "Inserted and verified \u00b7 edit and send yourself";

} // namespace

double since(Clock::time_point start) { return Milliseconds(Clock::now() - start).count(); }

// The loop sleeps between events, as the program's does on a user's desktop: a loop that polls
// would take a core from the program, the editor and the X server on a small machine.
bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the loop now and then so that the limit is seen even when nothing else happens.
    QTimer wake;
    // With the default limit of 20000 ms, an idle loop gives up at about 20050 ms at the latest.
    wake.start(50);
    while (!condition()) {
        if (elapsed.elapsed() > limitMilliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

PasteKeyWatch::PasteKeyWatch() : display_(XOpenDisplay(nullptr)), wake_(eventfd(0, 0)) {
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
    // Waits until the server has handled the selection, so that a press made right after
    // construction is already reported.
    XSync(display_, False);
    // Raw events carry keycodes, not keysyms, so the key is translated once here, before the
    // thread that compares it starts.
    vKey_ = XKeysymToKeycode(display_, XK_v);
    thread_ = std::thread([this] { watch(); });
}

PasteKeyWatch::~PasteKeyWatch() {
    const std::uint64_t one = 1;
    if (write(wake_, &one, sizeof one) < 0) std::perror("waking the paste key watch");
    // The thread uses both the display and the eventfd, so they are closed only after it has
    // ended.
    thread_.join();
    close(wake_);
    XCloseDisplay(display_);
}

// Before any V press this is the clock's epoch, which dictate() sees as earlier than the release.
Clock::time_point PasteKeyWatch::lastPress() const {
    const std::lock_guard lock(mutex_);
    return last_;
}

void PasteKeyWatch::watch() {
    pollfd sources[] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_, POLLIN, 0}};
    while (true) {
        while (XPending(display_) > 0) readEvent();
        // Sleeps only once Xlib's own queue is drained: events it has already read no longer make
        // the socket readable, and poll has no timeout.
        if (poll(sources, 2, -1) < 0 || (sources[1].revents & POLLIN) != 0) return;
    }
}

void PasteKeyWatch::readEvent() {
    XEvent event;
    XNextEvent(display_, &event);
    XGenericEventCookie& cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != opcode_ || !XGetEventData(display_, &cookie)) return;
    if (static_cast<const XIRawEvent*>(cookie.data)->detail == vKey_) {
        const std::lock_guard lock(mutex_);
        // The moment the event is read here, not the server's timestamp, so that it can be
        // subtracted from other steady clock times.
        last_ = Clock::now();
    }
    XFreeEventData(display_, &cookie);
}

std::unique_ptr<QProcess> startEditor(const QTemporaryDir& scratch) {
    auto editor = std::make_unique<QProcess>();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache")));
    editor->setProcessEnvironment(environment);
    editor->setStandardOutputFile(QProcess::nullDevice());
    editor->setStandardErrorFile(QProcess::nullDevice());
    // Without its server mode, Mousepad opens the window in this process instead of passing the
    // file to a running instance. The caller must keep the returned QProcess, whose destructor
    // kills the editor.
    editor->start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server"), scratch.filePath("draft.txt")});
    if (!editor->waitForStarted()) throw std::runtime_error("mousepad did not start");
    QProcess search;
    search.setStandardOutputFile(QProcess::nullDevice());
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--class"), QStringLiteral("mousepad")});
    if (!search.waitForFinished(20000)) throw std::runtime_error("mousepad showed no window");
    return editor;
}

DesktopDriver::DesktopDriver(const QTemporaryDir& scratch, const std::string& key)
    : defaults_(std::make_shared<talkwren::SettingsDefaults>(
          std::make_unique<QSettings>(scratch.filePath("talkwren.conf"), QSettings::IniFormat))),
      keyboard_(XOpenDisplay(nullptr), XCloseDisplay) {
    if (!keyboard_) throw std::runtime_error("no X display");
    defaults_->write(talkwren::stored::standaloneSetupComplete, true);
    talkwren::APIKeyStore(std::make_shared<talkwren::LibsecretStore>(), talkwren::APIProvider::openAI).save(key);
}

DesktopDriver::~DesktopDriver() {
    if (program_) program_->controller().applicationWillTerminate();
}

double DesktopDriver::start(talkwren::ProviderSession session) {
    // The old program is ended and destroyed before the clock starts, so its shutdown is not
    // counted and two programs don't share the settings at once.
    if (program_) program_->controller().applicationWillTerminate();
    program_.reset();
    const auto start = Clock::now();
    program_ = std::make_unique<talkwren::Program>(std::move(session), defaults_);
    program_->start();
    if (!waitUntil([&] { return app().isMonitorEnabled(); })) throw failure("the shortcut was not armed");
    return since(start);
}

// Reads the running program's status, so it may be called only after start() has created one.
std::runtime_error DesktopDriver::failure(const std::string& what) {
    return std::runtime_error(what + ": " + app().statusText());
}

void DesktopDriver::pressShortcut(bool down) {
    XTestFakeKeyEvent(keyboard_.get(), XKeysymToKeycode(keyboard_.get(), XK_Control_R), down ? True : False,
                      CurrentTime);
    // Without the flush the key event could stay in Xlib's output buffer, as nothing else here
    // uses this connection.
    XFlush(keyboard_.get());
}

// The status still holds the last dictation's outcome, so its end is the end of processing.
void DesktopDriver::finishDictation() {
    // Waits for processing to begin first, because just after the release it may not have, and
    // waiting for its end alone would succeed at once. Each wait has its own 20 s limit.
    if (!waitUntil([&] { return app().isProcessing(); }) || !waitUntil([&] { return !app().isProcessing(); })) {
        throw failure("the dictation did not end");
    }
    if (app().statusText() != verified) throw failure("the dictation ended with");
}

DesktopDriver::Dictation DesktopDriver::dictate(const PasteKeyWatch& watch, int holdMilliseconds) {
    pressShortcut(true);
    if (!waitUntil([&] { return app().isRecording(); })) throw failure("no recording started");
    runFor(holdMilliseconds);
    // Both clocks are read before the key goes up, so the times include its delivery. A release at
    // 1000 ms, a paste press at 1850 and an end seen at 1900 give 850 and 900.
    const auto releasedAt = std::chrono::system_clock::now();
    const auto released = Clock::now();
    pressShortcut(false);
    finishDictation();
    const double done = since(released);
    // A press older than the release belongs to an earlier dictation or is the initial epoch.
    if (watch.lastPress() < released) throw std::runtime_error("no paste key press was seen");
    return {Milliseconds(watch.lastPress() - released).count(), done, releasedAt};
}

} // namespace bench
