// The platform services of a Linux desktop: X11, or Wayland where the accessibility bus stands in
// for what the display server keeps from its clients.
#include "platform/PlatformServices.h"

#include "platform/linux/AtspiAccessibility.h"
#include "platform/linux/DesktopSystemSettings.h"
#include "platform/linux/KWinFocus.h"
#include "platform/linux/LayerShell.h"
#include "platform/linux/LibsecretStore.h"
#include "platform/linux/OwnInput.h"
#include "platform/linux/PocketsphinxRecognizer.h"
#include "platform/linux/PortalShortcutTap.h"
#include "platform/linux/QtAudioPlayer.h"
#include "platform/linux/QtAudioRecorder.h"
#include "platform/linux/QtMainThread.h"
#include "platform/linux/QtMicrophoneAccess.h"
#include "platform/linux/QtPasteboard.h"
#include "platform/linux/SessionType.h"
#include "platform/linux/SettingsDefaults.h"
#include "platform/linux/SwayFocus.h"
#include "platform/linux/SwayShortcutTap.h"
#include "platform/linux/WaylandClipboard.h"
#include "platform/linux/WaylandKeyPoster.h"
#include "platform/linux/X11SecureInput.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XDisplay.h"
#include "platform/linux/XInputEventTap.h"
#include "platform/linux/XTestKeyPoster.h"
#include "platform/linux/XdgLoginItem.h"

namespace talkwren {

namespace {

// The compositor's own account of the focused window, from whichever compositor answers: sway over
// its IPC, KWin where it lends this program its window list; none elsewhere (GNOME's mutter).
std::unique_ptr<CompositorFocus> compositorFocus() {
    if (auto sway = sway::Client::open()) return std::make_unique<SwayFocus>(std::move(sway));
    return KWinFocus::open();
}

// On Wayland the desktop binds the shortcut for this program where it offers to: sway over its IPC,
// else the GlobalShortcuts portal where it has a shortcut service (KDE Plasma); elsewhere no key is
// heard.
std::shared_ptr<EventTap> eventTap(const std::shared_ptr<MainThread>& mainThread,
                                   const std::shared_ptr<OwnInput>& ownInput) {
    auto ownKeys = std::make_unique<XInputEventTap>("", ownInput, mainThread);
    if (currentSessionType() != SessionType::wayland) return ownKeys;
    if (auto sway = sway::Client::open()) return std::make_shared<SwayShortcutTap>(std::move(sway), std::move(ownKeys));
    if (PortalShortcutTap::offered(*mainThread))
        return std::make_shared<PortalShortcutTap>(mainThread, std::move(ownKeys));
    return ownKeys;
}

} // namespace

PlatformServices makePlatformServices() {
    const auto mainThread = std::make_shared<QtMainThread>();
    // One connection for the queries and the workspace's reports; the event tap makes its own.
    const auto display = x11::XDisplay::open();
    const auto ownInput = std::make_shared<OwnInput>();
    PlatformServices services;
    services.mainThread = mainThread;
    if (currentSessionType() == SessionType::wayland) {
        // The display, where there is one, is Xwayland's: it sees X11 programs only. The
        // accessibility bus tells which program is in front and takes the draft without a key press.
        const auto accessibility = std::make_shared<AtspiAccessibility>(mainThread);
        services.accessibility = accessibility;
        services.workspace = std::make_shared<X11Workspace>(
            compositorFocus(), [accessibility] { return accessibility->frontmostProcess(); });
        services.insertion = Insertion::accessibility;
        services.pasteboard = WaylandClipboard::connect(mainThread);
        services.overlayLayer = LayerShell::connect();
    } else {
        services.accessibility = std::make_shared<AtspiAccessibility>(display, mainThread);
        services.workspace = std::make_shared<X11Workspace>(display);
    }
    services.eventTap = eventTap(mainThread, ownInput);
    // In a Wayland session a key press is of use only with a clipboard reachable from the background
    // (data control): without one no portal is asked for a keyboard.
    services.keyPoster = currentSessionType() == SessionType::wayland
                             ? std::shared_ptr<KeyPoster>(std::make_shared<WaylandKeyPoster>(
                                   services.workspace, mainThread, services.pasteboard != nullptr))
                             : std::make_shared<XTestKeyPoster>(display, ownInput, mainThread);
    services.windowList = std::make_shared<X11WindowList>(display);
    services.secureInput = std::make_shared<X11SecureInput>(display, ownInput);
    // Where the compositor offers no data control (GNOME's mutter), Qt's clipboard, which reaches
    // the compositor only while this program has a focused window.
    if (!services.pasteboard) services.pasteboard = std::make_shared<QtPasteboard>(mainThread);
    services.secretStore = std::make_shared<LibsecretStore>();
    services.audioRecorder = std::make_shared<QtAudioRecorder>(mainThread);
    services.audioPlayer = std::make_shared<QtAudioPlayer>();
    services.microphoneAccess = std::make_shared<QtMicrophoneAccess>(mainThread);
    services.speechRecognizer = std::make_shared<PocketsphinxRecognizer>();
    services.loginItem = std::make_shared<XdgLoginItem>();
    services.systemSettings = std::make_shared<DesktopSystemSettings>();
    return services;
}

std::shared_ptr<Defaults> makeUserDefaults() { return std::make_shared<SettingsDefaults>(); }

} // namespace talkwren
