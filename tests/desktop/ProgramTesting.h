#pragma once

#include "DesktopTesting.h"
#include "ProviderStandIn.h"

#include "app/Program.h"
#include "app/SingleInstance.h"
#include "platform/linux/SettingsDefaults.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Talkwren's own program code on a desktop of the tests, X11 or Wayland.
namespace talkwren::desktop {

// The toggle command as a desktop runs it from a binding: a new process of the program, or a call on
// the session bus.
struct ToggleCommand {
    const char* name;
    QString program;
    QStringList arguments;
};
extern const ToggleCommand commandLineToggle;
extern const ToggleCommand busToggle;

// The program with its providers on a loopback stand-in, its settings in the scratch directory and
// its key in the desktop's real Secret Service.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest();
    // A failed test shows the session's log, which says what the program saw and did.
    void TearDown() override;

    // Whether the program is ready to record: its held shortcut armed, or the status saying why the
    // desktop binds it no held key (none at all, or not this one), while the toggle command records.
    static bool readyToRecord(const DiagnosticApp& app);
    // Starts the program and waits until its controller is ready to record.
    void startProgram(const std::function<bool(const DiagnosticApp&)>& ready);
    // The same, and the program answers the toggle command as the installed one does.
    void startAnsweringToggles(const std::function<bool(const DiagnosticApp&)>& ready);

    // The stand-in answers the next dictation with a transcript and then this draft.
    void expectDraft(const std::string& draft);
    static void toggle(const ToggleCommand& command);
    // Until the recording holds enough sound to be a recording, not a slip. The first sound of a
    // recording may come late: on the Wayland test desktops 1.5 s after the start.
    void speakAMoment();

    // The text of the desktop's focused field, as the program's own accessibility reads it.
    std::optional<std::string> fieldText();
    // Once the program's own workspace has this program in front and its focused field holds the text.
    bool inFront(const Program& editor, std::string_view text);
    // What is in front instead, for a failure's message.
    std::string whatIsInFront();
    // Once the field holds this text and the run that put it there has verified it.
    bool insertedAndVerified(const std::string& text);
    // Once the session log has a line ending so.
    bool logged(const std::string& line);

    std::shared_ptr<SettingsDefaults> defaults;
    talkwren::testing::ProviderStandIn standIn;
    std::unique_ptr<talkwren::Program> program;

private:
    SingleInstance instance_{SingleInstance::defaultDirectory().value_or(QString())};
};

} // namespace talkwren::desktop
