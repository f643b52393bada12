#include "app/Program.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "ui/DesktopSessionView.h"

#include <QApplication>

int main(int argc, char* argv[]) {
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
    return QApplication::exec();
}
