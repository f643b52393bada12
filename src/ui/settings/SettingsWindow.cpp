/*
 * Builds the settings window, with a sidebar of tabs and a stack of pages, and links both to the
 * session. Calls from outside, such as showStatus, showLog, showDrafts and stateChanged, are
 * passed to the page or sidebar control concerned; log lines and drafts that come while the window
 * is hidden just set a flag, and showEvent fetches them from the session. selectPage is the one
 * way to change pages, as it also leaves or refreshes the pages that need it. During a shortcut
 * capture the window filters the application's events and sends key presses to the session.
 * Closing hides the window, so its pages and state last until it is destroyed.
 */
#include "ui/settings/SettingsWindow.h"

#include "ui/TranslatedMessage.h"
#include "ui/settings/APISettings.h"
#include "ui/settings/AboutPage.h"
#include "ui/settings/CommandButton.h"
#include "ui/settings/DiagnosticsPage.h"
#include "ui/settings/DictionarySettings.h"
#include "ui/settings/DraftingStyleSettings.h"
#include "ui/settings/GeneralPage.h"
#include "ui/settings/PermissionRow.h"
#include "ui/settings/Permissions.h"
#include "ui/settings/ProviderKeyEditor.h"
#include "ui/settings/SavedDraftsPage.h"
#include "ui/style/Appearance.h"
#include "ui/style/KeyboardActivation.h"
#include "ui/style/SettingsBackgroundView.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SettingsTabButton.h"
#include "ui/style/Symbols.h"
#include "ui/style/VerticalScrollArea.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace talkwren {

namespace {

// An entry's position in pageInfo doubles as the numeric value of its SettingsPage, as the tab
// index, and as the index in the stack, so the array and the enumeration must be reordered
// together. Titles are kept untranslated and go through tr() where they are used.
struct PageInfo {
    const char* title;
    Symbol symbol;
    bool scrolls;
};

// In sidebar order.
constexpr std::array<PageInfo, 7> pageInfo{{
    {QT_TRANSLATE_NOOP("talkwren::SettingsWindow", "General"), Symbol::sliders, true},
    {QT_TRANSLATE_NOOP("talkwren::SettingsWindow", "API"), Symbol::sparkles, true},
    {QT_TRANSLATE_NOOP("talkwren::SettingsWindow", "Drafting Style"), Symbol::textFormat, true},
    {QT_TRANSLATE_NOOP("talkwren::SettingsWindow", "Saved Drafts"), Symbol::document, true},
    {QT_TRANSLATE_NOOP("talkwren::SettingsWindow", "Dictionary"), Symbol::book, true},
    {QT_TRANSLATE_NOOP("talkwren::SettingsWindow", "About"), Symbol::info, true},
    {QT_TRANSLATE_NOOP("talkwren::SettingsWindow", "Diagnostics"), Symbol::pulse, false},
}};

// The brand mark: a violet rounded square with a white waveform.
class BrandMark final : public QWidget {
public:
    BrandMark() { setFixedSize(30, 30); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(square, QColor::fromRgbF(0.43f, 0.16f, 0.85f));
        // An inset of 6 on each side leaves the waveform 18 by 18 of the 30 by 30 mark.
        drawSymbol(painter, Symbol::waveform, QRectF(rect()).adjusted(6, 6, -6, -6), Qt::white);
    }
};

// Keys that only modify others: a shortcut is captured from the key pressed with them.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// What the key types without modifiers, or the keyboard's own name for a key that types nothing
// (F8, Home), as a shortcut's title shows it; absent for a key without either.
std::optional<std::string> keyText(const QKeyEvent& event) {
    const int key = event.key();
    // Key_unknown needs its own test: it lies above 0xFFFF and would otherwise be treated as a
    // named key.
    if (key < Qt::Key_Space || key == Qt::Key_unknown) return std::nullopt;
    // Up to 0xFFFF Qt's key codes are the characters themselves, letters in upper case: Key_A is
    // 0x41 and becomes "a". Keys such as F8 have larger codes and get their name from QKeySequence
    // below.
    if (key <= 0xFFFF) return QString(QChar(static_cast<char16_t>(key))).toLower().toStdString();
    const QString name = QKeySequence(key).toString(QKeySequence::NativeText);
    return name.isEmpty() ? std::nullopt : std::optional(name.toStdString());
}

// "development", else the version after a "v".
QString shownVersion(const std::string& version) {
    // "1.2" becomes "v1.2".
    return version == "development" ? QString::fromStdString(version)
                                    : QStringLiteral("v") + QString::fromStdString(version);
}

} // namespace

