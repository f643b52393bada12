/*
 * Drives the settings pages through their own widgets and checks what the user sees along with
 * what reaches the stored defaults. A test that needs earlier data writes it to the in-memory
 * defaults before launch(), because drafts are loaded there, and then works on window() and its
 * pages. Choices travel from a page's control to the defaults and are decoded again for
 * comparison, while drafts and log lines travel the other way, from the controller or the test
 * into the page. Colours are checked on grabbed images, and work that waits for the event loop is
 * let through with processEvents() before the result is read.
 */
#include "SettingsHarness.h"

#include "core/DraftingPreferences.h"
#include "core/PersonalDictionary.h"
#include "ui/settings/DiagnosticsPage.h"
#include "ui/settings/DictionarySettings.h"
#include "ui/settings/DraftHistory.h"
#include "ui/settings/DraftingStyleSettings.h"
#include "ui/settings/SavedDraftsPage.h"
#include "ui/settings/StylePicker.h"
#include "ui/settings/TermEditor.h"
#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"

#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include <chrono>

namespace talkwren::testing {
namespace {

using StylePageTest = SettingsTest;

// Lets the desktop decide the appearance again when a test that fixed it ends.
struct FixedAppearance {
    // A destructor does this because a failed ASSERT returns from the test body at once; the
    // shared appearance would otherwise stay fixed for the tests that follow.
    ~FixedAppearance() { Appearance::shared().force(std::nullopt); }
    void set(bool dark) const { Appearance::shared().force(dark); }
};

// QColor::name() gives "#rrggbb" without the alpha, so two colours that differ only in opacity
// compare equal here. As strings they are readable in a failure message.
std::string hex(const QColor& colour) { return colour.name().toStdString(); }

// Makes the window the active one, or none active, as a click elsewhere on the desktop does.
void activate(QWidget& window, bool active) {
    // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
    // with the wrong activation.
    QApplication::setActiveWindow(active ? &window : nullptr);
    ASSERT_EQ(window.isActiveWindow(), active);
}

// Decodes afresh from the defaults, so a test sees what was written and not what the page holds in
// memory. Something must have been stored already, since value() is taken without a check.
DraftingPreferences storedPreferences(const InMemoryDefaults& defaults) {
    return DraftingPreferences::decode(defaults.read(stored::draftingStyles).value());
}

// Searches all levels below the page and returns the first picker with exactly this accessible
// name, or null. Callers use the result unchecked, so a renamed picker ends the test in a crash
// and not in a failed expectation.
StylePicker* picker(QWidget& page, const QString& name) {
    for (auto* candidate : page.findChildren<StylePicker*>()) {
        if (candidate->accessibleName() == name) return candidate;
    }
    return nullptr;
}

TEST_F(StylePageTest, EveryChoiceIsStoredAtOnce) {
    launch();
    DraftingStyleSettings& page = window().draftingStyleSettings();
    // Launching and building the page must not write defaults of their own; the key first appears
    // with the user's first choice.
    EXPECT_FALSE(defaults->read(stored::draftingStyles));
    picker(page, "Default drafting style")->choose(DraftingStyle::formal);
    EXPECT_EQ(storedPreferences(*defaults).defaultStyle, DraftingStyle::formal);
    picker(page, "Email drafting style")->choose(DraftingStyle::casual);
    EXPECT_EQ(storedPreferences(*defaults).groups.at("Email"), DraftingStyle::casual);
    // Choosing no style for a group erases its key, unlike an app's rule further down, which stays
    // stored with an empty style.
    picker(page, "Email drafting style")->choose(std::nullopt);
    EXPECT_FALSE(storedPreferences(*defaults).groups.contains("Email"));
    // The blanks at both ends must survive, because the instructions are stored as typed.
    page.customInstructionsField()->setText(" Short ");
    EXPECT_EQ(storedPreferences(*defaults).customInstructions, " Short ");
    page.customInstructionsField()->clear();
    EXPECT_EQ(storedPreferences(*defaults).customInstructions, "");
}

TEST_F(StylePageTest, OverridesAreOnePerAppAndListedByName) {
    launch();
    DraftingStyleSettings& page = window().draftingStyleSettings();
    page.addApp("org.gnome.Notes", "Notes");
    page.addApp("Mail", "mail");
    page.addApp("dev.zed.Zed", "Zed");
    // Apps are keyed by their identifier in lower case, so this call meets the first one again:
    // four calls leave three entries, and the name stays "Notes" and does not become "Notes
    // again".
    page.addApp("ORG.GNOME.NOTES", "Notes again");
    const DraftingPreferences stored = storedPreferences(*defaults);
    ASSERT_EQ(stored.apps.size(), 3u);
    EXPECT_EQ(stored.apps.at("org.gnome.notes").name, "Notes");
    QStringList shown;
    for (auto* row : page.appRows()->findChildren<StylePicker*>()) shown << row->accessibleName();
    // The order ignores case. Sorted by character code, "mail" would come last, after "Notes" and
    // "Zed", because capitals precede small letters.
    EXPECT_EQ(shown, (QStringList{"mail drafting style", "Notes drafting style", "Zed drafting style"}));

    // "Use group style" keeps the row and stores the rule without a style.
    picker(page, "Notes drafting style")->choose(DraftingStyle::verbatim);
    picker(page, "Notes drafting style")->choose(std::nullopt);
    EXPECT_EQ(storedPreferences(*defaults).apps.at("org.gnome.notes").style, std::nullopt);
    // The app was added as "Mail" but is removed by its stored, lower-case key. The two other rows
    // must remain.
    page.removeApp("mail");
    EXPECT_FALSE(storedPreferences(*defaults).apps.contains("mail"));
    EXPECT_EQ(page.appRows()->findChildren<StylePicker*>().size(), 2);
}

class DictionaryPageTest : public SettingsTest {
public:
    DictionarySettings& page() const { return window().dictionarySettings(); }

