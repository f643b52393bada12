// The interface under the pseudo-translation (LANGUAGE=qps, set by this program's main): every text
// it shows comes from a translation, and none is cut off, though each is a third longer than in
// English.
#include "SettingsHarness.h"
#include "SetupGuideHarness.h"

#include "core/APIProvider.h"
#include "core/Date.h"
#include "core/DraftingGroup.h"
#include "core/PersonalDictionary.h"
#include "ui/TranslatedMessage.h"
#include "ui/hud/ProcessingPill.h"
#include "ui/hud/RecordingCapsule.h"
#include "ui/settings/APISettings.h"
#include "ui/settings/DictionarySettings.h"
#include "ui/settings/DraftingStyleSettings.h"
#include "ui/settings/PermissionRow.h"
#include "ui/settings/ProviderKeyEditor.h"
#include "ui/settings/SavedDraftsPage.h"
#include "ui/settings/TermEditor.h"
#include "ui/setup/SetupPage.h"
#include "ui/setup/SetupSidebar.h"
#include "ui/tray/PopoverModel.h"
#include "ui/tray/StatusPopover.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

namespace talkwren::testing {
namespace {

// What the fixture stores, shown as stored.
const QString draftText = QStringLiteral("Plan the review");
const QString termSpelling = QStringLiteral("Kubernetes");
const QString termHeardAs = QStringLiteral("cooper netties");
const QString overriddenApp = QStringLiteral("Mousepad");
const QString overriddenAppId = QStringLiteral("org.xfce.mousepad");
const std::string keyName = "Right Ctrl";

// Names the program shows as they are: the product's, the providers' and their models', the
// applications' of the drafting groups, and the fixture's data.
QStringList untranslatedNames() {
    QStringList names{QStringLiteral("Talkwren"),
                      QString::fromStdString(keyName),
                      draftText,
                      termSpelling,
                      termHeardAs,
                      overriddenApp,
                      overriddenAppId};
    const auto add = [&names](std::string_view name) {
        names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    };
    for (const APIProvider provider : APIProvider::allCases) {
        for (std::string_view name : {provider.displayName(), provider.rawValue(), provider.defaultModel()}) add(name);
    }
    for (const DraftingGroup group : DraftingGroup::allCases) {
        for (const KnownApplication& application : group.applications()) add(application.displayName);
    }
    // Longest first, so that a name inside another is not taken out of it first.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return names;
}

// A text came from the pseudo-translation when, with every translated span ("[…]", innermost
// first) and the names shown as they are taken out, no Latin letter is left.
bool isTranslated(QString text) {
    static const QRegularExpression translatedSpan(QStringLiteral("\\[[^\\[\\]]*\\]"));
    static const QRegularExpression latinLetter(QStringLiteral("[A-Za-z]"));
    static const QStringList names = untranslatedNames();
    for (const QString& name : names) text.remove(name);
    while (text.contains(translatedSpan)) text.remove(translatedSpan);
    return !text.contains(latinLetter);
}

// Every text a person sees, or hears from a screen reader, in the widgets shown under `root`.
QStringList shownTexts(QWidget& root) {
    QStringList texts{root.windowTitle(), root.accessibleName()};
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root)) continue;
        texts << widget->accessibleName() << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        if (auto* field = qobject_cast<QLineEdit*>(widget)) texts << field->placeholderText();
        if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) texts << view->toPlainText();
        if (auto* picker = qobject_cast<QComboBox*>(widget)) {
            for (int index = 0; index < picker->count(); ++index) texts << picker->itemText(index);
        }
    }
    texts.removeAll(QString());
    return texts;
}

std::vector<std::string> untranslatedTexts(QWidget& root) {
    std::vector<std::string> found;
    for (const QString& text : shownTexts(root)) {
        if (!isTranslated(text)) found.push_back(text.toStdString());
    }
    return found;
}

// Labels and buttons on one line whose text needs more room than they have.
std::vector<std::string> clippedTexts(QWidget& root) {
    std::vector<std::string> found;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root)) continue;
        auto* label = qobject_cast<QLabel*>(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const bool oneLine = (label && !label->wordWrap()) || button;
        if (oneLine && widget->sizeHint().width() > widget->width()) {
            found.push_back((label ? label->text() : button->text()).toStdString());
        }
    }
    return found;
}

QString describe(QWidget& widget) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(&widget)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) text = button->text();
    return QString::fromLatin1(widget.metaObject()->className()) + (text.isEmpty() ? QString() : " \"" + text + "\"");
}

// Whether the area is the moving page of a scroll area, which may be taller than its view.
bool isScrolledView(const QWidget& widget) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area && area->viewport() == &widget;
}

// The rows of a list are the list's to lay out and scroll.
bool isInList(const QWidget& widget) {
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        if (isScrolledView(*around) && qobject_cast<const QAbstractItemView*>(around->parentWidget())) return true;
    }
    return false;
}

