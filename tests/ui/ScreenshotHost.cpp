// Runs Talkwren's own program code on the virtual desktop with the providers on a loopback
// stand-in, drives it through the states a person sees, and writes a screenshot of each:
//
//   talkwren_screenshot_host OUTPUT_DIRECTORY          every state with a tray
//   talkwren_screenshot_host OUTPUT_DIRECTORY tray     the tray's states only (for another panel)
//   talkwren_screenshot_host OUTPUT_DIRECTORY no-tray  the window that stands in for a missing tray
//
// For review by people, not for comparison by tests. scripts/screenshots runs it. It speaks the
// user's language as the program does: LANGUAGE=qps shows the pseudo-translation.
#include "ProviderStandIn.h"

#include "app/Program.h"
#include "app/Translation.h"
#include "platform/linux/LibsecretStore.h"
#include "platform/linux/SettingsDefaults.h"
#include "services/APIKeyStore.h"
#include "session/DiagnosticApp.h"
#include "ui/DesktopSessionView.h"
#include "ui/hud/CameraIndicator.h"
#include "ui/settings/APISettings.h"
#include "ui/settings/DictionarySettings.h"
#include "ui/settings/ProviderKeyEditor.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/TermEditor.h"
#include "ui/setup/SetupGuide.h"
#include "ui/style/Appearance.h"
#include "ui/tray/StatusPopover.h"
#include "ui/tray/TrayItem.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <iostream>

#include <X11/Xlib.h>

namespace talkwren {
namespace {

using Step = std::function<void()>;

// Steps run one after another, each on its own turn of the event loop after a pause long enough
// for windows to map and animations to settle.
class Script {
public:
    explicit Script(QString output) : output_(std::move(output)) {}

    void then(int pauseMilliseconds, Step step) { steps_.push_back({pauseMilliseconds, std::move(step)}); }
    void shot(const QString& name) {
        then(400, [this, name] {
            const QString path = QDir(output_).filePath(name + ".png");
            QGuiApplication::primaryScreen()->grabWindow(0).save(path);
            std::cout << path.toStdString() << "\n";
        });
    }
    void run() {
        if (steps_.empty()) {
            QApplication::quit();
            return;
        }
        auto [pause, step] = std::move(steps_.front());
        steps_.pop_front();
        QTimer::singleShot(pause, [this, step = std::move(step)] {
            step();
            run();
        });
    }

private:
    QString output_;
    std::deque<std::pair<int, Step>> steps_;
};

// A plain wallpaper, so that the recording indicator's black shape shows as on a real desktop.
void paintRootWindow(unsigned long rgb) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    XSetWindowBackground(display, DefaultRootWindow(display), rgb);
    XClearWindow(display, DefaultRootWindow(display));
    XCloseDisplay(display);
}

// Three saved drafts, a transcript kept on its own among them, for the drafts menu.
void storeSettings() {
    SettingsDefaults defaults;
    defaults.write(stored::standaloneSetupComplete, true);
    DraftStore drafts;
    drafts.append("Summarise the quarterly figures in three bullet points for the board.", "summarise the figures",
                  false, std::nullopt);
    drafts.append("please draft a reply to Ana about moving the design review to Thursday afternoon", std::nullopt,
                  true, std::nullopt);
    drafts.append("Write a short, friendly note thanking the team for the release.", "thank the team", false,
                  std::nullopt);
    defaults.write(stored::drafts, drafts.encode());
    APIKeyStore(std::make_shared<LibsecretStore>(), APIProvider::openAI).save("sk-screenshot-host");
}

// The stand-in's replies for one dictation: its transcript, then its draft.
void enqueueDraft(testing::ProviderStandIn& standIn, const std::string& transcript, const std::string& draft) {
    standIn.enqueue(200, R"({"text":")" + transcript + R"("})");
    standIn.enqueue(200, R"({"status":"completed","output":[{"type":"message","role":"assistant",)"
                         R"("status":"completed","content":[{"type":"output_text","text":")" +
                             draft + R"("}]}]})");
}

// A dictation spoken aloud and finished, whose draft finds no field to go into (nothing on the
// virtual desktop has the focus) or whose request fails, then the pill saying so, light and dark.
void outcomes(Script& script, Program& program, testing::ProviderStandIn& standIn) {
    DiagnosticApp& app = program.controller();
    const std::pair<QString, Step> endings[] = {
        {"outcome-pill", [&standIn] { enqueueDraft(standIn, "thank the team", "Thank you all for the release."); }},
        {"outcome-pill-failure", [&standIn] { standIn.enqueue(401, R"({"error":{"message":"Invalid API key"}})"); }},
    };
    for (const auto& [name, replies] : endings) {
        script.then(0, [&app, replies] {
            Appearance::shared().force(false);
            replies();
            app.startRecording(false);
            QProcess::startDetached("espeak-ng", {"-s", "120", "Thank the team."});
        });
        script.then(1500, [&app] { app.finishRecording(); });
        script.then(1000, [] {});
        script.shot(name);
        script.then(0, [] { Appearance::shared().force(true); });
        script.shot(name + "-dark");
        // The outcome's few seconds pass before the next dictation.
        script.then(4000, [] {});
    }
}

