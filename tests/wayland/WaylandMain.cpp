// The Wayland tests need a headless Wayland desktop with accessibility, audio and a keyring: the one
// scripts/wayland-session makes. Outside it they fail at once with a message saying so.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!std::getenv("WAYLAND_DISPLAY") || std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fputs("The Wayland tests need a Wayland desktop without X11 (D-Bus, accessibility, audio, keyring).\n"
                   "Run them through scripts/wayland-session, for example:\n"
                   "  scripts/wayland-session run kwin build/tests/wayland/wayland_tests\n",
                   stderr);
        return 1;
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
