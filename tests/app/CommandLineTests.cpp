/*
 * Checks the command line at two levels: the parser is called directly with lists of options, and
 * the built program is started as a child process and judged by its exit code, exit status and
 * output. Every child run goes through runProgram, which hands the child an environment prepared
 * by the test. That lets a test take the display away, name one that does not answer or supply a
 * private runtime directory without changing its own process.
 */
#include "app/CommandLine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace talkwren {
namespace {

using Action = CommandLine::Action;

// The expected atLogin stands apart from the action: "--login-item -h" shows the help and still
// reports a start at login.
struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    Action action;
    bool atLogin;
};

TEST(TheCommandLine, IsReadOptionByOption) {
    // Order matters. "--toggle --help" ends as showHelp, but "--bogus --help" stays refused, so a
    // later option does not rescue an unknown one. "xcb" passes because it is the value of
    // -platform, while "dictate", belonging to no option, is refused.
    const ArgumentsCase cases[] = {
        {"nothing", {}, Action::run, false},
        {"at login", {"--login-item"}, Action::run, true},
        {"help", {"--help"}, Action::showHelp, false},
        {"short help after another option", {"--login-item", "-h"}, Action::showHelp, true},
        {"version", {"--version"}, Action::showVersion, false},
        {"toggle", {"--toggle"}, Action::toggle, false},
        {"toggle among Qt's options", {"-platform", "xcb", "--toggle"}, Action::toggle, false},
        {"help after toggle", {"--toggle", "--help"}, Action::showHelp, false},
        {"an unknown option after toggle", {"--toggle", "--bogus"}, Action::refuse, false},
        {"Qt's options and their values", {"-platform", "xcb", "-style", "Fusion", "--login-item"}, Action::run, true},
        {"an unknown long option", {"--toggel"}, Action::refuse, false},
        {"a word of its own", {"dictate"}, Action::refuse, false},
        {"an unknown option before help", {"--bogus", "--help"}, Action::refuse, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const CommandLine line = parseCommandLine(testCase.arguments);
        EXPECT_EQ(line.action, testCase.action);
        EXPECT_EQ(line.atLogin, testCase.atLogin);
        EXPECT_EQ(line.refusal.isEmpty(), testCase.action != Action::refuse);
    }
    EXPECT_EQ(parseCommandLine({"--toggel"}).refusal, "unknown option: --toggel");
}

// The defaults describe a failed run, so a child that never finished cannot pass a check for a
// normal exit or for status 0 or 1.
struct ProgramRun {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString output;
    QString errors;
};

ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TALKWREN_PROGRAM), arguments);
    ProgramRun run;
    // Also false when the program could not be started at all. Either way the caller gets the
    // defaults, without output; the second wait collects the killed child before its QProcess is
    // destroyed.
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.exitStatus = process.exitStatus();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Without a desktop: what a person sees from a text console, a remote shell or a package's check.
TEST(TheProgramWithoutADesktop, AnswersHelpAndVersionRefusesUnknownOptionsAndSaysWhyItCannotStart) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An inherited platform such as "offscreen" would let Qt start without a display, and the
    // start below would not fail as expected.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    const ProgramRun version = runProgram({"--version"}, environment);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.startsWith("Talkwren " TALKWREN_VERSION " (build ")) << version.output.toStdString();

    const ProgramRun help = runProgram({"--help"}, environment);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: talkwren")) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains("Talkwren/Talkwren.conf"));

    const ProgramRun unknown = runProgram({"--toggel"}, environment);
    EXPECT_EQ(unknown.exitCode, usageErrorStatus);
    EXPECT_EQ(unknown.errors, "talkwren: unknown option: --toggel\n" + usageText());

    const ProgramRun start = runProgram({}, environment);
    // Qt aborts when it can load no platform plugin, which would show here as CrashExit. The
    // program has to notice the missing display first and end with status 1.
    EXPECT_EQ(start.exitStatus, QProcess::NormalExit) << "never an abort";
    EXPECT_EQ(start.exitCode, 1);
    EXPECT_TRUE(start.errors.startsWith("Talkwren needs a graphical desktop session")) << start.errors.toStdString();

    const struct {
        const char* variable;
        const char* value;
        const char* said;
    } unreachableDisplays[] = {
        {"DISPLAY", ":4242", "The display :4242 named by DISPLAY does not answer."},
        {"WAYLAND_DISPLAY", "wayland-4242",
         "The Wayland display wayland-4242 named by WAYLAND_DISPLAY does not answer."},
    };
    // The environment is carried from one pass to the next: DISPLAY is still ":4242" when
    // WAYLAND_DISPLAY is added, so the second pass expects the Wayland sentence with both
    // variables set.
    for (const auto& display : unreachableDisplays) {
        SCOPED_TRACE(display.variable);
        environment.insert(QString::fromUtf8(display.variable), QString::fromUtf8(display.value));
        const ProgramRun unreachable = runProgram({}, environment);
        EXPECT_EQ(unreachable.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(unreachable.exitCode, 1);
        EXPECT_TRUE(unreachable.errors.contains(display.said)) << unreachable.errors.toStdString();
    }
}

// A toggle from a desktop's binding with no Talkwren running: it says so at once and starts none,
// display or not, also where a crashed one left its socket behind.
TEST(TheToggleCommand, WithoutARunningTalkwrenSaysSoAtOnceAndStartsNone) {
    struct Case {
        const char* name;
        const char* leftBehind;
        bool display;
    };
    const Case cases[] = {
        {"nothing ran, without a display", nullptr, false},
        {"a crashed one's socket, on the desktop", "talkwren.socket", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir runtime;
        // Owner-only access is what the XDG specification asks of this directory. The error output
        // is compared whole below, so a warning about permissions would fail the test.
        ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (c.leftBehind) {
            // An ordinary empty file takes the socket's place: the name exists, but nothing can
            // answer a connection to it.
            QFile file(runtime.filePath(c.leftBehind));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (!c.display) environment.remove(QStringLiteral("DISPLAY"));
        QElapsedTimer elapsed;
        elapsed.start();
        const ProgramRun toggle = runProgram({"--toggle"}, environment);
        EXPECT_LT(elapsed.elapsed(), 3000) << "no wait for a start that never comes";
        EXPECT_EQ(toggle.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(toggle.exitCode, 1);
        EXPECT_EQ(toggle.errors, "Talkwren is not running, so there is no recording to start or end. Start Talkwren "
                                 "first.\n");
        // The directory is new in each pass, so a lock file found here could only come from this
        // run.
        EXPECT_FALSE(QFile::exists(runtime.filePath("talkwren.lock"))) << "no Talkwren started";
    }
}

} // namespace
} // namespace talkwren
