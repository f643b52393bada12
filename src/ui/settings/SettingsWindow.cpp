#include "ui/settings/SettingsWindow.h"

#include "platform/PlatformTexts.h"
#include "session/DiagnosticApp.h"
#include "ui/settings/APISettings.h"
#include "ui/settings/DictionarySettings.h"
#include "ui/settings/DraftingStyleSettings.h"
#include "ui/settings/PermissionRow.h"
#include "ui/settings/Permissions.h"
#include "ui/settings/SavedDraftsPage.h"
#include "ui/style/Appearance.h"
#include "ui/style/SettingsBackgroundView.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"
#include "ui/style/SettingsTabButton.h"
#include "ui/style/Symbols.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <utility>

namespace talkwren {

namespace {

struct PageInfo {
    const char* title;
    const char* icon;
    bool scrolls;
};

// In sidebar order; the icons are the freedesktop theme's of the same meaning.
constexpr std::array<PageInfo, 7> pageInfo{{
    {"General", "preferences-system", true},
    {"API", "network-server", true},
    {"Drafting Style", "format-text-bold", true},
    {"Saved Drafts", "text-x-generic", true},
    {"Dictionary", "accessories-dictionary", true},
    {"About", "help-about", true},
    {"Diagnostics", "utilities-system-monitor", false},
}};

QString platformQText(std::string_view macText) { return QString::fromStdString(platformText(macText)); }

QFont monospaced(int pixelSize, int weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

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

// What the key types without modifiers, as a shortcut's title shows it; absent for keys that type
// nothing.
std::optional<std::string> charactersIgnoringModifiers(const QKeyEvent& event) {
    const int key = event.key();
    if (key < Qt::Key_Space || key > 0xFFFF || key == Qt::Key_unknown) return std::nullopt;
    return QString(QChar(static_cast<char16_t>(key))).toLower().toStdString();
}

} // namespace

SettingsWindow::SettingsWindow(DiagnosticApp& app)
    : app_(app), permissions_(new Permissions(app.services(), this)), pages_(new QStackedWidget),
      statusLabel_(SettingsStyle::note(QStringLiteral("Ready to set up"), 11)), shortcutStatus_(SettingsStyle::note({})),
      sidebarShortcut_(new QLabel), resumeShortcutButton_(new QPushButton(QStringLiteral("Enable shortcut"))),
      shortcutLabel_(new QLabel(QStringLiteral("Fn / Globe"))), loginLabel_(SettingsStyle::note({})),
      loginSwitch_(new QCheckBox) {
    setWindowTitle(QStringLiteral("Talkwren Settings \u00b7 ") + versionText());
    setMinimumSize(700, 560);
    resize(700, 600);
    pages_->addWidget(buildGeneralPage());
    pages_->addWidget(buildAPIPage());
    draftingStyle_ = new DraftingStyleSettings(app_.defaults());
    pages_->addWidget(page(QStringLiteral("Drafting Style"), {draftingStyle_}, true));
    savedDrafts_ = new SavedDraftsPage(app_);
    pages_->addWidget(page(QStringLiteral("Saved Drafts"), {savedDrafts_}, true));
    dictionary_ = new DictionarySettings(app_.defaults());
    pages_->addWidget(page(QStringLiteral("Dictionary"), {dictionary_}, true));
    pages_->addWidget(buildAboutPage());
    pages_->addWidget(buildDiagnosticsPage());
    auto* area = new SettingsBackgroundView(false);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(pages_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildSidebar());
    layout->addWidget(area, 1);
    applyPalette();
    connect(&Appearance::shared(), &Appearance::changed, this, &SettingsWindow::applyPalette);
    savedDrafts_->layOutComparison(width());
    selectPage(SettingsPage::general);
    refreshPermissions();
}

SettingsWindow::~SettingsWindow() { endShortcutCapture(); }

QString SettingsWindow::versionText() const {
    const QString version = QString::fromStdString(app_.appVersion());
    return version == QStringLiteral("development") ? version : QStringLiteral("v") + version;
}

// Controls without colours of their own (fields, buttons, lists) take the window's appearance.
void SettingsWindow::applyPalette() {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, SettingsStyle::canvas());
    palette.setColor(QPalette::WindowText, SettingsStyle::label());
    palette.setColor(QPalette::Base, SettingsStyle::panel());
    palette.setColor(QPalette::AlternateBase, SettingsStyle::canvas());
    palette.setColor(QPalette::Text, SettingsStyle::label());
    palette.setColor(QPalette::Button, SettingsStyle::surface(0xF0F0F3, 0x3A3A40));
    palette.setColor(QPalette::ButtonText, SettingsStyle::label());
    palette.setColor(QPalette::PlaceholderText, SettingsStyle::secondaryLabel());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, SettingsStyle::primary(0.3));
    palette.setColor(QPalette::Disabled, QPalette::Text, SettingsStyle::primary(0.3));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, SettingsStyle::primary(0.3));
    setPalette(palette);
}