// The order matters. The pages need version_ and permissions_, the width left for them needs the
// finished sidebar, and the first selectPage needs both the stack and the tab buttons.
SettingsWindow::SettingsWindow(SessionControls& session, Environment environment)
    : session_(session), version_(shownVersion(environment.version)),
      permissions_(new Permissions(environment.services, this)), pages_(new QStackedWidget),
      statusLabel_(SettingsStyle::note(tr("Ready to set up"), 11)), shortcutStatus_(SettingsStyle::note({})),
      sidebarShortcut_(new QLabel), resumeShortcutButton_(new QPushButton(tr("Enable shortcut"))) {
    setWindowTitle(tr("Talkwren Settings \u00b7 %1").arg(version_));
    buildPages(environment);
    auto* area = new SettingsBackgroundView(false);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(pages_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildSidebar());
    layout->addWidget(area, 1);
    // At least 700 by 560, wider where the sidebar or a page needs it (a longer language): struts,
    // as an explicit minimum size would override what the layouts need.
    areaLayout->addStrut(700 - layout->itemAt(0)->widget()->width());
    // A strut sets a minimum across its layout's direction. The vertical area layout above
    // therefore takes a width, 700 - 176 = 524 beside a sidebar of 176, and this horizontal one
    // takes a height. The sidebar must already be in the layout with its width fixed for that
    // subtraction.
    layout->addStrut(560);
    resize(700, 600);
    applyPalette();
    connect(&Appearance::shared(), &Appearance::changed, this, &SettingsWindow::applyPalette);
    // Qt holds back the resize event of a hidden widget until it is shown, so the first
    // arrangement is made here.
    savedDrafts_->layOutComparison(width());
    selectPage(SettingsPage::general);
    refreshPermissions();
}

// The filter is installed on the application, not on this window, so a capture still going on is
// ended explicitly.
SettingsWindow::~SettingsWindow() { endShortcutCapture(); }

void SettingsWindow::buildPages(const Environment& environment) {
    general_ = new GeneralPage(session_, *permissions_);
    connect(general_, &GeneralPage::setupGuideRequested, this, &SettingsWindow::setupGuideRequested);
    addPage(SettingsPage::general, {general_});
    apiSettings_ = new APISettings(environment.defaults, environment.services, environment.providerClient);
    // Lets the session take up changed API settings without the page knowing the session.
    apiSettings_->onChange = [this] { session_.apiSettingsChanged(); };
    addPage(SettingsPage::api,
            {SettingsStyle::note(tr("Manage your API key, transcription and prompt models, and privacy settings.")),
             apiSettings_});
    draftingStyle_ = new DraftingStyleSettings(environment.defaults);
    addPage(SettingsPage::draftingStyle, {draftingStyle_});
    savedDrafts_ = new SavedDraftsPage(session_);
    addPage(SettingsPage::savedDrafts, {savedDrafts_});
    dictionary_ = new DictionarySettings(environment.defaults);
    addPage(SettingsPage::dictionary, {dictionary_});
    addPage(SettingsPage::about, {new AboutPage});
    diagnostics_ = new DiagnosticsPage(session_, version_, QString::fromStdString(environment.build));
    addPage(SettingsPage::diagnostics, {diagnostics_});
}

// Controls without colours of their own (fields, buttons, lists) take the window's appearance.
void SettingsWindow::applyPalette() {
    // Starting from the application's palette keeps the platform's colours for the roles not set
    // here.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, SettingsStyle::canvas());
    palette.setColor(QPalette::WindowText, SettingsStyle::label());
    palette.setColor(QPalette::Base, SettingsStyle::panel());
    palette.setColor(QPalette::AlternateBase, SettingsStyle::canvas());
    palette.setColor(QPalette::Text, SettingsStyle::label());
    palette.setColor(QPalette::Button, SettingsStyle::buttonFill());
    palette.setColor(QPalette::ButtonText, SettingsStyle::label());
    palette.setColor(QPalette::PlaceholderText, SettingsStyle::secondaryLabel());
    // setColor without a group writes every group, the disabled one included, so these lines have
    // to come after the general colours or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, SettingsStyle::primary(0.3));
    palette.setColor(QPalette::Disabled, QPalette::Text, SettingsStyle::primary(0.3));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, SettingsStyle::primary(0.3));
    setPalette(palette);
}

