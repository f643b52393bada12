#include "app/Program.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "ui/DesktopSessionView.h"

#include "platform/LoginItem.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

int main(int argc, char* argv[]) {
    // The process holds the provider key and the user's words: a crash leaves no core file of them.
    const rlimit noCoreFiles{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFiles);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Talkwren");
    QApplication::setOrganizationName("Talkwren");
    QApplication::setDesktopFileName("talkwren");
    // A tray program: closing its last window does not end it; only Quit does.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto directory = talkwren::SingleInstance::defaultDirectory();
    if (!directory) {
        // A shared place would let another user's program stand in for this one.
        std::fputs(qPrintable(QCoreApplication::translate(
                       "main", "Talkwren needs a private runtime directory: XDG_RUNTIME_DIR is not set to a "
                               "directory of yours that only you can enter, and the one in the temporary "
                               "directory belongs to someone else or is open to others.\n")),
                   stderr);
        return 1;
    }
    talkwren::SingleInstance instance(*directory);
    switch (instance.claim()) {
    case talkwren::SingleInstance::Claim::running:
        return instance.askRunningToShow() ? 0 : 1;
    case talkwren::SingleInstance::Claim::failed:
        std::fputs(qPrintable(QCoreApplication::translate("main", "Talkwren cannot start: %1\n").arg(instance.failure())),
                   stderr);
        return 1;
    case talkwren::SingleInstance::Claim::claimed:
        break;
    }
    talkwren::quitOnTerminationSignals();
    talkwren::Program program;
    QObject::connect(&instance, &talkwren::SingleInstance::showRequested, &program.view(),
                     &talkwren::DesktopSessionView::showLaunchWindow);
    program.start();
    // Started by the user, not at login: the settings window or the setup guide comes up once the
    // launch has run.
    if (!QApplication::arguments().contains(QString::fromUtf8(talkwren::loginLaunchArgument.data(),
                                                              talkwren::loginLaunchArgument.size()))) {
        QTimer::singleShot(0, &program.view(), &talkwren::DesktopSessionView::showLaunchWindow);
    }
    return QApplication::exec();
}