    // Fills in the editor that is already open and accepts it, so addTerm() or editTerm() has to
    // come first. The editor is returned whether the entry was saved or refused, and the caller
    // tells the two apart by its visibility.
    TermEditor& save(const QString& spelling, const QString& heardAs) {
        TermEditor* editor = page().openEditor();
        editor->spellingField()->setText(spelling);
        editor->heardAsField()->setText(heardAs);
        editor->accept();
        // A refused entry comes back on the next turn of the event loop.
        QApplication::processEvents();
        return *editor;
    }

    // isVisibleTo() asks whether a label would show if the page did, so hidden labels are left out
    // even while another page of the window is in front.
    QStringList rows() const {
        QStringList texts;
        for (auto* label : page().findChildren<QLabel*>()) {
            if (label->isVisibleTo(&page())) texts << label->text();
        }
        return texts;
    }
};

TEST_F(DictionaryPageTest, RefusedEntriesKeepTheEditorOpenWithTheDictionarysOwnMessage) {
    launch();
    window().show();
    // The hint stands in the list while the dictionary is empty.
    EXPECT_TRUE(rows().contains("Add a name or project term you dictate often."));
    page().addTerm();
    // A spelling of blanks only counts as missing, yet the three blanks stay in the field so that
    // the user finds the entry as it was typed.
    TermEditor& empty = save("   ", "talk wren");
    EXPECT_TRUE(empty.isVisible());
    EXPECT_EQ(empty.errorLabel()->text().toStdString(), "Enter the spelling you want to use.");
    EXPECT_EQ(empty.spellingField()->text(), "   ");
    // No second addTerm() is needed: the refused editor is still open, and this fills in the same
    // one.
    TermEditor& saved = save("Talkwren", "talk wren");
    EXPECT_FALSE(saved.isVisible());
    EXPECT_EQ(PersonalDictionary(*defaults).terms(), (std::vector<DictionaryTerm>{{"Talkwren", "talk wren"}}));
    EXPECT_TRUE(rows().contains("Heard as \u201ctalk wren\u201d"));

    // The heard-as phrase repeats the first entry's, which is enough for a refusal although the
    // spelling is written differently.
    page().addTerm();
    TermEditor& duplicate = save("Talk Wren", "talk wren");
    EXPECT_TRUE(duplicate.isVisible());
    EXPECT_EQ(duplicate.errorLabel()->text().toStdString(),
              "Another entry already uses this spelling or transcript phrase.");
    // A refused entry leaves no trace once the editor is dismissed, so the count stays at one.
    duplicate.reject();
    QApplication::processEvents();
    EXPECT_EQ(PersonalDictionary(*defaults).terms().size(), 1u);

    // Saving an entry unchanged replaces it with itself.
    page().editTerm(0);
    // The check for duplicates has to pass over the entry being edited. Otherwise the unchanged
    // texts would collide with themselves and the editor would stay open.
    save("Talkwren", "talk wren");
    EXPECT_EQ(page().openEditor(), nullptr);
    page().removeTerm(0);
    EXPECT_TRUE(PersonalDictionary(*defaults).terms().empty());
}

TEST_F(DictionaryPageTest, AddTermFromADraftOpensTheEditorWithTheSelectedTexts) {
    launch();
    window().show();
    // The first text becomes the spelling and the second what was heard. The call also has to
    // switch to the dictionary page, since the window opened on another route.
    window().openTermEditor("Kubernetes", "cooper netties");
    EXPECT_EQ(window().currentPage(), SettingsPage::dictionary);
    ASSERT_NE(page().openEditor(), nullptr);
    EXPECT_EQ(page().openEditor()->windowTitle().toStdString(), "Add dictionary term");
    EXPECT_EQ(page().openEditor()->spelling().toStdString(), "Kubernetes");
    EXPECT_EQ(page().openEditor()->heardAs().toStdString(), "cooper netties");
}

// The editor is a sheet of the settings window: a fixed size without minimise or maximise buttons,
// on the window's background with its fields, as the appearance changes while it is open.
TEST_F(DictionaryPageTest, TheEditorIsAFixedSheetInTheSettingsWindowsColours) {
    FixedAppearance appearance;
    launch();
    window().show();
    page().addTerm();
    TermEditor& editor = *page().openEditor();
    ASSERT_TRUE(waitUntil([&] { return editor.isVisible(); }));
    EXPECT_FALSE(editor.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(editor.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(editor.minimumSize(), editor.maximumSize());
    EXPECT_EQ(editor.size(), editor.minimumSize());
    // The second light round shows that an open editor also finds its way back from dark, which a
    // single change would not prove.
    for (const bool dark : {false, true, false}) {
        appearance.set(dark);
        // grab() renders at the device's pixel ratio, so the widget coordinates used below fit the
        // image only where that ratio is 1.
        const QImage shown = editor.grab().toImage();
        // Two pixels in from the left and close to the bottom lies the sheet's margin, where no
        // field or button covers the background.
        const std::string background = hex(shown.pixelColor(2, shown.height() - 3));
        EXPECT_EQ(background, hex(window().palette().color(QPalette::Window))) << dark;
        EXPECT_EQ(background, hex(SettingsStyle::canvas())) << dark;
        // Inside a field, right of its text.
        const QLineEdit* field = editor.heardAsField();
        // The field's own coordinates are mapped to the editor's because the image shows the whole
        // editor. Eight pixels from the right end is past the frame and clear of the text.
        EXPECT_EQ(hex(shown.pixelColor(field->mapTo(&editor, QPoint(field->width() - 8, field->height() / 2)))),
                  hex(SettingsStyle::panel()))
            << dark;
        EXPECT_EQ(field->palette().color(QPalette::Text), SettingsStyle::label()) << dark;
    }
    editor.reject();
}

class DraftsPageTest : public SettingsTest {
public:
    // Drafts made at given ages, oldest first as stored.
    void storeDrafts(std::initializer_list<std::pair<const char*, std::chrono::hours>> drafts) {
        // The JSON is put together by hand without escaping, so the texts must not contain quotes
        // or backslashes. Each text is also stored as its own transcript, which makes the preview
        // report that the two match.
        std::string json = R"({"items":[)";
        for (const auto& [text, age] : drafts) {
            const Date created = Date::fromTimePoint(std::chrono::system_clock::now() - age);
            json += R"({"id":")" + Uuid::random().toString() + R"(","text":")" + text + R"(","created":)" +
                    std::to_string(created.secondsSinceReferenceDate) + R"(,"transcript":")" + text +
                    R"(","transcriptOnly":false},)";
        }
        // Each item ends in a comma, and the last of them is turned into the closing bracket. At
        // least one draft is therefore needed: with none, this would overwrite the opening
        // bracket.
        json.back() = ']';
        json += '}';
        defaults->write(stored::drafts, json);
    }