QWidget* SettingsWindow::buildSidebar() {
    auto* sidebar = new SettingsBackgroundView(true);
    std::vector<QWidget*> tabs;
    for (std::size_t index = 0; index < pageInfo.size(); ++index) {
        auto* tab = new SettingsTabButton(tr(pageInfo[index].title), pageInfo[index].symbol);
        // The index is captured by value, since the loop variable is gone by the time a tab is
        // clicked.
        connect(tab, &SettingsTabButton::clicked, this,
                [this, index] { selectPage(static_cast<SettingsPage>(index)); });
        tabButtons_.push_back(tab);
        tabs.push_back(tab);
    }
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(12, 44, 12, 12);
    layout->setSpacing(0);
    layout->addWidget(buildBrand());
    layout->addSpacing(16);
    layout->addWidget(SettingsStyle::stack(tabs, 3));
    layout->addStretch(1);
    // Must run before the loop below, because it creates retryAudioButton_, which the loop
    // measures.
    layout->addWidget(buildShortcutStatus());
    // 176 points, wider only where a button of the shortcut's card needs it in a longer language
    // (inside the sidebar's and the card's margins).
    int width = 176;
    // Adds both margins on both sides to the button's own width, 56 in all. A button of 100 needs
    // 156 and leaves the sidebar at 176; one of 140 widens it to 196. The hidden retry button is
    // measured too, so the sidebar does not change width when it appears.
    for (const QPushButton* button : {retryAudioButton_, resumeShortcutButton_}) {
        width = std::max(width, button->sizeHint().width() + 2 * 12 + 2 * 16);
    }
    sidebar->setFixedWidth(width);
    return sidebar;
}

QWidget* SettingsWindow::buildBrand() {
    QLabel* caption = SettingsStyle::note(tr("Settings \u00b7 %1").arg(version_));
    return SettingsStyle::inlineStack(
        {new BrandMark, SettingsStyle::stack({SettingsStyle::heading(QStringLiteral("Talkwren")), caption}, 0)});
}

QWidget* SettingsWindow::buildShortcutStatus() {
    SettingsStyle::setFont(shortcutStatus_, 12);
    sidebarShortcut_->setFont(SettingsStyle::monospaced(11, QFont::Normal));
    sidebarShortcut_->setWordWrap(true);
    SettingsStyle::followLabelColour(sidebarShortcut_, false);
    connect(resumeShortcutButton_, &QPushButton::clicked, this, [this] {
        // Set before the call, so that a status arriving while enableMonitoring runs is already
        // taken as the answer to this click.
        enableRequested_ = true;
        session_.enableMonitoring();
    });
    retryAudioButton_ = commandButton(tr("Retry audio"), session_, &SessionControls::retryAudio);
    // Stays hidden until stateChanged finds a recording to retry.
    retryAudioButton_->hide();
    return SettingsStyle::group(
        {shortcutStatus_, sidebarShortcut_, statusLabel_, retryAudioButton_, resumeShortcutButton_});
}

// The page under its heading, in a scroll area where it scrolls, at its place in the stack.
void SettingsWindow::addPage(SettingsPage which, const std::vector<QWidget*>& views) {
    const PageInfo& info = pageInfo[static_cast<std::size_t>(which)];
    // insertWidget appends when the index is past the end, so buildPages has to add the pages in
    // ascending order for each to land at its own index.
    pages_->insertWidget(static_cast<int>(which), page(tr(info.title), views, info.scrolls));
}

QWidget* SettingsWindow::page(const QString& title, const std::vector<QWidget*>& views, bool scrolls) {
    QLabel* heading = SettingsStyle::heading(title);
    SettingsStyle::setFont(heading, 20, QFont::DemiBold);
    std::vector<QWidget*> column{heading};
    column.insert(column.end(), views.begin(), views.end());
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(22, 24, 22, 24);
    layout->setSpacing(12);
    for (QWidget* view : column) layout->addWidget(view);
    // Takes up the spare height, so a short page keeps its controls at the top instead of
    // spreading them out.
    layout->addStretch(1);
    content->setAccessibleName(title);
    // A page that doesn't scroll as a whole goes into the stack directly and gets the window's
    // height to fill.
    if (!scrolls) return content;
    return new VerticalScrollArea(content);
}

void SettingsWindow::selectPage(SettingsPage page) {
    // The focused field gets its focus-out event while its page is still the current one.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    // Compares with the old page, so it has to run before page_ is assigned. Choosing the API page
    // again while it is open refreshes it below without leaving it first.
    if (page_ == SettingsPage::api && page != SettingsPage::api) apiSettings_->leave();
    page_ = page;
    const auto index = static_cast<std::size_t>(page);
    pages_->setCurrentIndex(static_cast<int>(index));
    for (std::size_t tab = 0; tab < tabButtons_.size(); ++tab) tabButtons_[tab]->setSelected(tab == index);
    if (page == SettingsPage::api) {
        apiSettings_->refreshEditors();
        apiSettings_->refreshModels();
    }
    // Reads the session directly, so the page is up to date when opened even if drafts arrived
    // while the window was hidden.
    if (page == SettingsPage::savedDrafts) savedDrafts_->showDrafts(session_.drafts(), session_.selectedDraftID());
}

