#include "platform/linux/DesktopSystemSettings.h"

#include "platform/linux/GnomeCustomShortcuts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include <X11/Xlib.h>

#include <cstdlib>

namespace talkwren {

namespace {

// One desktop's settings program for each panel; empty where it has none.
struct DesktopSettings {
    std::string_view desktop;
    SettingsCommand microphone;
    SettingsCommand accessibility;
    SettingsCommand keyboard;
};

const DesktopSettings knownDesktops[] = {
    {"GNOME",
     {"gnome-control-center", {"sound"}},
     {"gnome-control-center", {"universal-access"}},
     {"gnome-control-center", {"keyboard"}}},
    {"KDE",
     {"systemsettings", {"kcm_pulseaudio"}},
     {"systemsettings", {"kcm_access"}},
     {"systemsettings", {"kcm_keys"}}},
    {"XFCE", {}, {"xfce4-accessibility-settings", {}}, {"xfce4-keyboard-settings", {}}},
    {"X-Cinnamon",
     {"cinnamon-settings", {"sound"}},
     {"cinnamon-settings", {"universal-access"}},
     {"cinnamon-settings", {"keyboard"}}},
    {"MATE", {"mate-volume-control", {}}, {"mate-at-properties", {}}, {"mate-keyboard-properties", {}}},
    {"LXQt", {"pavucontrol-qt", {}}, {}, {"lxqt-config-input", {}}},
};

// Belongs to no desktop: fine on any of them.
const SettingsCommand volumeControl{"pavucontrol", {"--tab=4"}};

const SettingsCommand& commandFor(const DesktopSettings& settings, SettingsPanel panel) {
    switch (panel) {
    case SettingsPanel::microphone: return settings.microphone;
    case SettingsPanel::accessibility: return settings.accessibility;
    case SettingsPanel::keyboard: return settings.keyboard;
    }
    return settings.keyboard;
}

const DesktopSettings* desktopSettings(std::string_view currentDesktops) {
    // GNOME's derivatives name themselves first ("ubuntu:GNOME"); the first known name wins.
    while (!currentDesktops.empty()) {
        const std::size_t colon = currentDesktops.find(':');
        const std::string_view name = currentDesktops.substr(0, colon);
        for (const DesktopSettings& settings : knownDesktops) {
            if (settings.desktop == name) return &settings;
        }
        currentDesktops = colon == std::string_view::npos ? std::string_view() : currentDesktops.substr(colon + 1);
    }
    return nullptr;
}

// Starts the first of the programs that is installed.
bool startFirstInstalled(SettingsPanel panel) {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    for (const SettingsCommand& command : settingsCommands(desktops ? desktops : "", panel)) {
        const QString path = QStandardPaths::findExecutable(QString::fromStdString(command.program));
        if (path.isEmpty()) continue;
        QStringList arguments;
        for (const std::string& argument : command.arguments) arguments << QString::fromStdString(argument);
        return QProcess::startDetached(path, arguments);
    }
    return false;
}

} // namespace

std::vector<SettingsCommand> settingsCommands(std::string_view currentDesktops, SettingsPanel panel) {
    std::vector<SettingsCommand> commands;
    if (const DesktopSettings* settings = desktopSettings(currentDesktops)) {
        if (const SettingsCommand& own = commandFor(*settings, panel); !own.program.empty()) commands.push_back(own);
    }
    if (panel == SettingsPanel::microphone) commands.push_back(volumeControl);
    return commands;
}

bool DesktopSystemSettings::openPrivacyPane(PrivacyPane pane) {
    switch (pane) {
    case PrivacyPane::microphone: return startFirstInstalled(SettingsPanel::microphone);
    case PrivacyPane::accessibility: return startFirstInstalled(SettingsPanel::accessibility);
    // No desktop asks permission for keys; its keyboard settings are where a key is bound to the toggle.
    case PrivacyPane::inputMonitoring: return startFirstInstalled(SettingsPanel::keyboard);
    }
    return false;
}

bool DesktopSystemSettings::openKeyboardSettings() { return startFirstInstalled(SettingsPanel::keyboard); }

namespace {

constexpr std::string_view toggleAccelerator = "<Control><Alt>space";

std::string toggleCommandLine() {
    return gnome::commandLine(QCoreApplication::applicationFilePath().toStdString(), "--toggle");
}

} // namespace

std::string DesktopSystemSettings::toggleShortcutKeys() const {
    const auto accelerator = gnome::shortcutRunning(toggleCommandLine());
    return accelerator ? gnome::shownKeys(*accelerator) : std::string();
}

// GNOME's settings daemon runs the custom shortcuts: without it running, one added does nothing.
// Asked at most once a second: the guide asks at every refresh, and the daemon comes or goes rarely.
bool DesktopSystemSettings::canAddToggleShortcut() const {
    if (!mediaKeysAsked_.isValid() || mediaKeysAsked_.elapsed() >= 1000) {
        mediaKeysAsked_.start();
        const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        mediaKeysRunning_ = bus && bus->isServiceRegistered(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"));
    }
    return mediaKeysRunning_ && gnome::customShortcutsInstalled();
}

bool DesktopSystemSettings::addToggleShortcut() {
    if (!canAddToggleShortcut()) return false;
    const QString name =
        QCoreApplication::translate("talkwren::DesktopSystemSettings", "Talkwren: Start or End a Recording");
    return gnome::addShortcut(name.toStdString(), toggleCommandLine(), toggleAccelerator);
}

bool DesktopSystemSettings::isReduceMotionEnabled() const { return gnomeAnimationsDisabled(); }

// The compositing manager of screen 0 owns this selection (freedesktop window-manager hints).
// Asked at most once a second: the recording indicator repaints sixty times a second, and a
// compositor comes or goes rarely.
bool DesktopSystemSettings::isCompositing() const {
    if (compositingAsked_.isValid() && compositingAsked_.elapsed() < 1000) return compositing_;
    compositingAsked_.start();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return compositing_ = true;
    Display* display = x11->display();
    static const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    compositing_ = XGetSelectionOwner(display, selection) != None;
    return compositing_;
}

} // namespace talkwren
