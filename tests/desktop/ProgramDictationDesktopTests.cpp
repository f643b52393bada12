// Dictation into the programs people use, each started as a desktop starts it (no accessibility
// variables, no extra flags): capture, guarded paste, the session's read-back after its delay, and
// the user's clipboard back afterwards. Whatever makes a program's fields reachable is Talkwren's
// own doing, or the user's remedy named in the refusal.
#include "DesktopTesting.h"

#include "platform/AccessibilityNames.h"
#include "platform/PlatformServices.h"
#include "services/Destination.h"
#include "services/Failure.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace talkwren::desktop {
namespace {

// Emoji with a skin tone, a decomposed accent and a combining tilde: every visible character counts.
constexpr std::string_view draft = "Gr\u00fc\u00dfe \U0001F44B\U0001F3FD cafe\u0301 man\u0303ana";
// The session reads the field back this long after posting the paste, then waits for a late arrival.
constexpr double readBackDelay = 0.25;
constexpr std::string_view refusedSuffix = "; draft will be saved";
// What every program's field holds before the dictation.
constexpr std::string_view loadedText = "Dear team, ";

std::string page(std::string_view name) {
    const auto path =
        scratchFile(std::string(name) + ".html", "<!doctype html><meta charset=utf-8><title>Talkwren page</title>"
                                                 "<textarea autofocus>" +
                                                     std::string(loadedText) + "</textarea>");
    return "file://" + path;
}

std::unique_ptr<Program> chromium(QStringList flags = {}) {
    // As root Chromium runs only without its sandbox.
    flags.prepend(QStringLiteral("--no-sandbox"));
    flags << QString::fromStdString(page("chromium"));
    return std::make_unique<Program>(QStringLiteral("chromium"), flags);
}

std::unique_ptr<Program> firefox() {
    // A profile of its own whose first run opens no notice pages from the network, which would take
    // the focus from the page and leave the loopback.
    const auto prefs = scratchFile("firefox-user.js",
                                   "user_pref(\"datareporting.policy.firstRunURL\", \"\");\n"
                                   "user_pref(\"datareporting.policy.dataSubmissionPolicyBypassNotification\", true);\n"
                                   "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n"
                                   "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                                   "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n");
    const QString profile = scratchDirectory().filePath(QStringLiteral("firefox-profile"));
    QDir().mkpath(profile);
    QFile::copy(QString::fromStdString(prefs), profile + QStringLiteral("/user.js"));
    return std::make_unique<Program>(
        QStringLiteral("firefox-esr"),
        QStringList{QStringLiteral("--profile"), profile, QString::fromStdString(page("firefox"))});
}

std::unique_ptr<Program> editorOf(const char* command, std::string_view name, QStringList flags = {}) {
    flags << QString::fromStdString(scratchFile(std::string(name) + ".txt", loadedText));
    return std::make_unique<Program>(QString::fromUtf8(command), flags);
}

std::unique_ptr<Program> writer() {
    // Its profile lives in the test's own settings directory, new for every run as on a first start,
    // so no document of an earlier run is offered for recovery. The tip a first start shows is off, as
    // once its user ticked it away, so that it cannot take the focus in the middle of a dictation.
    const QString profile = scratchDirectory().filePath(QStringLiteral("config/libreoffice/4/user"));
    QDir().mkpath(profile);
    QFile settings(profile + QStringLiteral("/registrymodifications.xcu"));
    if (settings.open(QIODevice::WriteOnly)) {
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">\n"
                       "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"ShowTipOfTheDay\" "
                       "oor:op=\"fuse\"><value>false</value></prop></item>\n"
                       "</oor:items>\n");
    }
    return editorOf("libreoffice", "writer", {QStringLiteral("--writer")});
}

// While it lives, the accessibility bus's address is gone from the root window, where the bus
// launcher publishes it as the bus starts: a program started meanwhile is one that started before the
// desktop's accessibility bus ran. Such a program gets no session bus either: Qt 5 also asks the
// session bus for the address, and on a busy machine that attempt can win the race that otherwise
// leaves it off the bus.
class BusAddressHidden {
public:
    BusAddressHidden() : display_(XOpenDisplay(nullptr)), sessionBus_(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        if (!display_) return;
        atom_ = XInternAtom(display_, "AT_SPI_BUS", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), atom_, 0, 4096, False, XA_STRING, &type, &format,
                               &count, &remaining, &data) == Success &&
            data) {
            address_.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        XDeleteProperty(display_, DefaultRootWindow(display_), atom_);
        XSync(display_, False);
    }
    ~BusAddressHidden() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", sessionBus_);
        if (!display_) return;
        XChangeProperty(display_, DefaultRootWindow(display_), atom_, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(address_.data()), int(address_.size()));
        XSync(display_, False);
        XCloseDisplay(display_);
    }
    BusAddressHidden(const BusAddressHidden&) = delete;
    BusAddressHidden& operator=(const BusAddressHidden&) = delete;

    bool hid() const { return !address_.empty(); }

