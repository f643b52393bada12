#include "app/Program.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "ui/DesktopSessionView.h"

#include "platform/LoginItem.h"

#include <QApplication>
#include <QTimer>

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

    talkwren::SingleInstance instance;
    if (!instance.claim()) {
        return instance.askRunningToShow() ? 0 : 1;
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
