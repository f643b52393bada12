#include "app/CommandLine.h"
#include "app/GraphicalSession.h"
#include "app/Program.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/Translation.h"
#include "ui/DesktopSessionView.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <optional>

#include <sys/resource.h>

namespace {

void print(std::FILE* stream, const QString& text) { std::fputs(qPrintable(text), stream); }

// Where the running Talkwren listens; absent, after saying why, when the user has no private place.
std::optional<QString> instanceDirectory() {
    auto directory = talkwren::SingleInstance::defaultDirectory();
    if (!directory) {
        // A shared place would let another user's program stand in for this one.
        print(stderr, QCoreApplication::translate(
                          "main", "Talkwren needs a private runtime directory: XDG_RUNTIME_DIR is not set to a "
                                  "directory of yours that only you can enter, and the one in the temporary "
                                  "directory belongs to someone else or is open to others.\n"));
    }
    return directory;
}

// The toggle command only reaches the running Talkwren, so it needs no display of its own. It never
// starts one: a toggle meant to end a recording would begin one in a program still unlocking its key.
int toggleRunning(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    talkwren::installTranslation(application);
    const auto directory = instanceDirectory();
    if (!directory) return 1;
    if (talkwren::SingleInstance(*directory).askRunningToToggle()) return 0;
    print(stderr, QCoreApplication::translate("main", "Talkwren is not running, so there is no recording to start or "
                                                      "end. Start Talkwren first.\n"));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // The process holds the provider key and the user's words: a crash leaves no core file of them.
    const rlimit noCoreFiles{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFiles);
    QStringList arguments;
    for (int index = 1; index < argc; ++index) arguments << QString::fromLocal8Bit(argv[index]);
    const talkwren::CommandLine commandLine = talkwren::parseCommandLine(arguments);
    switch (commandLine.action) {
    case talkwren::CommandLine::Action::showHelp: print(stdout, talkwren::helpText()); return 0;
    case talkwren::CommandLine::Action::showVersion: print(stdout, talkwren::versionText()); return 0;
    case talkwren::CommandLine::Action::refuse:
        print(stderr, QStringLiteral("talkwren: %1\n").arg(commandLine.refusal) + talkwren::usageText());
        return talkwren::usageErrorStatus;
    case talkwren::CommandLine::Action::toggle: return toggleRunning(argc, argv);
    case talkwren::CommandLine::Action::run: break;
    }
    if (const auto missing = talkwren::missingGraphicalSession()) {
        print(stderr, *missing + QLatin1Char('\n'));
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Talkwren");
    QApplication::setOrganizationName("Talkwren");
    QApplication::setDesktopFileName("talkwren");
    talkwren::installTranslation(application);
    // A tray program: closing its last window does not end it; only Quit does.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto directory = instanceDirectory();
    if (!directory) return 1;
    talkwren::SingleInstance instance(*directory);
    switch (instance.claim()) {
    case talkwren::SingleInstance::Claim::running: return instance.askRunningToShow() ? 0 : 1;
    case talkwren::SingleInstance::Claim::failed:
        print(stderr, QCoreApplication::translate("main", "Talkwren cannot start: %1\n").arg(instance.failure()));
        return 1;
    case talkwren::SingleInstance::Claim::claimed: break;
    }
    talkwren::quitOnTerminationSignals();
    talkwren::Program program;
    program.answerRequests(instance);
    program.start();
    // Started by the user, not at login: the settings window or the setup guide comes up once the
    // launch has run.
    if (!commandLine.atLogin) {
        QTimer::singleShot(0, &program.view(), &talkwren::DesktopSessionView::showLaunchWindow);
    }
    return QApplication::exec();
}
