#pragma once

#include "platform/Accessibility.h"
#include "platform/MainThread.h"
#include "platform/Pasteboard.h"
#include "platform/ProcessID.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Helpers of the desktop tests, which run inside the virtual desktop of scripts/desktop-session.
namespace talkwren::desktop {

using namespace std::chrono_literals;

// Runs the Qt event loop until the condition holds or the time-out passes; true when it held.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);

// The clipboard's contents as the pasteboard service reads them; absent when they cannot be read.
std::optional<std::vector<PasteboardItem>> snapshotOf(Pasteboard& pasteboard);
// The plain text on the clipboard, as the pasteboard service reads it; absent when there is none.
std::optional<std::string> clipboardText(Pasteboard& pasteboard);

// Reads the clipboard of a program that hangs: the read returns at once, answers absent once the
// bound has passed (not before, nor much after), and the main thread runs on meanwhile.
void expectUnreadableWithinTheBound(Pasteboard& pasteboard, MainThread& mainThread, double bound);

// A private directory of this test process, removed at its end.
const QTemporaryDir& scratchDirectory();
// Writes a file into the scratch directory and answers its path.
std::string scratchFile(std::string_view name, std::string_view content);

// A program the test starts, with its settings in the scratch directory, and ends by its PID.
class Program {
public:
    Program(const QString& program, const QStringList& arguments);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ProcessID pid() const;
    // Suspends or resumes the process, as when an application hangs.
    void suspend();
    void resume();
    // Ends the process at once, as when an application crashes.
    void end();

private:
    std::unique_ptr<QProcess> process_;
};

// Runs a program to its end, with the settings a Program gets, while the event loop goes on (the
// program may fetch the clipboard from this process meanwhile); its standard output, absent when
// it failed or did not end within the time-out.
std::optional<std::string> outputOf(const QString& program, const QStringList& arguments,
                                    std::chrono::milliseconds timeout = 10s);

class Program;

// The desktop's focused element, as the accessibility service reads it.
std::optional<AccessibleElement> focusedElement(const Accessibility& accessibility);

// The focused element once it is the program's and has this role; absent when it did not come.
std::optional<AccessibleElement> focusedElementOf(const Accessibility& accessibility, const Program& program,
                                                  std::string_view role);

// The tests' own Qt editor (tests/desktop/TestEditor.cpp): focus is "field", "password" or "area".
std::unique_ptr<Program> testEditor(const QString& focus, const QString& text = {}, int selectionLocation = -1,
                                    int selectionLength = 0);
// The test editor's empty field, which fetches the clipboard this long after the paste key, as a
// browser does.
std::unique_ptr<Program> lateFetchingEditor(std::chrono::milliseconds pasteDelay);
// The tests' own clipboard program (tests/desktop/TestClipboard.cpp), holding this text on the
// clipboard until it ends.
std::unique_ptr<Program> clipboardOwner(const QString& text);
// The clipboard's text as another program reads it; absent when it could not.
std::optional<std::string> clipboardTextOfAnotherProgram();
// Mousepad (GTK) editing a file with this content, the caret at the given line and column.
std::unique_ptr<Program> mousepad(std::string_view content, int column = 0);
std::unique_ptr<Program> xfceTerminal();

// The keyboard switched to other layouts (setxkbmap) with one of their groups locked, for as long
// as the object lives; the layouts it found come back at its end, with the first group locked,
// also when the test fails. Other tests share the display.
class KeyboardLayout {
public:
    // `layouts` and `variants` as setxkbmap takes them ("us,us", ",dvorak"); `group` counts from 0.
    KeyboardLayout(const QString& layouts, const QString& variants = {}, unsigned group = 0);
    ~KeyboardLayout();
    KeyboardLayout(const KeyboardLayout&) = delete;
    KeyboardLayout& operator=(const KeyboardLayout&) = delete;

    // Whether the layouts and the group were set.
    bool isActive() const { return active_; }

private:
    // The setxkbmap arguments that bring back what was there.
    QStringList previous_;
    bool active_ = false;
};

// Keys and buttons pressed through XTest on a connection of the test's own, as a user's arrive.
class SyntheticUser {
public:
    SyntheticUser();
    ~SyntheticUser();

    // The key code of a key symbol (X11/keysym.h) in the current layout.
    unsigned keyCode(unsigned long keysym) const;
    void press(unsigned keyCode);
    void release(unsigned keyCode);
    // Presses and releases a key while the modifiers are held.
    void tap(unsigned long keysym, std::initializer_list<unsigned long> modifiers = {});
    // Types plain ASCII letters, digits and spaces.
    void type(std::string_view text);
    void click(unsigned button);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace talkwren::desktop
