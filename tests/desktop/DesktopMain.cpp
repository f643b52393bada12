// The desktop tests need a real X11 desktop with accessibility, audio and a keyring: the one
// scripts/desktop-session makes. Outside it they fail at once with a message saying so.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        std::fputs("The desktop tests need the virtual desktop (X11, D-Bus, accessibility, audio, keyring).\n"
                   "Run them through scripts/desktop-session, for example:\n"
                   "  scripts/desktop-session run ctest --test-dir build -L desktop\n",
                   stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
