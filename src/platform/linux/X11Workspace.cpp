#include "platform/linux/X11Workspace.h"

#include "platform/linux/XDisplay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QUrl>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

// Xlib after Qt: its macros clash with Qt's names.
#include "platform/linux/X11Properties.h"

namespace talkwren {

namespace {

// Long enough for a window manager to move the focus through intermediate windows.
constexpr int settleMilliseconds = 60;

const QString login1 = QStringLiteral("org.freedesktop.login1");

std::optional<RunningApplication> applicationOfWindow(x11::XDisplay& display, Window window,
                                                      const DesktopEntries& entries) {
    const auto pid = x11::windowProcess(display, window);
    if (!pid) return std::nullopt;
    RunningApplication application;
    application.pid = *pid;
    application.isCurrentProcess = *pid == getpid();
    const auto gtkID = x11::strings(display, window, "_GTK_APPLICATION_ID");
    const auto windowClass = x11::strings(display, window, "WM_CLASS");
    const std::string instance = windowClass.empty() ? "" : windowClass[0];
    const std::string className = windowClass.size() < 2 ? "" : windowClass[1];
    const DesktopEntries::Entry* entry = nullptr;
    if (!gtkID.empty() && !gtkID.front().empty()) {
        application.bundleIdentifier = gtkID.front();
        entry = entries.withID(gtkID.front());
    } else if ((entry = entries.forWindowClass(instance, className))) {
        application.bundleIdentifier = entry->id;
    } else if (!instance.empty()) {
        application.bundleIdentifier = instance;
    }
    if (entry && !entry->name.empty()) {
        application.localizedName = entry->name;
    } else if (!className.empty()) {
        application.localizedName = className;
    }
    return application;
}

std::string executableOf(ProcessID pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename().string();
}

// A process known only by its id: its executable's name stands for the window class.
RunningApplication applicationOfProcess(ProcessID pid, const DesktopEntries& entries) {
    RunningApplication application;
    application.pid = pid;
    application.isCurrentProcess = pid == getpid();
    const std::string executable = executableOf(pid);
    if (executable.empty()) return application;
    const DesktopEntries::Entry* entry = entries.forWindowClass(executable, executable);
    if (!entry) entry = entries.forProgram(executable);
    application.bundleIdentifier = entry ? entry->id : executable;
    application.localizedName = entry && !entry->name.empty() ? entry->name : executable;
    return application;
}

// A window the compositor named by its application id: the installed entry of that id (or of that
// X11 class, for a program through Xwayland) names it.
RunningApplication applicationOfCompositorWindow(const CompositorFocus::Window& window, const DesktopEntries& entries) {
    if (window.appID.empty()) return applicationOfProcess(window.pid, entries);
    RunningApplication application;
    application.pid = window.pid;
    application.isCurrentProcess = window.pid == getpid();
    const DesktopEntries::Entry* entry = entries.withID(window.appID);
    if (!entry) entry = entries.forWindowClass(window.appID, window.appID);
    // A program that registered no application id is known by its program's name (GTK's without a
    // running application object).
    if (!entry) entry = entries.forProgram(executableOf(window.pid));
    application.bundleIdentifier = entry ? entry->id : window.appID;
    application.localizedName = entry && !entry->name.empty() ? entry->name : window.appID;
    return application;
}

} // namespace

X11Workspace::X11Workspace(std::unique_ptr<CompositorFocus> compositor, FrontmostProcess frontmostProcess)
    : X11Workspace(std::shared_ptr<x11::XDisplay>()) {
    compositor_ = std::move(compositor);
    frontmostProcess_ = std::move(frontmostProcess);
    if (compositor_) compositor_->setFocusChanged([this] { settle_.start(); });
}

X11Workspace::X11Workspace(std::shared_ptr<x11::XDisplay> display) : display_(std::move(display)) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMilliseconds);
    connect(&settle_, &QTimer::timeout, this, &X11Workspace::reportActivationIfChanged);
    watchActiveWindow();
    watchSessionBuses();
}