    SavedDraftsPage& page() const { return window().savedDrafts(); }

    // The list mixes day headings, held as QString, with drafts. Both are flattened to text in the
    // order shown, so one comparison covers the grouping and the sorting.
    std::vector<std::string> entryTitles() const {
        std::vector<std::string> titles;
        for (const auto& entry : page().history()->entries()) {
            titles.push_back(std::holds_alternative<QString>(entry) ? std::get<QString>(entry).toStdString()
                                                                    : std::get<SavedDraft>(entry).text);
        }
        return titles;
    }
};

TEST_F(DraftsPageTest, DraftsAreGroupedByDayNewestFirstAndFollowTheSelection) {
    storeDrafts({{"last week", std::chrono::hours(24 * 8)},
                 {"yesterday", std::chrono::hours(24)},
                 {"earlier", std::chrono::hours(0)},
                 {"newest", std::chrono::hours(0)}});
    launch();
    // The drafts loaded at launch reach the page when the user opens the window.
    window().show();
    // This title depends on the locale and the current date, so it is computed with the page's own
    // function; DayTitlesAndDetailLines checks that function by itself.
    const QString lastWeek = DraftHistory::dayTitle(QDate::currentDate().addDays(-8), QDate::currentDate());
    EXPECT_EQ(entryTitles(), (std::vector<std::string>{"Today", "newest", "earlier", "Yesterday", "yesterday",
                                                       lastWeek.toStdString(), "last week"}));
    // The controller selects the newest draft; the list and the preview follow.
    EXPECT_EQ(page().history()->currentRow(), 1);
    EXPECT_EQ(page().draftView()->toPlainText().toStdString(), "newest");

    // A user's choice becomes the controller's selection.
    page().history()->setCurrentRow(4);
    QApplication::processEvents();
    EXPECT_EQ(app->selectedDraftID(), app->drafts().items()[1].id);
    EXPECT_EQ(page().draftView()->toPlainText().toStdString(), "yesterday");
    EXPECT_EQ(page().draftCount()->text().toStdString(), "1 word \u00b7 Matches the transcript");
    // With the draft and transcript equal, a second panel would only repeat the first, so it is
    // hidden.
    EXPECT_TRUE(page().transcriptPanel()->isHidden());

    // Discarding it moves the selection to the newest draft.
    page().button("Discard")->click();
    // The selection goes to the newest draft and not to a neighbour of the discarded one. The
    // list's row and the controller's ID are both checked, as they could drift apart.
    EXPECT_EQ(page().history()->currentRow(), 1);
    EXPECT_EQ(app->selectedDraftID(), app->drafts().items().back().id);
}

// The selected draft's row is filled with the accent and its texts take the colour that reads on
// it, in both appearances, whether the window is active or not; the other rows keep the card's
// colours.
TEST_F(DraftsPageTest, TheSelectedDraftIsInTheAccentWithItsTextsLegibleOnIt) {
    FixedAppearance appearance;
    storeDrafts({{"older", std::chrono::hours(1)}, {"newest", std::chrono::hours(0)}});
    launch();
    window().show();
    window().selectPage(SettingsPage::savedDrafts);
    DraftHistory& history = *page().history();
    ASSERT_EQ(history.currentRow(), 1);
    struct Row {
        int index;
        bool selected;
    };
    for (const bool dark : {false, true}) {
        for (const bool active : {true, false}) {
            appearance.set(dark);
            activate(window(), active);
            // visualItemRect() answers in viewport coordinates, so the viewport is grabbed and not
            // the list with its frame.
            const QImage shown = history.viewport()->grab().toImage();
            // Row 0 holds the day's heading, which is why the drafts start at row 1.
            for (const Row row : {Row{1, true}, Row{2, false}}) {
                const QRect rect = history.visualItemRect(history.item(row.index));
                const QColor background = row.selected ? SettingsStyle::accent(&history) : SettingsStyle::panel();
                const std::string name = std::string(row.selected ? "selected" : "other") +
                                         (dark ? " dark" : " light") + (active ? " active" : " inactive");
                // Right of the texts, inside the fill's rounded ends.
                EXPECT_EQ(hex(shown.pixelColor(rect.right() - 12, rect.center().y())), hex(background)) << name;
                for (const QLabel* text : history.itemWidget(history.item(row.index))->findChildren<QLabel*>()) {
                    // The colour is looked up through the label's own foreground role, since a
                    // label may paint with a role other than the usual text one. The background it
                    // is measured against was just confirmed in the image.
                    EXPECT_GE(SettingsStyle::contrast(text->palette().color(text->foregroundRole()), background), 4.5)
                        << name << " " << text->text().toStdString();
                }
            }
        }
    }
}

// With the keyboard focus in the list, the current draft is ringed: in the colour that reads on the
// accent when it is selected, in the accent when it is not; without the focus, no ring.
TEST_F(DraftsPageTest, TheKeyboardFocusRingsTheCurrentDraft) {
    storeDrafts({{"older", std::chrono::hours(1)}, {"newest", std::chrono::hours(0)}});
    launch();
    window().show();
    window().selectPage(SettingsPage::savedDrafts);
    activate(window(), true);
    DraftHistory& history = *page().history();
    // Whether the ring's colour shows at the right end of the row, where no text reaches.
    const auto ringed = [&history](int index, const QColor& ring) {
        const QImage shown = history.viewport()->grab().toImage();
        const QRect rect = history.visualItemRect(history.item(index));
        for (int x = rect.right() - 8; x <= rect.right(); ++x) {
            if (shown.pixelColor(x, rect.center().y()) == ring) return true;
        }
        return false;
    };
    const QColor onAccent = SettingsStyle::legibleOn(SettingsStyle::accent(&history));
    const QColor accent = SettingsStyle::accent(&history);
    history.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(history.hasFocus());
    EXPECT_TRUE(ringed(1, onAccent));
    EXPECT_FALSE(ringed(2, accent));

    // Without the selection on the current draft, the ring stays on it.
    history.currentItem()->setSelected(false);
    EXPECT_TRUE(ringed(1, accent));

    history.clearFocus();
    // The row is still unselected here, so no accent fill can be taken for a ring. Both colours
    // are tried because either could have been left behind.
    EXPECT_FALSE(ringed(1, accent));
    EXPECT_FALSE(ringed(1, onAccent));
}

TEST_F(DraftsPageTest, DayTitlesAndDetailLines) {
    // A fixed day keeps these checks independent of the clock.
    const QDate today(2026, 12, 13);
    EXPECT_EQ(DraftHistory::dayTitle(today, today), "Today");
    EXPECT_EQ(DraftHistory::dayTitle(today.addDays(-1), today), "Yesterday");
    // Yesterday is found by counting days, so it also holds across the turn of the year.
    EXPECT_EQ(DraftHistory::dayTitle(QDate(2025, 12, 31), QDate(2026, 1, 1)), "Yesterday");
    EXPECT_EQ(DraftHistory::dayTitle(today.addDays(-2), today),
              QLocale().toString(today.addDays(-2), QLocale::ShortFormat));

    SavedDraft draft{Uuid::random(), "text", Date::now(), "  spoken\n\n words  ", DraftingStyle::verbatim, true};
    // The title prefers the transcript to the text, and runs of blanks and line breaks shrink to
    // one space so that it fits on one line.
    EXPECT_EQ(DraftHistory::titleLine(draft), "spoken words");
    // Only the end is compared, since what comes before it is not fixed by this test.
    EXPECT_TRUE(DraftHistory::detailLine(draft).endsWith(" \u00b7 Verbatim \u00b7 Transcript only"));
    draft.transcript.reset();
    // Without a transcript the title falls back to the draft's text.
    EXPECT_EQ(DraftHistory::titleLine(draft), "text");
}

TEST_F(DraftsPageTest, ThePreviewSaysWhatIsMissingAndEnablesOnlyWhatApplies) {
    launch();
    window().show();
    // Nothing was stored before launch, so the page shows its empty state in place of the list and
    // the comparison, and no button has a draft to act on.
    EXPECT_TRUE(page().history()->isHidden());
    EXPECT_FALSE(page().draftEmpty()->isHidden());
    EXPECT_TRUE(page().comparison()->isHidden());
    for (const char* title : {"Copy transcript", "Copy draft", "Retry drafting", "Add term\u2026", "Discard"}) {
        EXPECT_FALSE(page().button(title)->isEnabled()) << title;
    }
    // A store of the test's own is handed straight to the window, past the controller, to reach
    // two states: a transcript that was never drafted and a draft that has no transcript.
    DraftStore drafts;
    const Uuid transcriptOnly = drafts.append("spoken only", std::string("spoken only"), true, std::nullopt);
    const Uuid migrated = drafts.append("old draft", std::nullopt, false, std::nullopt);
    window().showDrafts(drafts, transcriptOnly);
    EXPECT_EQ(page().draftView()->toPlainText().toStdString(),
              "A drafted prompt is not available for this transcript.");
    EXPECT_FALSE(page().button("Copy draft")->isEnabled());
    EXPECT_TRUE(page().button("Copy transcript")->isEnabled());
    window().showDrafts(drafts, migrated);
    EXPECT_EQ(page().transcriptView()->toPlainText().toStdString(), "This draft was saved without a transcript.");
    EXPECT_FALSE(page().button("Copy transcript")->isEnabled());
    // Drafting again starts from the transcript, so without one there is nothing to retry.
    EXPECT_FALSE(page().button("Retry drafting")->isEnabled());
    EXPECT_TRUE(page().button("Copy draft")->isEnabled());
    // With no transcript to compare, the count stands alone, without the note about a match.
    EXPECT_EQ(page().draftCount()->text().toStdString(), "2 words");
}

// The activity log as the controller sends it: every line so far, the oldest dropped past a limit.
class DiagnosticsLogTest : public SettingsTest {
public:
    static constexpr int limit = 80;

