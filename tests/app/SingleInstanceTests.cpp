#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>

namespace talkwren {
namespace {

class SingleInstanceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }

    QTemporaryDir directory;
};

TEST_F(SingleInstanceTest, TheFirstStartClaimsALaterOneIsToldOneRunsAndIsHeard) {
    SingleInstance first(directory.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::claimed) << first.failure().toStdString();
    bool shown = false;
    QObject::connect(&first, &SingleInstance::showRequested, [&] { shown = true; });

    SingleInstance second(directory.path());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::running);
    EXPECT_TRUE(second.askRunningToShow());
    const QDeadlineTimer deadline(5000);
    while (!shown && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(shown);
}

// The toggle command and a later start use the same socket; each is heard as itself only.
TEST_F(SingleInstanceTest, TheRunningOneHearsEachRequestAsWhatItIs) {
    SingleInstance running(directory.path());
    ASSERT_EQ(running.claim(), SingleInstance::Claim::claimed) << running.failure().toStdString();
    int shows = 0;
    int toggles = 0;
    QObject::connect(&running, &SingleInstance::showRequested, [&] { ++shows; });
    QObject::connect(&running, &SingleInstance::toggleRequested, [&] { ++toggles; });
    const auto heard = [&](int expectedShows, int expectedToggles) {
        const QDeadlineTimer deadline(5000);
        while ((shows < expectedShows || toggles < expectedToggles) && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        // A request heard twice, or as the other one, would show up in the meantime.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        return std::pair(shows, toggles);
    };

    const SingleInstance client(directory.path());
    ASSERT_TRUE(client.askRunningToToggle());
    EXPECT_EQ(heard(0, 1), std::pair(0, 1));
    ASSERT_TRUE(client.askRunningToToggle());
    EXPECT_EQ(heard(0, 2), std::pair(0, 2));
    ASSERT_TRUE(client.askRunningToShow());
    EXPECT_EQ(heard(1, 2), std::pair(1, 2));
}

// Two starts at the same moment both find no socket: the one that holds the lock but does not listen
// yet must still keep the other from listening in its place.
TEST_F(SingleInstanceTest, AStartThatHoldsTheClaimButDoesNotListenYetKeepsTheOtherOut) {
    SingleInstance starting(directory.path());
    ASSERT_EQ(starting.claim(), SingleInstance::Claim::claimed);
    QLocalServer::removeServer(starting.socketPath());
    ASSERT_FALSE(QFile::exists(starting.socketPath()));

    SingleInstance other(directory.path());
    EXPECT_EQ(other.claim(), SingleInstance::Claim::running);
    EXPECT_FALSE(QFile::exists(other.socketPath()));
}

TEST_F(SingleInstanceTest, TheSocketOfAnEndedStartIsTakenOver) {
    {
        SingleInstance ended(directory.path());
        ASSERT_EQ(ended.claim(), SingleInstance::Claim::claimed);
    }
    QFile leftOver(directory.filePath("talkwren.socket"));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstance next(directory.path());
    EXPECT_EQ(next.claim(), SingleInstance::Claim::claimed) << next.failure().toStdString();
}

TEST_F(SingleInstanceTest, AFailureToListenSaysWhy) {
    // Longer than a local socket's address may be.
    const QString deep = directory.filePath(QString(120, 'd'));
    ASSERT_EQ(mkdir(QFile::encodeName(deep).constData(), 0700), 0);
    SingleInstance instance(deep);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::failed);
    EXPECT_TRUE(instance.failure().startsWith("Cannot listen on " + instance.socketPath() + ": "))
        << instance.failure().toStdString();
}

} // namespace
} // namespace talkwren
