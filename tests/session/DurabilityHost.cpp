// The controller on the fake platform with its defaults in a real settings file, run by
// DurabilityTests up to one step of a dictation, where it says so on standard output and waits to
// be killed. With "launch" it only launches (which cleans up after an earlier run) and ends; with
// "end" a dictation is inserted, with "highlighted" it is drafted from selected text and kept, with
// "kept" its drafting fails; these then copy the diagnostics and print them with the session log.
//
//   session_durability_host SETTINGS-FILE RECORDINGS-DIRECTORY STEP
#include "ProviderStandIn.h"
#include "SessionHarness.h"

#include "platform/linux/SettingsDefaults.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <thread>

namespace talkwren::testing {
namespace {

[[noreturn]] void announceAndWait(const std::string& step) {
    std::cout << "at " << step << std::endl;
    for (;;) pause();
}

// Says the step once `count` requests have reached the stand-in, whose reply is held back meanwhile.
std::thread announceAtRequest(const ProviderStandIn& standIn, std::size_t count, std::string step) {
    return std::thread([&standIn, count, step = std::move(step)] {
        if (standIn.waitForRequests(count, std::chrono::seconds(30))) announceAndWait(step);
    });
}

int run(const std::string& settingsFile, const std::filesystem::path& recordings, const std::string& step) {
    FakePlatform platform;
    FakeDesktop& desktop = *platform.desktop;
    FakeElement editor = desktop.addApplication(4242, "org.gnome.TextEditor", "Text Editor");
    FakeElement window = editor.addWindow();
    // The user's selection, which the draft would replace, only where the step asks for one.
    const std::string before = "Hello ";
    const std::string selected = step == "highlighted" || step == "kept" ? highlightedWords : "";
    FakeElement field = window.addTextField(before + selected, TextRange{static_cast<std::int64_t>(before.size()),
                                                                         static_cast<std::int64_t>(selected.size())});
    desktop.focus(field);
    auto defaults = std::make_shared<SettingsDefaults>(
        std::make_unique<QSettings>(QString::fromStdString(settingsFile), QSettings::IniFormat));
    defaults->write(stored::standaloneSetupComplete, true);
    defaults->write(stored::apiProvider, APIProvider(APIProvider::openAI).rawValue());
    APIKeyStore(platform.secretStore, APIProvider::openAI).save(providerKey);
    ProviderStandIn standIn;
    DiagnosticApp app(SessionEnvironment{platform.services(), defaults, std::make_shared<HeadlessSessionView>(),
                                         ProviderSession{standIn.endpoints(), HttpTransport()}, recordings, "1.4",
                                         "27"});
    app.applicationDidFinishLaunching();
    platform.mainThread->runPending();
    if (step == "launch") return 0;

    std::thread announcer;
    if (step == "transcribing") {
        standIn.enqueue({200, "{}", {}, true});
        announcer = announceAtRequest(standIn, 1, step);
    } else {
        standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
        if (step == "drafting")
            standIn.enqueue({200, "{}", {}, true});
        else if (step == "kept")
            standIn.enqueue(500, "{}");
        else
            standIn.enqueue(200, draftReply(APIProvider::openAI, draftedText));
        if (step == "drafting") announcer = announceAtRequest(standIn, 2, step);
    }
    platform.keyPoster->onPaste = [&](ProcessID) {
        if (step == "saved") announceAndWait(step);
        field.setText(AXAttribute::value, before + platform.pasteboard->plainText().value_or(""));
        // Before the read-back, which follows a quarter second after the paste.
        if (step == "pasted") platform.mainThread->runAfter(0.1, [&] { announceAndWait(step); });
    };

    platform.eventTap->flagsChanged(KeyCode::function, ModifierFlag::secondaryFn);
    platform.mainThread->advance(0.5);
    if (platform.audioRecorder->recordedPaths().empty()) {
        std::cout << "not recording: " << app.statusText() << std::endl;
        return 1;
    }
    std::cout << "recorded " << platform.audioRecorder->recordedPaths().back() << std::endl;
    if (step == "recording") announceAndWait(step);
    platform.eventTap->flagsChanged(KeyCode::function, 0);
    platform.mainThread->advance(2.0);
    std::cout << "at end " << app.statusText() << std::endl;
    app.copyLogs();
    std::string copied = platform.pasteboard->plainText().value_or("");
    std::replace(copied.begin(), copied.end(), '\n', '|');
    std::cout << "copied " << copied << std::endl;
    for (const std::string& line : app.logLines()) std::cout << "log " << line << std::endl;
    if (announcer.joinable()) announcer.join();
    return 0;
}

} // namespace
} // namespace talkwren::testing

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: session_durability_host SETTINGS-FILE RECORDINGS-DIRECTORY STEP\n";
        return 2;
    }
    return talkwren::testing::run(argv[1], argv[2], argv[3]);
}
