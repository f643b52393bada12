#pragma once

#include <QString>
#include <QStringList>

namespace talkwren {

// What the program was asked to do by its command line.
struct CommandLine {
    // toggle: asks the running Talkwren to start a recording or end the running one.
    enum class Action { run, toggle, showHelp, showVersion, refuse };
    Action action = Action::run;
    // Started by the desktop at login: no window opens.
    bool atLogin = false;
    // Why the command line was refused (Action::refuse).
    QString refusal;
};

// Reads the arguments after the program's name. Options with two dashes are Talkwren's and checked
// before Qt sees them; options with one dash (and a word after one) are left to Qt, which takes its
// own (-platform xcb, -style Fusion) when the application object is made.
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();
// The usage, what the program is, its options, and where its settings, keys, recordings and log live.
QString helpText();
QString versionText();

// The process's exit status for a refused command line, as usual for a usage error.
inline constexpr int usageErrorStatus = 2;

} // namespace talkwren
