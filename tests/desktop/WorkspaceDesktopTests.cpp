#include "DesktopTesting.h"

#include "platform/linux/X11SecureInput.h"
#include "platform/linux/X11WindowList.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XDisplay.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Holds Xlib: after the Qt headers.
#include "platform/linux/X11Properties.h"

namespace talkwren::desktop {
namespace {

class WorkspaceOnTheDesktop : public testing::Test {
protected:
    std::shared_ptr<x11::XDisplay> display = x11::XDisplay::open();
    X11Workspace workspace{display};

    bool isFrontmost(const Program& program) const {
        const auto front = workspace.frontmostApplication();
        return front && front->pid == program.pid();
    }
};

TEST_F(WorkspaceOnTheDesktop, NamesTheFrontmostApplicationByItsFreedesktopID) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Program>()> launch;
        std::string identifier;
        std::string localizedName;
    };
    const Case cases[] = {
        // _GTK_APPLICATION_ID, named by its desktop entry.
        {"mousepad", [] { return mousepad("text"); }, "org.xfce.mousepad", "Mousepad"},
        // The desktop entry matched from WM_CLASS.
        {"terminal", [] { return xfceTerminal(); }, "xfce4-terminal", "Xfce Terminal"},
        // No desktop entry: the WM_CLASS instance, named by its class.
        {"Qt editor", [] { return testEditor("field"); }, "talkwren_test_editor", "talkwren_test_editor"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto program = testCase.launch();
        ASSERT_TRUE(waitUntil([&] { return isFrontmost(*program); }));
        const auto front = workspace.frontmostApplication();
        EXPECT_EQ(front->bundleIdentifier, testCase.identifier);
        EXPECT_EQ(front->localizedName, testCase.localizedName);
        EXPECT_FALSE(front->isCurrentProcess);
    }
}

TEST_F(WorkspaceOnTheDesktop, ReportsEachSwitchToAnotherApplicationOnce) {
    std::vector<ProcessID> activated;
    workspace.setHandlers({.applicationActivated = [&](const std::optional<RunningApplication>& application) {
        if (application) activated.push_back(application->pid);
    }});
    const auto editor = testEditor("field");
    ASSERT_TRUE(waitUntil([&] { return !activated.empty() && activated.back() == editor->pid(); }));
    const auto gtkEditor = mousepad("second");
    ASSERT_TRUE(waitUntil([&] { return activated.back() == gtkEditor->pid(); }));
    EXPECT_EQ(activated, (std::vector<ProcessID>{editor->pid(), gtkEditor->pid()}));
}

TEST_F(WorkspaceOnTheDesktop, TakesTheSessionLockOnlyFromTheScreenSaverItself) {
    int resigned = 0;
    workspace.setHandlers({.sessionResignedActive = [&] { ++resigned; }});
    // Each signal has passed the bus once the round trip that follows it returns.
    const auto emitActiveChanged = [](QDBusConnection connection) {
        auto signal =
            QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"));
        signal << true;
        connection.send(signal);
        connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    };
    auto screenSaver = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("screen saver"));
    auto impostor = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("impostor"));
    ASSERT_TRUE(screenSaver.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    // The workspace learns of the new owner of the name in its own time.
    ASSERT_TRUE(waitUntil([&] {
        emitActiveChanged(screenSaver);
        return resigned > 0;
    }));
    // The signals sent so far have reached the workspace's connection before the reply to this,
    // and are handled by the next turn of the event loop.
    const auto handleSignalsSent = [] {
        QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        QCoreApplication::processEvents();
    };
    handleSignalsSent();
    const int before = resigned;
    // Another client without the screen saver's name is not believed.
    emitActiveChanged(impostor);
    emitActiveChanged(screenSaver);
    handleSignalsSent();
    EXPECT_EQ(resigned, before + 1);
    screenSaver.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("screen saver"));
    QDBusConnection::disconnectFromBus(QStringLiteral("impostor"));
}

TEST_F(WorkspaceOnTheDesktop, ListsTheActiveWindowFirstAndPanelsAboveOrdinaryWindows) {
    const auto editor = testEditor("field");
    const X11WindowList windows(display);
    std::vector<WindowInfo> onScreen;
    const auto front = [&] {
        return std::find_if(onScreen.begin(), onScreen.end(),
                            [](const WindowInfo& window) { return window.layer == 0; });
    };
    // Until the window manager has mapped and stacked the new window.
    ASSERT_TRUE(waitUntil([&] {
        onScreen = windows.onScreenWindows();
        return isFrontmost(*editor) && front() != onScreen.end() && front()->ownerPID == editor->pid();
    }));
    Window active = 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display->get(), display->rootWindow(), XInternAtom(display->get(), "_NET_ACTIVE_WINDOW", False),
                       0, 1, False, AnyPropertyType, &type, &format, &count, &remaining, &data);
    if (data) {
        active = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    EXPECT_EQ(front()->windowNumber, static_cast<std::uint32_t>(active));
    // The tray host of the session is a dock.
    EXPECT_TRUE(
        std::any_of(onScreen.begin(), onScreen.end(), [](const WindowInfo& window) { return window.layer == 20; }));
}

TEST_F(WorkspaceOnTheDesktop, SeesAnotherClientsKeyboardGrabWithoutTakingTheKeyboard) {
    const auto ownInput = std::make_shared<OwnInput>();
    const X11SecureInput secureInput(display, ownInput);
    // Programs of an earlier test may still be going away.
    ASSERT_TRUE(waitUntil([&] { return !secureInput.isEnabled(); }));

    const auto prompt = x11::XDisplay::open();
    const auto grab = [&] {
        return XGrabKeyboard(prompt->get(), prompt->rootWindow(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    };
    ASSERT_EQ(grab(), GrabSuccess);
    XSync(prompt->get(), False);
    EXPECT_TRUE(secureInput.isEnabled());
    XUngrabKeyboard(prompt->get(), CurrentTime);
    XSync(prompt->get(), False);
    EXPECT_FALSE(secureInput.isEnabled());
    // Checking never took the grab itself: another client can still grab at once.
    EXPECT_EQ(grab(), GrabSuccess);
    XUngrabKeyboard(prompt->get(), CurrentTime);
}

// A property read waits for its reply only: a window that is gone by then reads as absent, and
// the connection goes on reading others.
TEST_F(WorkspaceOnTheDesktop, ReadsAPropertyOfAWindowThatWentAwayAsAbsent) {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const auto makeWindow = [&](unsigned long pid) {
        const Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
        XChangeProperty(other, window, XInternAtom(other, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XSync(other, False);
        return window;
    };
    const Window gone = makeWindow(4242);
    EXPECT_EQ(x11::windowProcess(*display, gone), 4242);
    XDestroyWindow(other, gone);
    XSync(other, False);
    EXPECT_EQ(x11::windowProcess(*display, gone), std::nullopt);
    EXPECT_FALSE(display->isLost());
    EXPECT_EQ(x11::windowProcess(*display, makeWindow(4343)), 4343);
    XCloseDisplay(other);
}

} // namespace
} // namespace talkwren::desktop
