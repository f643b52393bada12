#include "app/Program.h"

#include "platform/PlatformServices.h"
#include "session/DiagnosticApp.h"
#include "session/RecordingFiles.h"
#include "session/SettingsDefaults.h"
#include "ui/DesktopSessionView.h"

#include <QApplication>
#include <QTimer>

namespace talkwren {

Program::Program(ProviderSession providerSession, std::shared_ptr<Defaults> defaults) {
    PlatformServices services = makePlatformServices();
    view_ = std::make_shared<DesktopSessionView>(services);
    controller_ = std::make_unique<DiagnosticApp>(SessionEnvironment{
        .services = services,
        .defaults = defaults ? std::move(defaults) : std::make_shared<SettingsDefaults>(),
        .view = view_,
        .providerSession = std::move(providerSession),
        // Without a private directory no recording starts; the recording says so when it is tried.
        .temporaryDirectory = RecordingFiles::userTemporaryDirectory().value_or(std::filesystem::path()),
        .appVersion = TALKWREN_VERSION,
        .appBuild = TALKWREN_BUILD,
    });
    view_->attach(*controller_);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [controller = controller_.get()] {
        controller->applicationWillTerminate();
    });
}

Program::~Program() { view_->detach(); }

void Program::start() {
    QTimer::singleShot(0, [controller = controller_.get()] { controller->applicationDidFinishLaunching(); });
}

} // namespace talkwren