private:
    Display* display_;
    QByteArray sessionBus_;
    Atom atom_ = None;
    std::string address_;
};

struct ProgramCase {
    const char* name;
    std::function<std::unique_ptr<Program>()> launch;
    // The freedesktop app id of its windows.
    std::string appID;
};

std::ostream& operator<<(std::ostream& stream, const ProgramCase& programCase) { return stream << programCase.name; }

class ProgramDictation : public testing::Test {
protected:
    PlatformServices services = makePlatformServices();
    SyntheticUser user;

    Accessibility& accessibility() { return *services.accessibility; }

    // Once the program's window is in front and its own accessibility answers for it.
    bool inFront(std::string_view appID, std::chrono::milliseconds timeout = 60s) {
        return waitUntil(
            [&] {
                const auto front = services.workspace->frontmostApplication();
                return front && front->bundleIdentifier == appID &&
                       accessibility().elementAttribute(accessibility().applicationElement(front->pid),
                                                        AXAttribute::focusedWindow);
            },
            timeout);
    }

    // Once the frontmost program's focus is an editable text element holding the loaded text.
    bool fieldFocused() {
        return waitUntil(
            [&] {
                const auto field = accessibility().elementAttribute(accessibility().systemWideElement(),
                                                                    AXAttribute::focusedUIElement);
                return field && accessibility().booleanAttribute(*field, AXAttribute::editable) == true &&
                       accessibility().textAttribute(*field, AXAttribute::value) == loadedText;
            },
            30s);
    }

    void letTimePass(double seconds) {
        bool passed = false;
        services.mainThread->runAfter(seconds, [&] { passed = true; });
        ASSERT_TRUE(waitUntil([&] { return passed; }));
    }

    // The refusal of a capture here, or "" when it captured.
    std::string refusal() {
        try {
            Destination::capture(services);
            return "";
        } catch (const DescribedError& error) {
            return error.errorDescription();
        }
    }

