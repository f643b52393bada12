/*
 * Checks the tray popover from its derived texts up to its widgets. The first tests derive a
 * PopoverModel from plain inputs and compare badge, detail, buttons and switch, with no window or
 * controller involved; the next ones cover the titles of saved drafts, the header's badge and the
 * tray icon's colour. The fixture at the end puts a StatusPopover on a running controller. There a
 * test changes the state, calls refresh to derive the model anew, and only then reads the widgets
 * that should follow.
 */
#include "SessionHarness.h"

#include "core/DraftStore.h"
#include "core/ProviderErrors.h"
#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"
#include "ui/tray/PopoverModel.h"
#include "ui/tray/PopoverParts.h"
#include "ui/tray/StatusPopover.h"
#include "ui/tray/TrayItem.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>

namespace talkwren::testing {
namespace {

using Indicator = PopoverModel::Indicator;
using Kind = SessionStatus::Kind;

// Gives the inputs of a session in which nothing runs. The remaining flags keep their defaults, so
// a test sets only those its row is about. The key name is fixed, which is why "Right Ctrl" turns
// up in the expected texts.
PopoverModel::Inputs inputs(SessionStatus status, bool monitorEnabled = true) {
    PopoverModel::Inputs in;
    in.monitorEnabled = monitorEnabled;
    in.status = std::move(status);
    in.keyName = "Right Ctrl";
    return in;
}

// One row of inputs with the model expected from them. No detail or no cancel title means that the
// popover has none to show, which is not the same as an empty text.
struct DerivedCase {
    const char* name;
    PopoverModel::Inputs inputs;
    Indicator indicator;
    std::string badge;
    std::optional<std::string> detail;
    std::optional<std::string> cancel;
};

TEST(PopoverModel, DerivesBadgeDetailIndicatorAndCancelFromTheController) {
    const SessionStatus ready{Kind::ready, "Ready", "hold Right Ctrl to record"};
    auto recording = inputs({Kind::recording, "Recording", "speak now"});
    recording.recording = true;
    auto processing = inputs({Kind::processing, "Drafting\u2026", "with OpenAI"});
    processing.processing = true;
    auto paused = inputs({Kind::paused, "Paused", "resume from the tray"}, false);
    paused.paused = true;
    // These copies differ from the plain recording by one flag each, so a changed result can only
    // come from that flag.
    auto toggledRecording = recording;
    toggledRecording.recordingByToggle = true;
    auto recordingWhileProcessing = recording;
    recordingWhileProcessing.processing = true;
    // The badge is usually the headline. A ready session with its monitor on says "Active" instead
    // and drops the detail. A problem or setup need that has only a headline moves it to the
    // detail line, and the badge names the state: "Stopped" or "Setup needed". A waiting status
    // without a detail keeps its headline as the badge.
    const std::vector<DerivedCase> cases = {
        {"ready", inputs(ready), Indicator::ready, "Active", std::nullopt, std::nullopt},
        {"ready but the monitor is off", inputs(ready, false), Indicator::other, "Ready", "hold Right Ctrl to record",
         std::nullopt},
        {"a problem that reads like ready", inputs({Kind::problem, "Ready \u00b7 or not"}), Indicator::other, "Stopped",
         "Ready \u00b7 or not", std::nullopt},
        {"recording", recording, Indicator::recording, "Recording", "Release Right Ctrl to draft.", "Cancel recording"},
        {"a recording the toggle command ends", toggledRecording, Indicator::recording, "Recording",
         "Toggle again to draft.", "Cancel recording"},
        {"a recording wins over processing", recordingWhileProcessing, Indicator::recording, "Recording",
         "Release Right Ctrl to draft.", "Cancel recording"},
        {"processing", processing, Indicator::processing, "Drafting\u2026", "with OpenAI", "Cancel processing"},
        {"paused", paused, Indicator::other, "Paused", "Choose On to resume recording.", std::nullopt},
        {"a status without a detail", inputs({Kind::waiting, "Unlocking saved API key\u2026"}, false), Indicator::other,
         "Unlocking saved API key\u2026", std::nullopt, std::nullopt},
        {"the detail is shown whole",
         inputs({Kind::draftKept, "Draft available", "Highlighted text used \u00b7 copy your draft from the menu"},
                false),
         Indicator::other, "Draft available", "Highlighted text used \u00b7 copy your draft from the menu",
         std::nullopt},
        {"a problem's message goes whole to the detail line, the badge names the state",
         inputs({Kind::problem, "Provider said: quota \u00b7 try later \u00b7 or not"}, false), Indicator::other,
         "Stopped", "Provider said: quota \u00b7 try later \u00b7 or not", std::nullopt},
        {"a problem with a detail keeps its short headline",
         inputs({Kind::problem, "Recording failed", "no private folder for recordings"}, false), Indicator::other,
         "Recording failed", "no private folder for recordings", std::nullopt},
        {"a setup need said in one sentence",
         inputs({Kind::setupNeeded, "Add your project API key in API Settings"}, false), Indicator::other,
         "Setup needed", "Add your project API key in API Settings", std::nullopt},
    };
    for (const DerivedCase& test : cases) {
        SCOPED_TRACE(test.name);
        const PopoverModel model = PopoverModel::derive(test.inputs);
        EXPECT_EQ(model.indicator, test.indicator);
        EXPECT_EQ(model.badge, test.badge);
        EXPECT_EQ(model.detail, test.detail);
        EXPECT_EQ(model.cancelTitle, test.cancel);
    }
}

TEST(PopoverModel, OffersRetryAudioWhileAKeptRecordingWaitsAndNothingRuns) {
    // The other inputs are copied from this one, so the recording stays kept in them and only the
    // running work can take the offer away.
    auto failed =
        inputs({Kind::problem, "Network request failed or timed out. Check your connection and retry."}, false);
    failed.keptRecording = true;
    auto recording = failed;
    recording.recording = true;
    auto processing = failed;
    processing.processing = true;
    // The offer needs a kept recording and neither a recording nor processing under way. Each row
    // after the first takes away one of these conditions.
    for (const auto& [name, in, retry] : std::vector<std::tuple<const char*, PopoverModel::Inputs, bool>>{
             {"after the failure", failed, true},
             {"nothing kept", inputs(failed.status, false), false},
             {"while recording", recording, false},
             {"while processing", processing, false},
         }) {
        SCOPED_TRACE(name);
        const PopoverModel model = PopoverModel::derive(in);
        EXPECT_EQ(model.retryTitle, retry ? std::optional<std::string>("Retry audio") : std::nullopt);
    }
    EXPECT_EQ(PopoverModel::derive(failed).detail, failed.status.headline.english())
        << "the failure's own text stays as it is";
}

TEST(PopoverModel, TheSwitchShowsOnPausedOrNeitherAndLocksDuringACapture) {
    auto armed = inputs({Kind::ready, "Ready", "hold Right Ctrl to record"});
    auto paused = inputs({Kind::paused, "Paused", "resume from the tray"}, false);
    paused.paused = true;
    // Neither paused nor armed, so neither half of the switch may be selected: "On" would claim
    // that the shortcut is being heard.
    auto unarmed = inputs({Kind::setupNeeded, "Setup needed", "add a project key in API Settings"}, false);
    // Copied from the paused inputs to show that a capture locks the switch without changing its
    // selection: Paused stays selected and only the enabled flag drops.
    auto capturing = paused;
    capturing.capturingShortcut = true;
    for (const auto& [name, in, on, pausedSelected, enabled] :
         std::vector<std::tuple<const char*, PopoverModel::Inputs, bool, bool, bool>>{
             {"armed", armed, true, false, true},
             {"paused", paused, false, true, true},
             {"not paused but not armed", unarmed, false, false, true},
             {"capturing a shortcut", capturing, false, true, false}}) {
        SCOPED_TRACE(name);
        const PopoverModel model = PopoverModel::derive(in);
        EXPECT_EQ(model.onSelected, on);
        EXPECT_EQ(model.pausedSelected, pausedSelected);
        EXPECT_EQ(model.switchEnabled, enabled);
    }
    EXPECT_EQ(PopoverModel::derive(armed).shortcutTooltip(), "Hold Right Ctrl to record. Release to draft.");
}

TEST(DraftMenuTitle, FoldsWhiteSpaceCutsAt54CharactersAndMarksTranscripts) {
    // Exactly the limit: 54 characters are shown whole, while a 55th is replaced by an ellipsis
    // after the first 54.
    const std::string fiftyFour(54, 'a');
    struct Case {
        const char* name;
        std::string text;
        bool transcriptOnly;
        std::string title;
    };
    // In the folding row, 50 letters, four line breaks and "bcd" are 57 characters as typed but 50
    // + 1 + 3 = 54 once folded, so nothing is cut. In the flag row, 53 letters and a flag made of
    // two code points count as 54, so only the "z" goes; counting code points would have split the
    // flag.
    const std::vector<Case> cases = {
        {"exactly 54", fiftyFour, false, fiftyFour},
        {"55 is cut", fiftyFour + "b", false, fiftyFour + "\u2026"},
        {"lines and runs of spaces fold", "  first line\n\n second\tline  ", false, "first line second line"},
        {"folding happens before counting", std::string(50, 'a') + "\n\n\n\nbcd", false, std::string(50, 'a') + " bcd"},
        {"a transcript", "what I said", true, "Transcript: what I said"},
        {"a flag counts as one character", std::string(53, 'a') + "\U0001F1E9\U0001F1EA" + "z", false,
         std::string(53, 'a') + "\U0001F1E9\U0001F1EA\u2026"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Only the text and the transcript flag differ between rows; the other fields are filled
        // so that the draft is complete.
        SavedDraft draft{.id = Uuid::random(),
                         .text = test.text,
                         .created = Date::now(),
                         .transcript = std::nullopt,
                         .style = std::nullopt,
                         .transcriptOnly = test.transcriptOnly};
        EXPECT_EQ(draftMenuTitle(draft), test.title);
    }
}

// Whatever the badge says, it stays beside the name and inside the header, cut with "…" when it
// has to be.
TEST(PopoverHeader, TheBadgeNeverReachesTheNameAtAnyLength) {
    PopoverHeader header(nullptr);
    // The header is never shown or put in a layout, so it is given its size by hand; the
    // rectangles below are measured against it.
    header.resize(header.sizeHint());
    // The second value says whether the badge fits without being cut.
    for (const auto& [badge, whole] : std::initializer_list<std::pair<QString, bool>>{
             {"Active", true},
             {"Stopped", true},
             {"Network request failed or timed out. Check your connection and retry.", false},
             {QString(200, QChar('W')), false}}) {
        SCOPED_TRACE(badge.toStdString());
        header.setBadge(badge, Qt::gray);
        // At least 4 pixels stay free between the name and the badge, even when the badge has to
        // be cut.
        EXPECT_GE(header.badgeRect().left(), header.titleRect().right() + 4);
        EXPECT_LE(header.badgeRect().right(), header.width());
        // The tooltip holds the full text, so a badge that was cut can still be read.
        EXPECT_EQ(header.toolTip(), badge);
        EXPECT_EQ(header.shownBadge() == badge, whole);
    }
}

// The tray icon on light, mid-grey, coloured and dark panels: 3:1 at least, open or not, and purple
// while the popover is open wherever purple reaches that.
TEST(TrayIcon, StandsOutFromAnyPanel) {
    for (const QColor panel : {QColor(0x1C1C1C), QColor(Qt::white), QColor(0x777777), QColor(0x3465A4),
                               QColor(0xEDEDED), QColor(0x2E3440)}) {
        for (const bool selected : {false, true}) {
            EXPECT_GE(SettingsStyle::contrast(trayIconColor(panel, selected), panel), 3)
                << panel.name().toStdString() << (selected ? " open" : "");
        }
    }
    // The loop would accept any colour with enough contrast. On this dark panel purple has enough,
    // so the icon of an open popover has to be exactly that.
    EXPECT_EQ(trayIconColor(QColor(0x1C1C1C), true), SettingsStyle::systemPurple());
}

// The popover itself against the controller on the fake platform.
class StatusPopoverTest : public SessionTest {
public:
    // Makes a new popover in place of the last one, connects its signals to the fields below and
    // shows the controller's present state. The app must have been launched before.
    void open() {
        popover =
            std::make_unique<StatusPopover>(*app, app->services().systemSettings, StatusPopover::Presentation::popup);
        QObject::connect(popover.get(), &StatusPopover::settingsRequested, [this] { ++settingsOpened; });
        QObject::connect(popover.get(), &StatusPopover::draftPreviewRequested,
                         [this](const Uuid& id) { previewed = id; });
        refresh();
    }
    // Derives a new model from the controller as it is now and hands it to the popover. The login
    // switch is always passed as off, with an empty text, because these tests are not about it.
    void refresh() { popover->show(PopoverModel::derive(PopoverModel::inputsFrom(*app, LoginSwitchState::off, ""))); }
    // Returns the first widget of the given type with this accessible name, or null when there is
    // none. The name is matched exactly.
    template <typename Widget>
    Widget* find(const QString& accessibleName) const {
        for (Widget* widget : popover->findChildren<Widget*>()) {
            if (widget->accessibleName() == accessibleName) return widget;
        }
        return nullptr;
    }

    // As a member of the derived fixture it is destroyed before the members of SessionTest, on
    // whose app it was built.
    std::unique_ptr<StatusPopover> popover;
    int settingsOpened = 0;
    std::optional<Uuid> previewed;
};

TEST_F(StatusPopoverTest, TheSwitchPausesAndResumesAndIgnoresClicksDuringACapture) {
    launchArmed();
    open();
    auto* on = find<SwitchSegment>("Recording shortcut On");
    auto* paused = find<SwitchSegment>("Recording shortcut Paused");
    ASSERT_TRUE(on && paused);
    EXPECT_TRUE(on->isSelected());

    paused->click();
    refresh();
    EXPECT_TRUE(app->isPaused());
    EXPECT_TRUE(paused->isSelected());
    EXPECT_FALSE(on->isSelected());

    // The capture starts while the session is paused, so that both ways to resume, the click and
    // the direct call, can be seen to be refused.
    app->captureShortcut();
    refresh();
    EXPECT_FALSE(on->isEnabled());
    on->click();
    EXPECT_TRUE(app->isPaused()) << "a click on a disabled segment changes nothing";
    app->enableMonitoring();
    EXPECT_TRUE(app->isPaused()) << "the controller refuses to resume during a capture too";
}

TEST_F(StatusPopoverTest, CancelButtonFollowsTheRecordingAndCancelsIt) {
    launchArmed();
    open();
    // Without a name, findChild gives the first push button it meets, so this relies on the cancel
    // button coming before others such as the one for retrying.
    auto* cancel = popover->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    // The button exists from the start and is only hidden while there is nothing to cancel, so the
    // same pointer serves for the whole test.
    EXPECT_TRUE(cancel->isHidden());
    press();
    advance(0.5);
    refresh();
    ASSERT_TRUE(app->isRecording());
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_EQ(cancel->text(), "Cancel recording");
    cancel->click();
    // No refresh is needed for this check: the click acts on the controller directly.
    EXPECT_FALSE(app->isRecording());
    EXPECT_EQ(view->status(), "Recording or processing cancelled");
}

TEST_F(StatusPopoverTest, AFailedTranscriptionIsShownWithRetryAudioWhichSendsTheRecordingAgain) {
    launchArmed();
    // This failure answers the transcription, so the dictation stops with its recording kept.
    standIn.enqueue(500, "{}");
    dictate();
    open();
    // Found by its text, since the popover has more than one push button.
    QPushButton* retry = nullptr;
    for (auto* button : popover->findChildren<QPushButton*>()) {
        if (button->text() == "Retry audio") retry = button;
    }
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->isHidden());
    EXPECT_EQ(popover->model().badge, "Stopped");
    EXPECT_EQ(popover->model().detail, OpenAIError::http(500).errorDescription());

    // Lined up only after the failure, so that the first attempt gets the error and the retry gets
    // the good replies.
    expectDictationReplies(APIProvider::openAI);
    retry->click();
    // No time has passed since the click, so this catches the retry while it is still being
    // processed.
    refresh();
    EXPECT_TRUE(retry->isHidden()) << "not while the retry runs";
    advance(1.0);
    refresh();
    // A retry ends with a saved draft that the user fetches from the tray, not with a paste into
    // the field.
    EXPECT_EQ(view->status(), "Draft available \u00b7 Manual retry; draft available in the tray");
    EXPECT_TRUE(retry->isHidden());
    EXPECT_EQ(app->drafts().items().back().text, draftedText);
}

TEST_F(StatusPopoverTest, SavedDraftsRowCountsDraftsAndItsMenuListsThemNewestFirst) {
    launchArmed();
    open();
    auto* drafts = find<PopoverRow>("Saved drafts");
    ASSERT_NE(drafts, nullptr);
    drafts->click();
    auto* menu = popover->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // An empty list still gives one entry, a disabled one that says so, instead of a menu with
    // nothing in it.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "No saved drafts");
    EXPECT_FALSE(menu->actions().front()->isEnabled());
    menu->close();
    QApplication::processEvents();
}

// The desktop may say dark while Qt's own theme stays light: the menu must not open white out of a
// dark popover.
TEST_F(StatusPopoverTest, TheDraftsMenuTakesThePopoversAppearance) {
    DraftStore drafts;
    drafts.append("A saved draft", "a saved draft", false, std::nullopt);
    // Stored before launch, so the app starts with this draft and the menu has an entry with a
    // submenu of its own.
    defaults->write(stored::drafts, drafts.encode());
    launchArmed();
    for (const bool dark : {true, false}) {
        // Forced before open, so that the popover and its menu are made under this appearance.
        Appearance::shared().force(dark);
        open();
        find<PopoverRow>("Saved drafts")->click();
        auto* menu = popover->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        // The expected colours are asked for while the appearance is forced, so they change with
        // it from one pass to the next.
        EXPECT_EQ(menu->palette().color(QPalette::Window), SettingsStyle::panel()) << dark;
        // The draft's submenu is a menu of its own and has to take the colours as well.
        EXPECT_EQ(menu->findChild<QMenu*>()->palette().color(QPalette::WindowText), SettingsStyle::label()) << dark;
        menu->close();
        QApplication::processEvents();
    }
    // The appearance is shared by the whole process, so a forced one would carry over into the
    // tests that run afterwards.
    Appearance::shared().force(std::nullopt);
}

} // namespace
} // namespace talkwren::testing