void SettingsWindow::bringToFront() {
    // Showing does nothing for a window already visible, so it is also raised above the others and
    // asked to take the keyboard.
    show();
    raise();
    activateWindow();
}

void SettingsWindow::showStatus(const SessionStatus& status) {
    // The status line follows every status; the rest concerns only a pending click on the
    // sidebar's enable button. A waiting status leaves the request pending, and the first other
    // one uses it up, so later statuses don't move the user to another page.
    statusLabel_->setText(translatedStatusLine(status));
    // The answer to "Enable shortcut" comes once the key is read; a missing step is then shown where
    // it is set up, since the sidebar's line alone may read as before the click.
    if (!enableRequested_ || status.kind == SessionStatus::Kind::waiting) return;
    enableRequested_ = false;
    if (status.kind == SessionStatus::Kind::setupNeeded) showWhereToSetUp(status.missing);
}

void SettingsWindow::showWhereToSetUp(SessionStatus::Missing missing) {
    // A missing API key leads to the API page and any other missing step to the General page; with
    // nothing missing the current page stays.
    if (missing == SessionStatus::Missing::nothing) return;
    const bool key = missing == SessionStatus::Missing::apiKey;
    selectPage(key ? SettingsPage::api : SettingsPage::general);
    if (!key) return;
    // The field is visible only when its editor has been opened and the window is on screen.
    // Otherwise choosing the page has to be enough.
    if (ProviderKeyEditor* editor = apiSettings_->visibleEditor(); editor && editor->keyField()->isVisible())
        editor->keyField()->setFocus(Qt::OtherFocusReason);
}

// A hidden window is not rewritten for every log line and saved draft, which arrive in the middle of
// a dictation: it catches up when it is shown.
void SettingsWindow::showLog(const std::vector<std::string>& lines) {
    if (!isVisible()) {
        // The lines are not kept, because showEvent asks the session for its current log.
        logStale_ = true;
        return;
    }
    diagnostics_->showLog(lines);
}

void SettingsWindow::showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected) {
    if (!isVisible()) {
        draftsStale_ = true;
        return;
    }
    savedDrafts_->showDrafts(drafts, selected);
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt already counts the widget as visible when it delivers this event, so showLog and
    // showDrafts get past their own check. Each exchange clears its flag, so showing the window
    // again with nothing new rewrites nothing.
    if (std::exchange(logStale_, false)) showLog(session_.logLines());
    if (std::exchange(draftsStale_, false)) showDrafts(session_.drafts(), session_.selectedDraftID());
    emit shownOrHidden();
}

void SettingsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit shownOrHidden();
}

void SettingsWindow::showLoginState(const QString& label, LoginSwitchState state) {
    general_->showLoginState(label, state);
}

void SettingsWindow::showShortcutTitle(const std::string& title) {
    general_->showShortcutTitle(QString::fromStdString(title));
    // The title appears both on the General page and in the sidebar, and the two are set together
    // so they can't differ.
    sidebarShortcut_->setText(QString::fromStdString(title));
}

void SettingsWindow::showInputLevel(double level) { diagnostics_->showInputLevel(level); }

PermissionRow* SettingsWindow::microphoneRow() const { return general_->microphoneRow(); }
PermissionRow* SettingsWindow::accessibilityRow() const { return general_->accessibilityRow(); }
PermissionRow* SettingsWindow::inputMonitoringRow() const { return general_->inputMonitoringRow(); }
QLabel* SettingsWindow::shortcutLabel() const { return general_->shortcutLabel(); }
QProgressBar* SettingsWindow::levelMeter() const { return diagnostics_->levelMeter(); }
QPlainTextEdit* SettingsWindow::logView() const { return diagnostics_->logView(); }

void SettingsWindow::refreshPermissions() {
    permissions_->refresh();
    updateShortcutStatus();
}

QString SettingsWindow::shortcutStatusText(bool active, bool paused, bool inputMonitoringAllowed) {
    // The first condition that holds decides: a shortcut that is paused reads as paused even when
    // input monitoring is not allowed. The last text is left for a shortcut that is neither active
    // nor paused and can't be monitored, and names the command to bind instead.
    return active                   ? tr("Shortcut active")
           : paused                 ? tr("Shortcut paused")
           : inputMonitoringAllowed ? tr("Shortcut inactive")
                                    : tr("Bind talkwren --toggle to a key to record.");
}

