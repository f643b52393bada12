/*
 * Gives the tests a user's hands and eyes on the desktop: it starts programs, presses keys,
 * switches layouts and reads the focus and the clipboard. Waits for answers go through waitUntil,
 * which keeps the Qt event loop turning so that callbacks and clipboard requests to this process
 * are served meanwhile. The programs started here share one environment, which points their
 * settings into the scratch directory. Running programs and changed layouts belong to objects
 * whose destructors undo them, so they also end when an assertion leaves a test early.
 */
#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <csignal>

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace talkwren::desktop {

// The condition is tried before the clock is looked at, so it runs at least once and one that
// already holds returns without handling events. The time-out is checked between calls, so a slow
// condition can overrun it.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > timeout.count()) return false;
        // Returns early when no events are pending, so the condition is polled in quick succession
        // rather than every 10 ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void expectUnreadableWithinTheBound(Pasteboard& pasteboard, MainThread& mainThread, double bound) {
    // The outer optional tells whether the callback has run, the inner one is its answer. Storing
    // an absent answer still fills the outer one, so the wait below ends for either answer.
    std::optional<std::optional<std::vector<PasteboardItem>>> read;
    QElapsedTimer elapsed;
    elapsed.start();
    pasteboard.readSnapshot([&](std::optional<std::vector<PasteboardItem>> items) { read = std::move(items); });
    // The bounds leave room for a loaded machine; a blocking read would take the whole bound here
    // and the 5 s of an unbounded one below.
    EXPECT_LT(elapsed.elapsed(), 250) << "returns at once";
    int ticks = 0;
    const MainThread::Timer ticking = mainThread.runEvery(0.05, [&] { ++ticks; });
    // The wait has to outlast the latest time accepted below, bound + 1.0 s, so bounds should stay
    // under 4 s. A failed assertion leaves this function, not the test that called it.
    ASSERT_TRUE(waitUntil([&] { return read.has_value(); }, 5s));
    const double answeredAfter = static_cast<double>(elapsed.elapsed()) / 1000;
    EXPECT_EQ(*read, std::nullopt);
    EXPECT_GE(answeredAfter, bound);
    EXPECT_LT(answeredAfter, bound + 1.0);
    // At one tick every 0.05 s, three ticks take about 0.15 s, so the bound has to be longer than
    // that for this to hold.
    EXPECT_GE(ticks, 3) << "the main thread ran on meanwhile";
}

const QTemporaryDir& scratchDirectory() {
    // Made at the first call and shared by the later ones. QTemporaryDir replaces the X's with a
    // unique ending, so test processes running side by side do not meet.
    static const QTemporaryDir directory(QDir::tempPath() + QStringLiteral("/talkwren-desktop-test-XXXXXX"));
    return directory;
}

std::optional<std::vector<PasteboardItem>> snapshotOf(Pasteboard& pasteboard) {
    // Shared with the read, which may answer after a time-out here.
    auto read = std::make_shared<std::optional<std::optional<std::vector<PasteboardItem>>>>();
    pasteboard.readSnapshot([read](std::optional<std::vector<PasteboardItem>> items) { *read = std::move(items); });
    if (!waitUntil([&] { return read->has_value(); })) return std::nullopt;
    // The first star reaches the shared state, the second the answer inside it, which may itself
    // be absent: callers cannot tell an unreadable clipboard from a time-out.
    return std::move(**read);
}

std::optional<std::string> clipboardText(Pasteboard& pasteboard) {
    const auto items = snapshotOf(pasteboard);
    if (!items || items->empty()) return std::nullopt;
    for (const auto& representation : items->front().representations) {
        // The type has to match exactly, so "text/plain;charset=utf-8" is passed over. Empty text
        // comes back as an empty string, not as absent, and items after the first are not
        // searched.
        if (representation.type == "text/plain") return representation.data;
    }
    return std::nullopt;
}

std::string scratchFile(std::string_view name, std::string_view content) {
    const QString path = scratchDirectory().filePath(QString::fromUtf8(name.data(), qsizetype(name.size())));
    QFile file(path);
    // A name used before in this process overwrites the earlier file. An empty path tells the
    // caller that the file could not be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    // The view need not end in a null, so its size is passed along. The file is closed, and its
    // buffer written out, before the caller gets the path.
    file.write(content.data(), qint64(content.size()));
    return path.toStdString();
}

namespace {

QProcessEnvironment programEnvironment() {
    auto environment = QProcessEnvironment::systemEnvironment();
    // Fresh settings, so that no earlier session or first-run dialog gets in the way.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), scratchDirectory().filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), scratchDirectory().filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), scratchDirectory().filePath(QStringLiteral("data")));
    // Native clients of the desktop's display server, as a user's programs are.
    const bool wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    // The test process sets this variable to xcb for itself and its children would inherit that,
    // so a Wayland session needs it replaced.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), wayland ? QStringLiteral("wayland") : QStringLiteral("xcb"));
    return environment;
}

} // namespace