// Visible widgets that run past an edge of a widget they sit in, up to their window: past the
// window's right edge, or under a neighbour. Inside a page that scrolls up and down only the sides
// count. A widget is named once, not again for each widget inside it.
std::vector<std::string> widgetsOutsideTheirWindow(QWidget& window) {
    std::vector<std::string> found;
    QSet<const QWidget*> outside;
    const auto insideOneOutside = [&outside](const QWidget* widget) {
        for (const QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
            if (outside.contains(around)) return true;
        }
        return false;
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window || !widget->isVisibleTo(&window) || isInList(*widget) ||
            insideOneOutside(widget)) {
            continue;
        }
        bool vertically = true;
        for (QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
            if (isScrolledView(*around)) vertically = false;
            const QRect inside(widget->mapTo(around, QPoint(0, 0)), widget->size());
            const bool sideways = inside.left() < 0 || inside.right() > around->width() - 1;
            const bool upOrDown = inside.top() < 0 || inside.bottom() > around->height() - 1;
            if (sideways || (vertically && upOrDown)) {
                outside.insert(widget);
                found.push_back(QString("%1 at %2,%3 %4x%5 in %6 of %7x%8")
                                    .arg(describe(*widget))
                                    .arg(inside.x())
                                    .arg(inside.y())
                                    .arg(inside.width())
                                    .arg(inside.height())
                                    .arg(describe(*around))
                                    .arg(around->width())
                                    .arg(around->height())
                                    .toStdString());
                break;
            }
            if (around == &window) break;
        }
    }
    return found;
}

class PseudoTranslationTest : public SettingsTest {
public:
    void SetUp() override {
        const double today = Date::fromTimePoint(std::chrono::system_clock::now()).secondsSinceReferenceDate;
        defaults->write(stored::drafts, R"({"items":[{"id":")" + Uuid::random().toString() +
                                            R"(","text":"Plan the review","created":)" + std::to_string(today) +
                                            R"(,"transcript":"Plan the review","transcriptOnly":false}]})");
        PersonalDictionary(*defaults).save(termSpelling.toStdString(), termHeardAs.toStdString(), std::nullopt);
        launch();
        window().draftingStyleSettings().addApp(overriddenAppId.toStdString(), overriddenApp.toStdString());
        window().resize(700, 600);
        window().show();
    }

    // The page as shown, laid out at the window's usual size.
    QWidget& shownPage(SettingsPage page, QWidget& widget) {
        window().selectPage(page);
        QApplication::processEvents();
        return widget;
    }
};

TEST_F(PseudoTranslationTest, EachSettingsPageShowsOnlyTranslatedTextsInFull) {
    const std::pair<SettingsPage, QWidget*> pages[] = {
        {SettingsPage::api, &window().apiSettings()},
        {SettingsPage::draftingStyle, &window().draftingStyleSettings()},
        {SettingsPage::savedDrafts, &window().savedDrafts()},
        {SettingsPage::dictionary, &window().dictionarySettings()},
        {SettingsPage::general, window().microphoneRow()},
        {SettingsPage::general, window().accessibilityRow()},
        {SettingsPage::general, window().inputMonitoringRow()},
    };
    for (const auto& [page, widget] : pages) {
        QWidget& shown = shownPage(page, *widget);
        SCOPED_TRACE(shown.metaObject()->className());
        EXPECT_THAT(untranslatedTexts(shown), ::testing::IsEmpty());
        EXPECT_THAT(clippedTexts(shown), ::testing::IsEmpty());
    }
}

TEST_F(PseudoTranslationTest, EverySettingsPageFitsTheWindowAtItsUsualSize) {
    for (const SettingsPage page :
         {SettingsPage::general, SettingsPage::api, SettingsPage::draftingStyle, SettingsPage::savedDrafts,
          SettingsPage::dictionary, SettingsPage::about, SettingsPage::diagnostics}) {
        SCOPED_TRACE(static_cast<int>(page));
        window().selectPage(page);
        QApplication::processEvents();
        EXPECT_THAT(widgetsOutsideTheirWindow(window()), ::testing::IsEmpty());
    }
    window().selectPage(SettingsPage::api);
    window().apiSettings().visibleEditor()->replaceButton()->click();
    QApplication::processEvents();
    SCOPED_TRACE("the key editor open");
    EXPECT_THAT(widgetsOutsideTheirWindow(window()), ::testing::IsEmpty());
    EXPECT_THAT(clippedTexts(window()), ::testing::IsEmpty());
}

// The dictionary's editor, with the message of the dictionary (a layer without Qt) refusing an
// empty spelling.
TEST_F(PseudoTranslationTest, TheTermEditorAndTheDictionarysMessageAreTranslated) {
    window().selectPage(SettingsPage::dictionary);
    window().dictionarySettings().addTerm();
    TermEditor* editor = window().dictionarySettings().openEditor();
    editor->spellingField()->clear();
    editor->accept();
    QApplication::processEvents();
    ASSERT_TRUE(editor->isVisible());
    ASSERT_FALSE(editor->errorLabel()->text().isEmpty());
    EXPECT_THAT(untranslatedTexts(*editor), ::testing::IsEmpty());
    EXPECT_THAT(clippedTexts(*editor), ::testing::IsEmpty());
}