QWidget* SettingsWindow::buildSidebar() {
    auto* sidebar = new SettingsBackgroundView(true);
    sidebar->setFixedWidth(176);
    std::vector<QWidget*> tabs;
    for (std::size_t index = 0; index < pageInfo.size(); ++index) {
        auto* tab = new SettingsTabButton(QString::fromLatin1(pageInfo[index].title), QIcon::fromTheme(QString::fromLatin1(pageInfo[index].icon)));
        connect(tab, &SettingsTabButton::clicked, this, [this, index] { selectPage(static_cast<SettingsPage>(index)); });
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
    layout->addWidget(buildShortcutStatus());
    return sidebar;
}

QWidget* SettingsWindow::buildBrand() {
    QLabel* caption = SettingsStyle::note(QStringLiteral("Settings \u00b7 ") + versionText());
    return SettingsStyle::inlineStack(
        {new BrandMark, SettingsStyle::stack({SettingsStyle::heading(QStringLiteral("Talkwren")), caption}, 0)});
}

QWidget* SettingsWindow::buildShortcutStatus() {
    SettingsStyle::setFont(shortcutStatus_, 12);
    sidebarShortcut_->setFont(monospaced(11, QFont::Normal));
    sidebarShortcut_->setWordWrap(true);
    SettingsStyle::followLabelColour(sidebarShortcut_, false);
    connect(resumeShortcutButton_, &QPushButton::clicked, this, [this] { app_.enableMonitoring(); });
    retryAudioButton_ = button(QStringLiteral("Retry audio"), &DiagnosticApp::retryAudio);
    retryAudioButton_->hide();
    return SettingsStyle::group(
        {shortcutStatus_, sidebarShortcut_, statusLabel_, retryAudioButton_, resumeShortcutButton_});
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
    layout->addStretch(1);
    content->setAccessibleName(title);
    if (!scrolls) return content;
    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return scroll;
}

QPushButton* SettingsWindow::button(const QString& title, void (DiagnosticApp::*action)()) {
    auto* push = new QPushButton(title);
    // Not (app_.*action)(): GCC's sanitizer instrumentation of that form reads the object from a register
    // it sets only when the member is virtual.
    connect(push, &QPushButton::clicked, this, [this, action] { std::invoke(action, app_); });
    return push;
}

QWidget* SettingsWindow::buildGeneralPage() {
    auto* setupGuide = new QPushButton(QStringLiteral("Open setup guide\u2026"));
    connect(setupGuide, &QPushButton::clicked, this, [this] {
        if (onOpenSetupGuide) onOpenSetupGuide();
    });
    setupGuide->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return page(QStringLiteral("General"),
                {SettingsStyle::note(QStringLiteral("Hold your shortcut to speak, release to draft. You always review and "
                                                    "send prompts yourself.")),
                 buildShortcutGroup(), buildLoginGroup(), buildPermissionsGroup(),
                 SettingsStyle::note(platformQText("After changing access in System Settings, return here to refresh. "
                                                   "Relaunch if macOS asks you to.")),
                 setupGuide},
                true);
}

QWidget* SettingsWindow::buildShortcutGroup() {
    shortcutLabel_->setFont(monospaced(12, QFont::Medium));
    SettingsStyle::followLabelColour(shortcutLabel_, false);
    QPushButton* change = button(QStringLiteral("Change\u2026"), &DiagnosticApp::captureShortcut);
    SettingsStyle::tint(change, [](const QWidget*) { return QColor(Qt::white); }, &SettingsStyle::systemPurple);
    return SettingsStyle::group(
        {SettingsStyle::inlineStack({SettingsStyle::heading(QStringLiteral("Recording shortcut")), nullptr, shortcutLabel_, change}),
         SettingsStyle::note(QStringLiteral("Inserts into focused fields. Password fields and terminals save to drafts.")),
         SettingsStyle::separatorLine(),
         SettingsStyle::inlineStack({SettingsStyle::note(platformQText("Set Fn / Globe to Do Nothing to avoid conflicts.")),
                                     button(platformQText("Use Fn / Globe"), &DiagnosticApp::useFn),
                                     [this] {
                                         auto* keyboard = new QPushButton(QStringLiteral("Keyboard settings\u2026"));
                                         connect(keyboard, &QPushButton::clicked, this, [this] {
                                             app_.services().systemSettings->openKeyboardSettings();
                                         });
                                         return keyboard;
                                     }()})});
}

QWidget* SettingsWindow::buildLoginGroup() {
    const QString title = platformQText("Launch Talkwren at login");
    loginSwitch_->setAccessibleName(title);
    connect(loginSwitch_, &QCheckBox::clicked, this, [this] { app_.toggleLogin(); });
    return SettingsStyle::group({SettingsStyle::inlineStack(
        {SettingsStyle::stack({SettingsStyle::heading(title), loginLabel_}, 3), nullptr,
         button(platformQText("Login Items\u2026"), &DiagnosticApp::openLoginSettings), loginSwitch_})});
}

QWidget* SettingsWindow::buildPermissionsGroup() {
    microphoneRow_ = permissions_->makeMicrophoneRow();
    accessibilityRow_ = permissions_->makeAccessibilityRow();
    inputMonitoringRow_ = permissions_->makeInputMonitoringRow();
    return SettingsStyle::group({microphoneRow_, SettingsStyle::separatorLine(), accessibilityRow_,
                                 SettingsStyle::separatorLine(), inputMonitoringRow_});
}

QWidget* SettingsWindow::buildAPIPage() {
    apiSettings_ = new APISettings(app_.defaults(), app_.services(), app_.providerClient());
    apiSettings_->onChange = [this] { app_.apiSettingsChanged(); };
    return page(QStringLiteral("API"),
                {SettingsStyle::note(QStringLiteral("Manage your API key, transcription and prompt models, and privacy settings.")),
                 apiSettings_},
                true);
}

QWidget* SettingsWindow::buildAboutPage() {
    return page(QStringLiteral("About"),
                {SettingsStyle::heading(QStringLiteral("Talkwren")),
                 SettingsStyle::body(platformQText("Talkwren is a macOS menu bar app that turns spoken ideas into prompts you "
                                                   "can use in ChatGPT and other AI tools.")),
                 SettingsStyle::body(QStringLiteral(
                     "Hold your recording shortcut and describe what you want. Release it to transcribe your speech and "
                     "draft a prompt. Talkwren inserts the draft into a supported field when possible or keeps it in Saved "
                     "drafts for you to copy. You decide what to send.")),
                 SettingsStyle::separatorLine()},
                true);
}

QWidget* SettingsWindow::buildDiagnosticsPage() {
    QPushButton* cancel = button(QStringLiteral("Cancel processing"), &DiagnosticApp::cancelClicked);
    return page(QStringLiteral("Diagnostics"),
                {SettingsStyle::body(versionText() + QStringLiteral(" (build ") + QString::fromStdString(app_.appBuild()) +
                                     QStringLiteral(")")),
                 buildAudioGroup(), buildLogGroup(),
                 SettingsStyle::inlineStack(
                     {SettingsStyle::note(QStringLiteral("Credentials and content excluded from exports.")), nullptr, cancel})},
                false);
}

QWidget* SettingsWindow::buildAudioGroup() {
    level_ = new QProgressBar;
    level_->setRange(0, 1000);
    level_->setTextVisible(false);
    level_->setFixedHeight(8);
    level_->setAccessibleName(QStringLiteral("Microphone level"));
    QPushButton* remove = button(QStringLiteral("Delete audio"), &DiagnosticApp::deleteAudio);
    SettingsStyle::tint(remove, &SettingsStyle::systemRed);
    return SettingsStyle::group({SettingsStyle::heading(QStringLiteral("Audio")), level_,
                                 SettingsStyle::inlineStack({button(QStringLiteral("Play last audio"), &DiagnosticApp::playRecording),
                                                             button(QStringLiteral("Retry audio"), &DiagnosticApp::retryAudio),
                                                             remove, nullptr})});
}

QWidget* SettingsWindow::buildLogGroup() {
    logView_ = new QPlainTextEdit;
    logView_->setReadOnly(true);
    logView_->setFrameShape(QFrame::NoFrame);
    logView_->setMinimumHeight(120);
    logView_->setFont(monospaced(11, QFont::Normal));
    logView_->document()->setDocumentMargin(8);
    logView_->viewport()->setAutoFillBackground(false);
    logView_->setAccessibleName(QStringLiteral("Activity log"));
    return SettingsStyle::group(
        {SettingsStyle::inlineStack({SettingsStyle::heading(QStringLiteral("Activity log")), nullptr,
                                     button(QStringLiteral("Copy diagnostics"), &DiagnosticApp::copyLogs)}),
         SettingsStyle::separatorLine(), logView_});
}

void SettingsWindow::selectPage(SettingsPage page) {
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    if (page_ == SettingsPage::api && page != SettingsPage::api) apiSettings_->leave();
    page_ = page;
    const auto index = static_cast<std::size_t>(page);
    pages_->setCurrentIndex(static_cast<int>(index));
    for (std::size_t tab = 0; tab < tabButtons_.size(); ++tab) tabButtons_[tab]->setSelected(tab == index);
    if (page == SettingsPage::api) {
        apiSettings_->refreshEditors();
        apiSettings_->refreshModels();
    }
    if (page == SettingsPage::savedDrafts) savedDrafts_->showDrafts(app_.drafts(), app_.selectedDraftID());
}

void SettingsWindow::bringToFront() {
    show();
    raise();
    activateWindow();
}

void SettingsWindow::showStatus(const SessionStatus& status) {
    statusLabel_->setText(QString::fromStdString(status.text()));
}

// A hidden window is not rewritten for every log line and saved draft, which arrive in the middle of
// a dictation: it catches up when it is shown.
void SettingsWindow::showLog(const std::vector<std::string>& lines) {
    if (!isVisible()) {
        logStale_ = true;
        return;
    }
    QStringList joined;
    for (const std::string& line : lines) joined << QString::fromStdString(line);
    logView_->setPlainText(joined.join('\n'));
    logView_->moveCursor(QTextCursor::End);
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
    if (std::exchange(logStale_, false)) showLog(app_.logLines());
    if (std::exchange(draftsStale_, false)) showDrafts(app_.drafts(), app_.selectedDraftID());
}

void SettingsWindow::showLoginState(const std::string& label, LoginSwitchState state) {
    loginLabel_->setText(QString::fromStdString(label));
    loginSwitch_->setTristate(state == LoginSwitchState::mixed);
    loginSwitch_->setCheckState(state == LoginSwitchState::on      ? Qt::Checked
                                : state == LoginSwitchState::mixed ? Qt::PartiallyChecked
                                                                   : Qt::Unchecked);
}

void SettingsWindow::showShortcutTitle(const std::string& title) {
    shortcutLabel_->setText(QString::fromStdString(title));
    sidebarShortcut_->setText(QString::fromStdString(title));
}

void SettingsWindow::showInputLevel(double level) { level_->setValue(static_cast<int>(std::clamp(level, 0.0, 1.0) * 1000)); }

void SettingsWindow::refreshPermissions() {
    permissions_->refresh();
    updateShortcutStatus();
}

void SettingsWindow::updateShortcutStatus() {
    const bool active = app_.isMonitorEnabled();
    const bool paused = app_.isPaused();
    const bool inputAllowed = permissions_->inputMonitoringAllowed();
    QString text = active ? QStringLiteral("Shortcut active")
                   : paused ? QStringLiteral("Shortcut paused")
                   : inputAllowed ? QStringLiteral("Shortcut inactive")
                                  : QStringLiteral("Input Monitoring is needed for your shortcut.");
    shortcutStatus_->setText(text);
    QPalette palette = shortcutStatus_->palette();
    palette.setColor(QPalette::WindowText, active ? SettingsStyle::systemGreen() : SettingsStyle::secondaryLabel());
    shortcutStatus_->setPalette(palette);
    resumeShortcutButton_->setText(active   ? QStringLiteral("Shortcut active")
                                   : paused ? QStringLiteral("Resume shortcut")
                                            : QStringLiteral("Enable shortcut"));
    resumeShortcutButton_->setVisible(inputAllowed && !active);
    resumeShortcutButton_->setEnabled(inputAllowed && !active);
}

void SettingsWindow::openTermEditor(const std::string& spelling, const std::string& heardAs) {
    selectPage(SettingsPage::dictionary);
    bringToFront();
    dictionary_->addTerm(QString::fromStdString(spelling), QString::fromStdString(heardAs));
}

std::string SettingsWindow::selectedDraftText() const { return savedDrafts_->selectedDraftText(); }
std::string SettingsWindow::selectedTranscriptText() const { return savedDrafts_->selectedTranscriptText(); }

void SettingsWindow::beginShortcutCapture() {
    if (capturing_) return;
    capturing_ = true;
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
    retryAudioButton_->setVisible(app_.hasKeptRecording() && !app_.isRecording() && !app_.isProcessing());
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (capturing_ && event->type() == QEvent::KeyPress) {
        auto* target = qobject_cast<QWidget*>(watched);
        if (target && target->window() == this) return captureKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

// Key presses reach the controller in the stored codes, through the backend's own key table.
bool SettingsWindow::captureKeyPress(QKeyEvent* event) {
    if (event->isAutoRepeat() || isModifierKey(event->key())) return true;
    const OwnKeyPress press = app_.services().eventTap->ownKeyPress(event->nativeScanCode(), event->nativeModifiers());
    if (!press.event) {
        // The capture goes on; the reason stays until the shortcut's state changes.
        if (!press.refusal.empty()) shortcutStatus_->setText(QString::fromStdString(press.refusal));
        return true;
    }
    const std::optional<std::string> characters = charactersIgnoringModifiers(*event);
    app_.shortcutCaptureKeyDown(press.event->keyCode, press.event->flags,
                                characters ? std::optional<std::string_view>(*characters) : std::nullopt, true);
    return true;
}

// Closing only hides the window; a shortcut capture in progress ends with it.
void SettingsWindow::closeEvent(QCloseEvent* event) {
    app_.settingsWindowWillClose();
    hide();
    event->ignore();
}

void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    savedDrafts_->layOutComparison(width());
}

} // namespace talkwren