std::optional<AccessibleElement> focusedElement(const Accessibility& accessibility) {
    return accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
}

std::optional<AccessibleElement> focusedElementOf(const Accessibility& accessibility, const Program& program,
                                                  std::string_view role) {
    std::optional<AccessibleElement> element;
    const bool found = waitUntil([&] {
        element = focusedElement(accessibility);
        // Comparing the process keeps out whatever had the focus before the program's window came
        // up.
        return element && accessibility.processIdentifier(*element) == program.pid() &&
               accessibility.textAttribute(*element, AXAttribute::role) == role;
    });
    // After a time-out, element may still hold another program's focused element, so the outcome
    // of the wait decides.
    return found ? element : std::nullopt;
}

std::optional<std::string> outputOf(const QString& program, const QStringList& arguments,
                                    std::chrono::milliseconds timeout) {
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    // Errors go to the test's own error output, which keeps them out of the text returned.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeout)) {
        process.kill();
        process.waitForFinished(3000);
        return std::nullopt;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    // The output is not trimmed: a final line break stays in the result.
    return process.readAllStandardOutput().toStdString();
}

Program::Program(const QString& program, const QStringList& arguments) : process_(std::make_unique<QProcess>()) {
    process_->setProcessEnvironment(programEnvironment());
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->start(program, arguments);
    // Waits until the process exists, so that pid() can be used, but not until its window is up:
    // callers wait for the focus themselves.
    process_->waitForStarted(5000);
}

