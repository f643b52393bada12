/*
 * Drives the real program in-process for desktop tests, from start-up through a toggled dictation
 * to the text it inserts. The constructor prepares settings and a key, a start method builds and
 * starts the program on them, and the other helpers then act on it or poll its controller and
 * services. Those helpers dereference the program, so a start method must run before them.
 * Provider replies must be queued before the dictation that uses them.
 */
#include "ProgramTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/linux/LibsecretStore.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"

#include <QSettings>

#include <algorithm>
#include <iostream>

namespace talkwren::desktop {

const ToggleCommand commandLineToggle{"the command line", QStringLiteral(TALKWREN_PROGRAM), {"--toggle"}};
// With --print-reply, dbus-send waits for the answer, so a call that nobody handles counts as a
// failure.
const ToggleCommand busToggle{"the session bus",
                              QStringLiteral("dbus-send"),
                              {"--session", "--print-reply", "--dest=io.talkwren.Talkwren", "/io/talkwren/Talkwren",
                               "io.talkwren.Talkwren.Toggle"}};

ProgramTest::ProgramTest() {
    // Static, because the framework builds a new fixture for each test: the first gets
    // talkwren-1.conf, the second talkwren-2.conf, and settings don't carry over.
    static int runs = 0;
    const QString file = QString::fromStdString(scratchFile("talkwren-" + std::to_string(++runs) + ".conf", ""));
    defaults = std::make_shared<SettingsDefaults>(std::make_unique<QSettings>(file, QSettings::IniFormat));
    defaults->write(stored::standaloneSetupComplete, true);
    APIKeyStore(std::make_shared<LibsecretStore>(), APIProvider::openAI).save("sk-desktop-program");
}

void ProgramTest::TearDown() {
    // The program is still null if a test fails before starting it.
    if (!HasFailure() || !program) return;
    std::cout << "The session log:\n";
    for (const std::string& line : program->controller().logLines()) std::cout << "  " << line << '\n';
}

bool ProgramTest::readyToRecord(const DiagnosticApp& app) {
    return app.isMonitorEnabled() ||
           app.statusText() == "Wayland session \u00b7 bind talkwren --toggle to a key to record" ||
           app.statusText().starts_with("Shortcut unavailable");
}

void ProgramTest::startProgram(const std::function<bool(const DiagnosticApp&)>& ready) {
    program = std::make_unique<talkwren::Program>(ProviderSession{standIn.endpoints(), HttpTransport()}, defaults);
    program->start();
    ASSERT_TRUE(waitUntil([&] { return ready(program->controller()); })) << program->controller().statusText();
}

void ProgramTest::startAnsweringToggles(const std::function<bool(const DiagnosticApp&)>& ready) {
    // A fatal assertion leaves only the function it stands in; without this wrapper a failed start
    // would go on to claim the instance.
    ASSERT_NO_FATAL_FAILURE(startProgram(ready));
    ASSERT_EQ(instance_.claim(), SingleInstance::Claim::claimed) << instance_.failure().toStdString();
    program->answerRequests(instance_);
}

void ProgramTest::expectDraft(const std::string& draft) {
    // Replies are queued in the order they are used: transcript, then draft. The draft enters the
    // JSON unescaped, so it must hold no quotes, backslashes or line breaks.
    standIn.enqueue(200, R"({"text":"please thank the team"})");
    standIn.enqueue(200, R"({"status":"completed","output":[{"type":"message","role":"assistant",)"
                         R"("status":"completed","content":[{"type":"output_text","text":")" +
                             draft + R"("}]}]})");
}

void ProgramTest::toggle(const ToggleCommand& command) {
    ASSERT_TRUE(outputOf(command.program, command.arguments)) << "the toggle over " << command.name << " failed";
}

void ProgramTest::speakAMoment() {
    const AudioRecorder& recorder = *program->controller().services().audioRecorder;
    ASSERT_TRUE(waitUntil([&] { return recorder.currentTime() >= 0.6; })) << "the microphone gave no sound";
}

std::optional<std::string> ProgramTest::fieldText() {
    auto& accessibility = *program->controller().services().accessibility;
    const auto field = accessibility.elementAttribute(accessibility.systemWideElement(), AXAttribute::focusedUIElement);
    // No focused field gives nullopt, which differs even from an empty expected text.
    return field ? accessibility.textAttribute(*field, AXAttribute::value) : std::nullopt;
}

bool ProgramTest::inFront(const Program& editor, std::string_view text) {
    return waitUntil([&] {
        const auto front = program->controller().services().workspace->frontmostApplication();
        return front && front->pid == editor.pid() && fieldText() == text;
    });
}

std::string ProgramTest::whatIsInFront() {
    const auto front = program->controller().services().workspace->frontmostApplication();
    return "in front: process " + std::to_string(front ? front->pid : 0) + ", its field holding " +
           fieldText().value_or("nothing readable");
}

bool ProgramTest::insertedAndVerified(const std::string& text) {
    const DiagnosticApp& app = program->controller();
    return waitUntil(
        [&] {
            // Text alone isn't enough, since it can appear before verification ends; all three
            // must hold in the same poll.
            return fieldText() == text && !app.isProcessing() &&
                   app.statusText() == "Inserted and verified \u00b7 edit and send yourself";
        },
        20s);
}

bool ProgramTest::logged(const std::string& line) {
    return waitUntil([&] {
        const auto lines = program->controller().logLines();
        // Compares line endings, whatever precedes them. Earlier lines count too, so one from a
        // previous dictation satisfies this at once.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& each) { return each.ends_with(line); });
    });
}

} // namespace talkwren::desktop
