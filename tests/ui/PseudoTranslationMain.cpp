// The interface's tests under the pseudo-translation: the user's language is "qps", chosen before
// Qt reads the locale, and the program installs its translation as it does at start.
#include "app/Translation.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LANGUAGE", "qps");
    QApplication application(argc, argv);
    talkwren::installTranslation(application);
    return RUN_ALL_TESTS();
}
