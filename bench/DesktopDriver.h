#pragma once

#include "app/Program.h"
#include "core/ProviderSession.h"
#include "platform/linux/SettingsDefaults.h"

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// Xlib's display, declared here as Xlib declares it: its header's macros clash with Qt's names.
struct _XDisplay;

namespace talkwren {
class DiagnosticApp;
}

// Talkwren's program in this process on the desktop, driven as its user drives it: the shortcut
// (Right Ctrl) pressed and released through XTest, the paste key press seen arriving at the X
// server, and the editor the dictations go into.
namespace bench {

using Clock = std::chrono::steady_clock;

// The milliseconds since `start`.
double since(Clock::time_point start);

// Runs the event loop until the condition holds, looking at it after each turn; false when the
// limit passed first.
bool waitUntil(const std::function<bool()>& condition, int limitMilliseconds = 20000);

// Lets the program's event loop run for this long, as it runs on a user's desktop.
void runFor(int milliseconds);

// Notes the moment each V key press reaches the X server from any client, which is when the paste
// key press Talkwren posts arrives. Its thread sleeps until an event or the end, so it costs
// nothing while idle.
class PasteKeyWatch {
public:
    PasteKeyWatch();
    ~PasteKeyWatch();
    PasteKeyWatch(const PasteKeyWatch&) = delete;
    PasteKeyWatch& operator=(const PasteKeyWatch&) = delete;
    Clock::time_point lastPress() const;

private:
    void watch();
    void readEvent();

    _XDisplay* display_;
    int wake_;
    int opcode_ = 0;
    int vKey_ = 0;
    mutable std::mutex mutex_;
    Clock::time_point last_;
    std::thread thread_;
};

// Mousepad with an empty document in front, its settings in the scratch directory.
std::unique_ptr<QProcess> startEditor(const QTemporaryDir& scratch);

// The program with its settings in the scratch directory, its setup done and the provider's key in
// the desktop's Secret Service, started and dictated with as its user does.
class DesktopDriver {
public:
    // The times of one dictation after the shortcut's release.
    struct Dictation {
        double toPaste;
        double toVerified;
        // The release on the clock of the session log's times.
        std::chrono::system_clock::time_point released;
    };

    DesktopDriver(const QTemporaryDir& scratch, const std::string& key);
    // Ends the running program in order, as the application does at its end.
    ~DesktopDriver();
    DesktopDriver(const DesktopDriver&) = delete;
    DesktopDriver& operator=(const DesktopDriver&) = delete;

    // Ends the running program in order and starts a new one reaching the providers through
    // `session`; answers the milliseconds from its start to the shortcut armed.
    double start(talkwren::ProviderSession session);

    talkwren::DiagnosticApp& app() { return program_->controller(); }
    talkwren::SettingsDefaults& defaults() { return *defaults_; }
    std::runtime_error failure(const std::string& what);

    // Presses or releases the shortcut, Right Ctrl, through XTest.
    void pressShortcut(bool down);
    // Waits for the released shortcut's dictation to end verified.
    void finishDictation();
    // Holds the shortcut for this long, releases it and answers the times from the release to the
    // paste key press and to the verified insertion.
    Dictation dictate(const PasteKeyWatch& watch, int holdMilliseconds);

private:
    std::shared_ptr<talkwren::SettingsDefaults> defaults_;
    // The user's keyboard, as an X client of its own.
    std::unique_ptr<_XDisplay, int (*)(_XDisplay*)> keyboard_;
    std::unique_ptr<talkwren::Program> program_;
};

} // namespace bench
