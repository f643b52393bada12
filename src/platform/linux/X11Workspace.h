#pragma once

#include "platform/Workspace.h"
#include "platform/linux/CompositorFocus.h"
#include "platform/linux/DesktopEntries.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace talkwren {

namespace x11 {
class XDisplay;
}

// The session as the X server and D-Bus report it. Activations follow _NET_ACTIVE_WINDOW, reported
// once the window manager has settled on a window of another process. In a Wayland session, whose
// display server tells an ordinary client nothing of other windows, the frontmost application is
// the compositor's focused window where the compositor tells it (sway, KWin), its activations
// reported the same way; elsewhere it is the process of the given source (the accessibility
// interface's active window), named by its executable, and activations are not reported. Sleep and
// wake come from
// logind's PrepareForSleep on the system bus; the session resigns when logind locks it or makes it
// inactive, or when the desktop's screen saver turns on. A bus that is missing reports nothing.
class X11Workspace final : public QObject, public Workspace {
    Q_OBJECT

public:
    // Without a display there is no frontmost application and no activation report.
    explicit X11Workspace(std::shared_ptr<x11::XDisplay> display);
    using FrontmostProcess = std::function<std::optional<ProcessID>()>;
    // For a Wayland session; `compositor` may be null.
    X11Workspace(std::unique_ptr<CompositorFocus> compositor, FrontmostProcess frontmostProcess);
    ~X11Workspace() override;

    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<ProcessID> frontmostProcess() const override;
    void setHandlers(WorkspaceHandlers handlers) override;
    bool openURL(std::string_view url) override;

private slots:
    void prepareForSleep(bool sleeping);
    void screenSaverActiveChanged(bool active);
    void sessionLocked();
    void sessionPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                  const QStringList& invalidated);

private:
    void watchActiveWindow();
    void watchSessionBuses();
    void watchOwnLoginSession();
    void reportActivationIfChanged();
    const DesktopEntries& desktopEntries() const;

    std::shared_ptr<x11::XDisplay> display_;
    std::unique_ptr<CompositorFocus> compositor_;
    FrontmostProcess frontmostProcess_;
    WorkspaceHandlers handlers_;
    // Restarted at every change of the active window, so that a switch reports once.
    QTimer settle_;
    std::optional<ProcessID> reportedProcess_;
    mutable std::optional<DesktopEntries> desktopEntries_;
};

} // namespace talkwren