void withTray(Script& script, Program& program, testing::ProviderStandIn& standIn) {
    DesktopSessionView& view = program.view();
    DiagnosticApp& app = program.controller();
    script.shot("idle");
    script.then(0, [&] { view.tray()->togglePopover(); });
    script.shot("popover-light");
    script.then(0, [] { Appearance::shared().force(true); });
    script.shot("popover-dark");
    script.then(0, [&] { view.popover()->showDraftMenu(); });
    script.shot("drafts-menu-dark");
    script.then(0, [&] {
        view.popover()->close();
        Appearance::shared().force(false);
        standIn.reply(testing::CannedReply{.status = 200, .body = {}, .headers = {}, .stall = true});
        app.startRecording(false);
        QProcess::startDetached("espeak-ng", {"-s", "120", "Talkwren listens while you hold the shortcut and speak."});
    });
    script.shot("indicator-recording");
    script.then(0, [&] { view.tray()->togglePopover(); });
    script.shot("popover-recording");
    script.then(0, [&] {
        view.popover()->close();
        app.finishRecording();
    });
    script.shot("processing-pill");
    script.then(0, [] { Appearance::shared().force(true); });
    script.shot("processing-pill-dark");
    script.then(0, [&] { app.cancel("Recording or processing cancelled"); });
}

// Every step of the setup guide, then a practice draft in it.
void setupGuide(Script& script, Program& program, testing::ProviderStandIn& standIn) {
    DesktopSessionView& view = program.view();
    script.then(0, [&] {
        Appearance::shared().force(false);
        view.showSetupGuide();
        view.setupGuide()->moveTo(0);
    });
    for (const SetupStep step : allSetupSteps) {
        script.then(0, [&view, step] { view.setupGuide()->moveTo(static_cast<int>(step)); });
        script.shot(QStringLiteral("setup-") + QString::fromUtf8(setupStepName(step).data()));
    }
    script.then(0, [&] {
        enqueueDraft(standIn, "help me plan a weekend trip by train",
                     "Help me plan a weekend trip by train: the routes, the times and a budget for two.");
        view.setupGuide()->act();
        QProcess::startDetached("espeak-ng", {"-s", "120", "Help me plan a weekend trip by train."});
    });
    script.shot("setup-practice-recording");
    script.then(2500, [&] { view.setupGuide()->act(); });
    script.then(3000, [] {});
    script.shot("setup-practice-draft");
    script.then(0, [&] { view.setupGuide()->close(); });
}

// Every page of the settings window in both appearances, the saved drafts' comparison in both
// layouts, a key editor over a saved key with a key typed (masked), and the dictionary's editor.
void settingsWindow(Script& script, Program& program) {
    // Looked up when each step runs: the program builds its windows once its event loop runs.
    const auto window = [&program] { return program.view().settingsWindow(); };
    script.then(0, [window] {
        Appearance::shared().force(false);
        window()->resize(700, 600);
        window()->bringToFront();
    });
    const std::pair<SettingsPage, const char*> pages[] = {
        {SettingsPage::general, "general"},
        {SettingsPage::api, "api"},
        {SettingsPage::draftingStyle, "drafting-style"},
        {SettingsPage::savedDrafts, "saved-drafts"},
        {SettingsPage::dictionary, "dictionary"},
        {SettingsPage::about, "about"},
        {SettingsPage::diagnostics, "diagnostics"},
    };
    for (const bool dark : {false, true}) {
        const QString suffix = dark ? "-dark" : "-light";
        for (const auto& [page, name] : pages) {
            script.then(0, [window, page, dark] {
                Appearance::shared().force(dark);
                window()->selectPage(page);
            });
            script.shot("settings-" + QString(name) + suffix);
        }
    }
    script.then(0, [window] {
        Appearance::shared().force(false);
        window()->selectPage(SettingsPage::savedDrafts);
        window()->resize(1000, 640);
    });
    script.shot("settings-saved-drafts-side-by-side");
    script.then(0, [window] {
        window()->resize(700, 600);
        window()->selectPage(SettingsPage::api);
    });
    script.then(600, [window] {
        ProviderKeyEditor& editor = *window()->apiSettings().visibleEditor();
        editor.replaceButton()->click();
        editor.keyField()->setText("sk-typed-but-never-shown");
    });
    script.shot("settings-key-editor");
    script.then(0, [window] {
        window()->selectPage(SettingsPage::general);
        window()->openTermEditor("Kubernetes", "cooper netties");
    });
    script.shot("settings-term-editor");
    script.then(0, [window] {
        window()->dictionarySettings().openEditor()->reject();
        window()->close();
    });
}

} // namespace
} // namespace talkwren

int main(int argc, char* argv[]) {
    using namespace talkwren;
    if (argc < 2) {
        std::cerr << "usage: talkwren_screenshot_host OUTPUT_DIRECTORY [tray|no-tray]\n";
        return 2;
    }
    // The host's settings stay in a directory of its own, never the user's.
    QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", configuration.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    installTranslation(application);
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    paintRootWindow(0x9aa8cc);
    storeSettings();
    testing::ProviderStandIn standIn;
    Program program(ProviderSession{standIn.endpoints(), HttpTransport()});
    program.start();
    Script script(QString::fromLocal8Bit(argv[1]));
    if (mode == "no-tray") {
        script.shot("no-tray-window");
    } else if (mode == "tray") {
        withTray(script, program, standIn);
    } else {
        withTray(script, program, standIn);
        outcomes(script, program, standIn);
        setupGuide(script, program, standIn);
        settingsWindow(script, program);
    }
    script.then(1000, [] {});
    QTimer::singleShot(1500, [&script] { script.run(); });
    return QApplication::exec();
}