TEST_F(PseudoTranslationTest, TheRecordingIndicatorsAreTranslated) {
    RecordingCapsule capsule;
    ProcessingPill pill([] { return true; }, [] { return true; }, platform.mainThread);
    for (QWidget* indicator : std::initializer_list<QWidget*>{&capsule, &pill}) {
        EXPECT_THAT(untranslatedTexts(*indicator), ::testing::IsEmpty()) << indicator->metaObject()->className();
    }
}

// The popover as shown when the shortcut is ready, and the texts it shows in every other state,
// all its own (the status texts of the session are not the popover's).
TEST_F(PseudoTranslationTest, ThePopoverAndItsDraftsMenuAreTranslated) {
    using Kind = SessionStatus::Kind;
    const PopoverModel::Inputs ready{.monitorEnabled = true,
                                     .status = {Kind::ready, "Ready"},
                                     .keyName = keyName,
                                     .draftCount = 1,
                                     .login = LoginSwitchState::mixed,
                                     .loginLabel = ""};
    StatusPopover popover(*app, app->services().systemSettings, StatusPopover::Presentation::popup);
    popover.show(PopoverModel::derive(ready));
    QApplication::processEvents();
    EXPECT_THAT(untranslatedTexts(popover), ::testing::IsEmpty());
    popover.showDraftMenu();
    // A draft's time is the locale's own formatting, not a text of the program.
    static const QRegularExpression timeOfDay(QStringLiteral("\\d:\\d\\d"));
    std::vector<std::string> untranslated;
    for (QMenu* menu : popover.findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            const QString text = action->text();
            if (!action->isSeparator() && !text.contains(timeOfDay) && !isTranslated(text)) {
                untranslated.push_back(text.toStdString());
            }
        }
    }

    PopoverModel::Inputs recording = ready;
    recording.monitorEnabled = false;
    recording.recording = true;
    PopoverModel::Inputs paused = ready;
    paused.monitorEnabled = false;
    paused.status = {Kind::paused, "Paused"};
    PopoverModel::Inputs processingWithKeptRecording = paused;
    processingWithKeptRecording.processing = true;
    PopoverModel::Inputs keptRecording = paused;
    keptRecording.keptRecording = true;
    for (const PopoverModel::Inputs& inputs : {recording, paused, processingWithKeptRecording, keptRecording}) {
        const PopoverModel model = PopoverModel::derive(inputs);
        for (const std::optional<std::string>& text :
             {model.detail, model.cancelTitle, model.retryTitle, std::optional(model.loginTitle())}) {
            if (text && !isTranslated(QString::fromStdString(*text))) untranslated.push_back(*text);
        }
    }
    EXPECT_THAT(untranslated, ::testing::IsEmpty());
}

TEST(PseudoTranslation, EverySetupStepIsTranslatedAndTheSidebarShowsItsNamesInFull) {
    SetupSidebar sidebar;
    sidebar.showSteps(SetupStep::shortcut, {true, true, false, false, false});
    sidebar.show();
    QApplication::processEvents();
    EXPECT_THAT(untranslatedTexts(sidebar), ::testing::IsEmpty());
    EXPECT_THAT(clippedTexts(sidebar), ::testing::IsEmpty());
    SetupFacts before;
    before.shortcutTitle = "Right Ctrl";
    SetupFacts after = before;
    after.microphone = MicrophoneAuthorization::authorized;
    after.accessibilityOn = after.keyEventsAllowed = after.shortcutActive = after.hasDraft = true;
    for (const SetupFacts& facts : {before, after}) {
        for (const SetupStep step : allSetupSteps) {
            const SetupPage page = SetupPage::decide(step, facts);
            for (const std::string& text : {page.title, page.detail, page.state, page.action}) {
                QString shown = QString::fromStdString(text);
                EXPECT_TRUE(isTranslated(shown.remove(QStringLiteral("Right Ctrl")))) << text;
            }
        }
    }
}

// Every step of the setup guide at the size it opens with, the practice step with a draft in it.
class PseudoTranslatedGuideTest : public SetupGuideTest {};

TEST_F(PseudoTranslatedGuideTest, EveryStepFitsTheGuideAtItsUsualSize) {
    saveKey();
    launch();
    shown().show();
    for (const SetupStep step : allSetupSteps) {
        SCOPED_TRACE(setupStepName(step).data());
        shown().moveTo(static_cast<int>(step));
        QApplication::processEvents();
        EXPECT_THAT(widgetsOutsideTheirWindow(shown()), ::testing::IsEmpty());
        EXPECT_THAT(clippedTexts(shown()), ::testing::IsEmpty());
    }
    standIn.enqueue(200, transcriptionReply(APIProvider::openAI, spokenWords));
    standIn.enqueue(200, draftReply(APIProvider::openAI, draftedText));
    shown().act();
    advance(0.5);
    shown().act();
    advance(1.0);
    ASSERT_TRUE(shown().outputPane()->isVisible());
    SCOPED_TRACE("a practice draft shown");
    EXPECT_THAT(widgetsOutsideTheirWindow(shown()), ::testing::IsEmpty());
}

} // namespace
} // namespace talkwren::testing