Program::~Program() {
    // Has to come before the signal: pid() is 0 once the process has ended, and kill takes 0 for
    // the caller's whole process group.
    if (process_->state() == QProcess::NotRunning) return;
    // A suspended process does not act on the request to terminate until it continues, so without
    // this it would sit out the 3 s and be killed.
    resume();
    process_->terminate();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

ProcessID Program::pid() const { return static_cast<ProcessID>(process_->processId()); }

// SIGSTOP cannot be caught or ignored. The process keeps its connections and its hold on the
// clipboard but answers nobody.
void Program::suspend() { ::kill(pid(), SIGSTOP); }

void Program::resume() { ::kill(pid(), SIGCONT); }

void Program::end() { ::kill(pid(), SIGKILL); }

std::unique_ptr<Program> testEditor(const QString& focus, const QString& text, int selectionLocation,
                                    int selectionLength) {
    QStringList arguments{QStringLiteral("--focus"), focus, QStringLiteral("--text"), text};
    // A negative location leaves the option out altogether, while 0 with length 0 still passes
    // "--select 0 0".
    if (selectionLocation >= 0) {
        arguments << QStringLiteral("--select") << QString::number(selectionLocation)
                  << QString::number(selectionLength);
    }
    return std::make_unique<Program>(QStringLiteral(TALKWREN_TEST_EDITOR), arguments);
}

std::unique_ptr<Program> lateFetchingEditor(std::chrono::milliseconds pasteDelay) {
    return std::make_unique<Program>(QStringLiteral(TALKWREN_TEST_EDITOR),
                                     QStringList{QStringLiteral("--focus"), QStringLiteral("field"),
                                                 QStringLiteral("--late-paste"), QString::number(pasteDelay.count())});
}

std::unique_ptr<Program> clipboardOwner(const QString& text) {
    return std::make_unique<Program>(QStringLiteral(TALKWREN_TEST_CLIPBOARD), QStringList{QStringLiteral("own"), text});
}

std::optional<std::string> clipboardTextOfAnotherProgram() {
    return outputOf(QStringLiteral(TALKWREN_TEST_CLIPBOARD), {QStringLiteral("print")});
}

std::unique_ptr<Program> mousepad(std::string_view content, int column) {
    // Numbers the files, mousepad-1.txt, mousepad-2.txt and so on, so that a later call does not
    // overwrite a file that an earlier editor has open.
    static int files = 0;
    const auto path = scratchFile("mousepad-" + std::to_string(++files) + ".txt", content);
    return std::make_unique<Program>(QStringLiteral("mousepad"),
                                     QStringList{QStringLiteral("--disable-server"), QStringLiteral("--line=1"),
                                                 QStringLiteral("--column=%1").arg(column),
                                                 QString::fromStdString(path)});
}

std::unique_ptr<Program> xfceTerminal() {
    // A shell of its own: the test's user may have none (nologin), and the terminal closes with its shell.
    return std::make_unique<Program>(
        QStringLiteral("xfce4-terminal"),
        QStringList{QStringLiteral("--disable-server"), QStringLiteral("--command=/bin/sh")});
}

namespace {

// The setxkbmap arguments of the keyboard's layouts, variants and options now.
QStringList currentLayoutArguments() {
    // Slots 1, 3 and 5 are the values of the options before them. One that the query does not
    // report stays empty, which resets it when the arguments are applied.
    QStringList arguments{QStringLiteral("-layout"), {}, QStringLiteral("-variant"), {}, QStringLiteral("-option"), {}};
    const auto query = outputOf(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    for (const QString& line : QString::fromStdString(query.value_or("")).split(QLatin1Char('\n'))) {
        // Takes everything after the first colon, since options contain colons too: "options:
        // grp:alts_toggle" gives "grp:alts_toggle".
        const QString value = line.section(QLatin1Char(':'), 1).trimmed();
        if (line.startsWith(QLatin1String("layout:"))) arguments[1] = value;
        if (line.startsWith(QLatin1String("variant:"))) arguments[3] = value;
        // An empty -option clears the options; the next one sets them.
        if (line.startsWith(QLatin1String("options:"))) arguments << QStringLiteral("-option") << value;
    }
    return arguments;
}

bool lockGroup(unsigned group) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const bool locked = XkbLockGroup(display, XkbUseCoreKbd, group);
    // The request is only queued until now; this waits until the server has handled it. The locked
    // group is the server's state, so it outlasts this connection.
    XSync(display, False);
    XCloseDisplay(display);
    return locked;
}

} // namespace

KeyboardLayout::KeyboardLayout(const QString& layouts, const QString& variants, unsigned group)
    : previous_(currentLayoutArguments()) {
    // The old arguments are already saved by the initialiser above. The layouts go first because
    // the group counts within them: with "us,us" and ",dvorak", group 1 is the Dvorak one.
    active_ =
        outputOf(
            QStringLiteral("setxkbmap"),
            {QStringLiteral("-layout"), layouts, QStringLiteral("-variant"), variants, QStringLiteral("-option"), {}})
            .has_value() &&
        lockGroup(group);
}

KeyboardLayout::~KeyboardLayout() {
    // Runs whether or not the switch succeeded, so a change that got only halfway is undone too.
    outputOf(QStringLiteral("setxkbmap"), previous_);
    lockGroup(0);
}

struct SyntheticUser::Connection {
    Display* display = XOpenDisplay(nullptr);
    ~Connection() {
        if (display) XCloseDisplay(display);
    }
};

SyntheticUser::SyntheticUser() : connection_(std::make_unique<Connection>()) {}

// Defined here, where Connection is complete, because the unique_ptr has to delete it.
SyntheticUser::~SyntheticUser() = default;

unsigned SyntheticUser::keyCode(unsigned long keysym) const {
    // Xlib also answers 0 for a symbol that no key carries, so 0 means that there is no key to
    // press.
    return connection_->display ? XKeysymToKeycode(connection_->display, keysym) : 0;
}

void SyntheticUser::press(unsigned code) {
    // The last argument is a delay in milliseconds, and CurrentTime is 0: the key goes down at
    // once.
    XTestFakeKeyEvent(connection_->display, code, True, CurrentTime);
    XSync(connection_->display, False);
}

void SyntheticUser::release(unsigned code) {
    XTestFakeKeyEvent(connection_->display, code, False, CurrentTime);
    XSync(connection_->display, False);
}

void SyntheticUser::tap(unsigned long keysym, std::initializer_list<unsigned long> modifiers) {
    for (const auto modifier : modifiers) press(keyCode(modifier));
    press(keyCode(keysym));
    release(keyCode(keysym));
    // Modifiers come up in reverse order, like nested brackets: Control and Shift with V go down
    // as Control, Shift, V and come up as V, Shift, Control.
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        release(keyCode(*modifier));
    }
}

void SyntheticUser::type(std::string_view text) {
    for (const char character : text) {
        const bool upper = character >= 'A' && character <= 'Z';
        // Key symbols of ASCII letters and digits equal their character codes. A capital is typed
        // as its small letter with Shift held: 'H' is 72, and 72 + 32 = 104 is 'h'.
        const unsigned long keysym =
            character == ' ' ? XK_space : static_cast<unsigned long>(upper ? character + 32 : character);
        if (upper) {
            tap(keysym, {XK_Shift_L});
        } else {
            tap(keysym);
        }
    }
}

void SyntheticUser::click(unsigned button) {
    // There is no motion event, so the click lands wherever the pointer stands.
    XTestFakeButtonEvent(connection_->display, button, True, CurrentTime);
    XTestFakeButtonEvent(connection_->display, button, False, CurrentTime);
    XSync(connection_->display, False);
}

} // namespace talkwren::desktop