void SettingsWindow::updateShortcutStatus() {
    const bool active = session_.isMonitorEnabled();
    const bool paused = session_.isPaused();
    const bool inputAllowed = permissions_->inputMonitoringAllowed();
    // Also replaces a refusal that captureKeyPress left in this label.
    shortcutStatus_->setText(shortcutStatusText(active, paused, inputAllowed));
    QPalette palette = shortcutStatus_->palette();
    palette.setColor(QPalette::WindowText, active ? SettingsStyle::systemGreen() : SettingsStyle::secondaryLabel());
    shortcutStatus_->setPalette(palette);
    resumeShortcutButton_->setText(active   ? tr("Shortcut active")
                                   : paused ? tr("Resume shortcut")
                                            : tr("Enable shortcut"));
    // Without input monitoring the button could not achieve anything, and with an active shortcut
    // there is nothing to enable or resume.
    resumeShortcutButton_->setVisible(inputAllowed && !active);
    resumeShortcutButton_->setEnabled(inputAllowed && !active);
}

void SettingsWindow::openTermEditor(const std::string& spelling, const std::string& heardAs) {
    // The page is current and the window in front before the term is handed over, so the entry
    // appears where the user can see it.
    selectPage(SettingsPage::dictionary);
    bringToFront();
    dictionary_->addTerm(QString::fromStdString(spelling), QString::fromStdString(heardAs));
}

std::string SettingsWindow::selectedDraftText() const { return savedDrafts_->selectedDraftText(); }
std::string SettingsWindow::selectedTranscriptText() const { return savedDrafts_->selectedTranscriptText(); }

void SettingsWindow::beginShortcutCapture() {
    if (capturing_) return;
    capturing_ = true;
    // Filtering the application's events shows a key press to the window before the focused
    // control can act on it, in whichever of the capturing windows it falls.
    qApp->installEventFilter(this);
}

void SettingsWindow::endShortcutCapture() {
    if (!capturing_) return;
    capturing_ = false;
    qApp->removeEventFilter(this);
}

void SettingsWindow::stateChanged() {
    updateShortcutStatus();
    updateRetryAudio();
}

void SettingsWindow::updateRetryAudio() {
    // A kept recording is offered again only while the session is idle; the button disappears as
    // soon as recording or processing starts.
    retryAudioButton_->setVisible(session_.hasKeptRecording() && !session_.isRecording() && !session_.isProcessing());
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (capturing_ && event->type() == QEvent::KeyPress) {
        // The filter sees events for objects of every kind, and those that aren't widgets give
        // null here and pass through. Widgets count when they belong to this window or to
        // alsoCapturing_, so typing in any other window goes on as usual.
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && (target->window() == this || target->window() == alsoCapturing_))
            return captureKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool SettingsWindow::captureKeyPress(QKeyEvent* event) {
    // Repeats and lone modifiers are swallowed without asking the session. For Ctrl+F8 the press
    // of Ctrl stops here, and F8 then arrives with Ctrl among its modifiers.
    if (event->isAutoRepeat() || isModifierKey(event->key())) return true;
    const std::optional<std::string> characters = keyText(*event);
    // The view passed on points into characters, which therefore has to be a local that outlives
    // the call.
    const std::string refusal =
        session_.captureKeyPress(event->nativeScanCode(), event->nativeModifiers(),
                                 characters ? std::optional<std::string_view>(*characters) : std::nullopt);
    // The capture goes on; the reason stays until the shortcut's state changes.
    if (!refusal.empty()) shortcutStatus_->setText(QString::fromStdString(refusal));
    // Reports the press as handled even when it was refused, so that trying a shortcut doesn't
    // type into a field or press a button.
    return true;
}

// Closing only hides the window; a shortcut capture in progress ends with it.
void SettingsWindow::closeEvent(QCloseEvent* event) {
    // The session is told first, while the window is still visible.
    session_.settingsWindowWillClose();
    hide();
    // An accepted close event would let Qt go on closing the window; ignoring it leaves it merely
    // hidden, ready for bringToFront.
    event->ignore();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    // The focused button gets the first chance at the key; what it doesn't use takes Qt's normal
    // path.
    if (!pressFocusedButton(*this, *event)) QWidget::keyPressEvent(event);
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Passes the whole window's width, sidebar included, which is the measure that sideBySideWidth
    // is set against.
    savedDrafts_->layOutComparison(width());
}

} // namespace talkwren
