/*
 * Turns the arguments into one action plus a login flag, and builds the texts printed for help,
 * version and usage errors. Parsing is a single left-to-right pass: help, version and the first
 * refused argument end it at once, so whichever of them comes first decides, while the toggle and
 * login options only record themselves and let the checks go on. The help text fills in this
 * user's own paths, looked up when it is built.
 */
#include "app/CommandLine.h"

#include "platform/LoginItem.h"
#include "session/RecordingFiles.h"

#include <QDir>
#include <QStandardPaths>

namespace talkwren {

namespace {

// The command line is answered before the application object exists, and with it the translations:
// its texts are English, as are the manual page and the scripts that read them.
QString text(const char* english) { return QString::fromUtf8(english); }

// The constant is passed with its length, so it needs no terminating zero.
QString loginOption() { return QString::fromUtf8(loginLaunchArgument.data(), qsizetype(loginLaunchArgument.size())); }

// The generic location does not add the application's name, which is not set yet when help is
// printed; the folder is therefore spelled out here.
QString settingsFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Talkwren/Talkwren.conf"));
}

QString recordingsDirectory() {
    if (const auto runtime = RecordingFiles::userRuntimeDirectory()) return QString::fromStdString(runtime->string());
    return text("a private directory of yours in the temporary directory");
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    // True only right after a one-dash option, whose value may follow: in "-platform xcb extra",
    // xcb passes and clears it, so extra is refused.
    bool afterQtOption = false;
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.action = CommandLine::Action::showHelp;
            return line;
        }
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            line.action = CommandLine::Action::showVersion;
            return line;
        }
        const bool longOption = argument.startsWith(QLatin1String("--"));
        if (argument == loginOption()) {
            line.atLogin = true;
        } else if (argument == QLatin1String("--toggle")) {
            // No return here: a later --help still wins, and a later unknown option still refuses
            // the whole line.
            line.action = CommandLine::Action::toggle;
        } else if (longOption || (!argument.startsWith(QLatin1Char('-')) && !afterQtOption)) {
            line.action = CommandLine::Action::refuse;
            line.refusal =
                longOption ? text("unknown option: %1").arg(argument) : text("unexpected argument: %1").arg(argument);
            return line;
        }
        afterQtOption = argument.startsWith(QLatin1Char('-')) && !longOption;
    }
    return line;
}

QString usageText() { return text("Usage: talkwren [--login-item] [--toggle] [--help] [--version]\n"); }

// Both paths go into one arg call, so a %2 inside the first path is not taken for the second
// placeholder.
QString helpText() {
    return usageText() +
           text(
               "Push-to-talk dictation that lives in the system tray: hold the recording shortcut, speak, and let go.\n"
               "The draft goes into the field that had the focus, or waits in Saved Drafts.\n"
               "\n"
               "Options:\n"
               "  -h, --help      show this help and exit\n"
               "  -v, --version   show the version and build and exit\n"
               "  --login-item    start quietly, as at login: no window opens\n"
               "  --toggle        start a recording in the running Talkwren, or end it and draft, as\n"
               "                  holding and letting go of the shortcut do; bind it to a shortcut of\n"
               "                  your desktop, a mouse button or a pedal (on the session bus: method\n"
               "                  Toggle of io.talkwren.Talkwren at /io/talkwren/Talkwren)\n"
               "\n"
               "Where things are kept:\n"
               "  settings and saved drafts    %1\n"
               "  provider keys                the desktop's keyring (Secret Service), never a file\n"
               "  recordings being processed   %2\n"
               "  the session log              in memory only; Settings > Diagnostics shows and exports it\n")
               .arg(settingsFile(), recordingsDirectory());
}

QString versionText() {
    return text("Talkwren %1 (build %2)\n").arg(QStringLiteral(TALKWREN_VERSION), QStringLiteral(TALKWREN_BUILD));
}

} // namespace talkwren
