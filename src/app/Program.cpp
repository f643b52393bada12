#include "app/Program.h"

#include "app/SingleInstance.h"
#include "app/ToggleService.h"
#include "platform/PlatformServices.h"
#include "session/DiagnosticApp.h"
#include "session/RecordingFiles.h"
#include "ui/DesktopSessionView.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace talkwren {

Program::Program(ProviderSession providerSession, std::shared_ptr<Defaults> defaults) {
    // Where Qt has no platform theme for the desktop (a bare window manager, some lighter desktops)
    // it knows no icon theme; GNOME's icons stand in for the symbols where they are installed.
    QIcon::setFallbackThemeName("Adwaita");
    PlatformServices services = makePlatformServices();
    view_ = std::make_shared<DesktopSessionView>(services);
    controller_ = std::make_unique<DiagnosticApp>(SessionEnvironment{
        .services = services,
        .defaults = defaults ? std::move(defaults) : makeUserDefaults(),
        .view = view_,
        .providerSession = std::move(providerSession),
        // Without a private directory no recording starts; the recording says so when it is tried.
        .temporaryDirectory = RecordingFiles::userTemporaryDirectory().value_or(std::filesystem::path()),
        .appVersion = TALKWREN_VERSION,
        .appBuild = TALKWREN_BUILD,
        .keptRecordingsDirectory = RecordingFiles::keptRecordingsDirectory(),
    });
    view_->attach(*controller_);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                     [controller = controller_.get()] { controller->applicationWillTerminate(); });
}

Program::~Program() { view_->detach(); }

void Program::start() {
    QTimer::singleShot(0, [controller = controller_.get()] { controller->applicationDidFinishLaunching(); });
}

void Program::answerRequests(SingleInstance& instance) {
    QObject::connect(&instance, &SingleInstance::showRequested, view_.get(), &DesktopSessionView::showLaunchWindow);
    const auto toggle = [controller = controller_.get()] { controller->toggleRecording(); };
    QObject::connect(&instance, &SingleInstance::toggleRequested, view_.get(), toggle);
    toggleService_ = std::make_unique<ToggleService>(toggle);
    if (const std::optional<QString> failure = toggleService_->publish()) {
        // The command line's toggle still works; only a desktop's D-Bus binding does not.
        controller_->log("Toggle over D-Bus unavailable: " + failure->toStdString() + ".");
    }
}

} // namespace talkwren