    // Sends the complete list each time, as the controller does. The running number makes each
    // line unique, so a line's text alone tells whether the view has moved.
    void logLine() {
        lines.push_back("12:00:00.000  step " + std::to_string(++logged));
        if (lines.size() > limit) lines.erase(lines.begin());
        window().showLog(lines);
        QApplication::processEvents();
    }

    QPlainTextEdit& view() const { return *window().logView(); }
    std::string topLine() const { return lineAt(4); }
    std::string bottomLine() const { return lineAt(view().viewport()->height() - 4); }
    // cursorForPosition() takes viewport coordinates. Each log line is a block of its own, so the
    // block's text is the whole line even if it were wrapped.
    std::string lineAt(int y) const { return view().cursorForPosition(QPoint(4, y)).block().text().toStdString(); }
    std::string newest() const { return lines.back(); }
    // triggerAction() moves the bar as a user's input does and emits actionTriggered, which
    // setValue() would not.
    void scroll(QAbstractSlider::SliderAction action) const {
        view().verticalScrollBar()->triggerAction(action);
        QApplication::processEvents();
    }

    std::vector<std::string> lines;
    int logged = 0;
};

TEST_F(DiagnosticsLogTest, ThePageOpensAtTheNewestLinesAndFollowsThem) {
    launch();
    window().show();
    for (int line = 0; line < 30; ++line) logLine();
    window().selectPage(SettingsPage::diagnostics);
    ASSERT_TRUE(waitUntil([&] { return view().isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(bottomLine(), newest());
    // That makes 90 lines sent in all: the first ten have been dropped, and the 80 left are
    // separated by 79 line breaks.
    for (int line = 0; line < 60; ++line) logLine();
    EXPECT_EQ(bottomLine(), newest());
    EXPECT_EQ(view().toPlainText().count('\n'), limit - 1);

    // Lines that arrive while another page is shown are in view when the page opens again, also
    // when the user had scrolled up before leaving it.
    scroll(QAbstractSlider::SliderPageStepSub);
    window().selectPage(SettingsPage::general);
    for (int line = 0; line < 5; ++line) logLine();
    window().selectPage(SettingsPage::diagnostics);
    QApplication::processEvents();
    EXPECT_EQ(bottomLine(), newest());
}

TEST_F(DiagnosticsLogTest, ScrollingUpKeepsThePlaceAndTheSelectionUntilTheUserScrollsBackDown) {
    launch();
    window().show();
    window().selectPage(SettingsPage::diagnostics);
    // Filled up to the limit, the log loses its oldest line with each new one, so the text above
    // the reader shrinks while they read.
    for (int line = 0; line < limit; ++line) logLine();
    scroll(QAbstractSlider::SliderPageStepSub);
    const std::string reading = topLine();
    ASSERT_NE(bottomLine(), newest());
    QTextCursor selection = view().cursorForPosition(QPoint(4, 4));
    // BlockUnderCursor also takes in the separator before the block, which is why the selected
    // text is trimmed before it is compared below.
    selection.select(QTextCursor::BlockUnderCursor);
    view().setTextCursor(selection);
    // Also once the log drops its oldest lines for the new ones.
    for (int line = 0; line < 3; ++line) logLine();
    // Three lines went from the top, so the same scroll value would now show a line three further
    // on; the view has to make up for that.
    EXPECT_EQ(topLine(), reading);
    EXPECT_NE(bottomLine(), newest());
    EXPECT_EQ(view().textCursor().selectedText().trimmed().toStdString(), reading);

    // Reaching the end by hand is what makes the view follow new lines again.
    scroll(QAbstractSlider::SliderToMaximum);
    logLine();
    EXPECT_EQ(bottomLine(), newest());
}

} // namespace
} // namespace talkwren::testing