    // Captures the focused field, pastes the draft, and reads it back once as the session does.
    void dictateAndVerify() {
        ASSERT_TRUE(services.pasteboard->setString("the user's own clipboard"));
        const auto captured = Destination::capture(services);
        auto* destination = dynamic_cast<Destination*>(captured.get());
        ASSERT_TRUE(destination);
        ASSERT_TRUE(destination->matches());

        std::optional<PasteResult> result;
        destination->paste(draft, [&](const PasteResult& ended) { result = ended; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(result->posted) << result->refusal;
        letTimePass(readBackDelay);
        std::optional<bool> verified;
        destination->verifyOnArrival(std::string(draft), [&](bool arrived) { verified = arrived; });
        ASSERT_TRUE(waitUntil([&] { return verified.has_value(); }));
        EXPECT_TRUE(*verified) << "the field holds: "
                               << accessibility().textAttribute(destination->field(), AXAttribute::value).value_or("?");
        letTimePass(1.2);
        EXPECT_EQ(clipboardText(*services.pasteboard), "the user's own clipboard");
    }
};

class DictationIntoPrograms : public ProgramDictation, public testing::WithParamInterface<ProgramCase> {};

TEST_P(DictationIntoPrograms, InsertsAndVerifiesTheExactDraft) {
    const ProgramCase& program = GetParam();
    const auto running = program.launch();
    ASSERT_TRUE(inFront(program.appID))
        << program.name << " did not come to the front; in front: "
        << services.workspace->frontmostApplication().value_or(RunningApplication{}).bundleIdentifier.value_or("none");
    ASSERT_TRUE(fieldFocused()) << "no editable field with the loaded text has the focus";
    dictateAndVerify();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DictationIntoPrograms,
    testing::Values(ProgramCase{"Firefox", firefox, "firefox-esr"},
                    ProgramCase{"gedit", [] { return editorOf("gedit", "gedit"); }, "org.gnome.gedit"},
                    ProgramCase{"Mousepad", [] { return mousepad(loadedText, 11); }, "org.xfce.mousepad"},
                    ProgramCase{"FeatherPad", [] { return editorOf("featherpad", "featherpad"); }, "featherpad"},
                    ProgramCase{"Writer", writer, "org.libreoffice"},
                    ProgramCase{"TestEditor",
                                [] {
                                    return testEditor(
                                        "area", QString::fromUtf8(loadedText.data(), qsizetype(loadedText.size())), 11,
                                        0);
                                },
                                "talkwren_test_editor"}),
    [](const testing::TestParamInfo<ProgramCase>& parameter) { return std::string(parameter.param.name); });

TEST_F(ProgramDictation, ChromiumRefusesWithTheRemedyThenVerifiesOnceTheUserAppliedIt) {
    {
        const auto plain = chromium();
        ASSERT_TRUE(inFront("chromium"));
        EXPECT_EQ(refusal(), "Chromium-based apps share their pages only with accessibility on: start the app with "
                             "--force-renderer-accessibility, or turn on accessibility at chrome://accessibility" +
                                 std::string(refusedSuffix));
    }
    const auto remedied = chromium({QStringLiteral("--force-renderer-accessibility")});
    ASSERT_TRUE(inFront("chromium"));
    ASSERT_TRUE(fieldFocused());
    dictateAndVerify();
}

TEST_F(ProgramDictation, RefusesAQt5ProgramStartedBeforeTheBusWithTheRemedyThenVerifiesOnceRestarted) {
    {
        std::unique_ptr<Program> early;
        {
            const BusAddressHidden hidden;
            ASSERT_TRUE(hidden.hid()) << "the bus launcher published no address on the root window";
            early = editorOf("featherpad", "featherpad-early");
            ASSERT_TRUE(waitUntil(
                [&] {
                    const auto front = services.workspace->frontmostApplication();
                    return front && front->pid == early->pid();
                },
                30s));
        }
        EXPECT_EQ(refusal(),
                  "The app started before accessibility was turned on: restart it" + std::string(refusedSuffix));
    }
    const auto restarted = editorOf("featherpad", "featherpad");
    ASSERT_TRUE(inFront("featherpad"));
    ASSERT_TRUE(fieldFocused());
    dictateAndVerify();
}

TEST_F(ProgramDictation, RefusesXtermAsATerminal) {
    const auto terminal = std::make_unique<Program>(QStringLiteral("xterm"), QStringList{});
    ASSERT_TRUE(waitUntil([&] {
        const auto front = services.workspace->frontmostApplication();
        return front && front->pid == terminal->pid();
    }));
    EXPECT_EQ(refusal(), "Terminal destinations require manual copying; draft will be saved");
}

} // namespace
} // namespace talkwren::desktop