X11Workspace::~X11Workspace() {
    if (display_) display_->setHandlers(nullptr, nullptr);
    if (compositor_) compositor_->setFocusChanged(nullptr);
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const {
    if (compositor_) {
        if (const auto window = compositor_->focusedWindow())
            return applicationOfCompositorWindow(*window, desktopEntries());
    }
    if (frontmostProcess_) {
        const auto pid = frontmostProcess_();
        return pid ? std::optional(applicationOfProcess(*pid, desktopEntries())) : std::nullopt;
    }
    if (!display_) return std::nullopt;
    const auto window = x11::activeWindow(*display_);
    if (!window) return std::nullopt;
    return applicationOfWindow(*display_, *window, desktopEntries());
}

std::optional<ProcessID> X11Workspace::frontmostProcess() const {
    if (compositor_) {
        if (const auto window = compositor_->focusedWindow()) return window->pid;
    }
    if (frontmostProcess_) return frontmostProcess_();
    if (!display_) return std::nullopt;
    const auto window = x11::activeWindow(*display_);
    return window ? x11::windowProcess(*display_, *window) : std::nullopt;
}

void X11Workspace::setHandlers(WorkspaceHandlers handlers) {
    handlers_ = std::move(handlers);
    // Reports follow changes from now on.
    if (const auto front = frontmostApplication()) reportedProcess_ = front->pid;
}

bool X11Workspace::openURL(std::string_view url) {
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
    return parsed.isValid() && !parsed.scheme().isEmpty() && QDesktopServices::openUrl(parsed);
}

void X11Workspace::watchActiveWindow() {
    if (!display_) return;
    auto& display = *display_;
    XSelectInput(display.get(), display.rootWindow(), PropertyChangeMask);
    const Atom activeWindow = x11::atom(display, "_NET_ACTIVE_WINDOW");
    display.setHandlers(
        [this, activeWindow](XEvent& event) {
            if (event.type == PropertyNotify && event.xproperty.atom == activeWindow) settle_.start();
        },
        nullptr);
}

void X11Workspace::reportActivationIfChanged() {
    const auto front = frontmostApplication();
    const std::optional<ProcessID> process = front ? std::optional(front->pid) : std::nullopt;
    if (process == reportedProcess_) return;
    reportedProcess_ = process;
    if (handlers_.applicationActivated) handlers_.applicationActivated(front);
}

const DesktopEntries& X11Workspace::desktopEntries() const {
    if (!desktopEntries_) desktopEntries_ = DesktopEntries::installed();
    return *desktopEntries_;
}

void X11Workspace::watchSessionBuses() {
    auto system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(login1, QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
        watchOwnLoginSession();
    }
    auto session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // Senders are matched by their well-known names, so no other client can fake a lock.
        session.connect(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                        SLOT(screenSaverActiveChanged(bool)));
        session.connect(QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
                        QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this,
                        SLOT(screenSaverActiveChanged(bool)));
    }
}

void X11Workspace::watchOwnLoginSession() {
    auto message = QDBusMessage::createMethodCall(login1, QStringLiteral("/org/freedesktop/login1"),
                                                  QStringLiteral("org.freedesktop.login1.Manager"),
                                                  QStringLiteral("GetSessionByPID"));
    message << static_cast<uint>(getpid());
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) return;
        const QString path = reply.value().path();
        auto system = QDBusConnection::systemBus();
        system.connect(login1, path, QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Lock"), this,
                       SLOT(sessionLocked()));
        system.connect(login1, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"), this,
                       SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    });
}

void X11Workspace::prepareForSleep(bool sleeping) {
    const auto& handler = sleeping ? handlers_.willSleep : handlers_.didWake;
    if (handler) handler();
}

void X11Workspace::screenSaverActiveChanged(bool active) {
    if (active) sessionLocked();
}

void X11Workspace::sessionLocked() {
    if (handlers_.sessionResignedActive) handlers_.sessionResignedActive();
}

void X11Workspace::sessionPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                            const QStringList&) {
    const auto active = changed.find(QStringLiteral("Active"));
    if (interfaceName == QStringLiteral("org.freedesktop.login1.Session") && active != changed.end() &&
        !active->toBool()) {
        sessionLocked();
    }
}

} // namespace talkwren
