/*
 * Runs a setup window of five steps whose current step lives in the user defaults, so a guide that
 * is closed halfway resumes there. Most handlers change some state and then call refresh(), which
 * collects the facts, lets SetupPage::decide() turn them into a page and updates the widgets from
 * it. Provider and server changes go through the settings window's API page, so both windows work
 * on the same stored values. A practice recording is tied to the guide by the generation kept in
 * trial_, and a draft of another generation is ignored.
 */
#include "ui/setup/SetupGuide.h"

#include "core/APIProvider.h"
#include "core/Translatable.h"
#include "session/SessionSettings.h"
#include "ui/TranslatedMessage.h"
#include "ui/settings/APISettings.h"
#include "ui/settings/Permissions.h"
#include "ui/settings/ProviderKeyEditor.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/setup/SetupSidebar.h"
#include "ui/style/Appearance.h"
#include "ui/style/KeyboardActivation.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SetupButton.h"
#include "ui/style/SetupColor.h"
#include "ui/style/SetupSurface.h"
#include "ui/style/ShortcutIllustration.h"
#include "ui/style/Symbols.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace talkwren {

namespace {

const QColor windowBackground(16, 9, 24);
constexpr int iconSide = 88;

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Scroll bars of the dark page: a thin muted handle, no arrows.
const QString darkScrollBars =
    QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                   "QScrollBar::handle:vertical { background: #453A50; border-radius: 4px; min-height: 24px; }"
                   "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                   "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");

// Plain text format keeps characters such as "<" in a message or status line from being read as
// markup. The colour is set on the label's own palette, so it stays when the window's palette is
// applied.
QLabel* label(int pixelSize, int weight, const QColor& colour) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    SettingsStyle::setFont(label, pixelSize, weight);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The guide is dark whatever the desktop's appearance: its own widgets read this palette.
QPalette darkPalette(QPalette palette) {
    palette.setColor(QPalette::Window, windowBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    // This constructor of QColor ignores the alpha byte, so a six-digit value gives an opaque
    // colour.
    palette.setColor(QPalette::Base, QColor(0x291A33));
    // White at 60 % on the field: 6.7:1, where the toolkit's own grey all but vanished.
    palette.setColor(QPalette::PlaceholderText, QColor(0xA9A3AD));
    palette.setColor(QPalette::Button, QColor(0x453A50));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x8742AB));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

// The default serves the practice step. The shortcut and provider steps would get the same symbol,
// but showStepIcon() hides the icon there and asks for none.
Symbol stepSymbol(SetupStep step) {
    switch (step) {
    case SetupStep::microphone: return Symbol::microphone;
    case SetupStep::accessibility: return Symbol::textCursor;
    default: return Symbol::waveform;
    }
}

// The step's large symbol in lavender, drawn at the screen's scale.
QPixmap stepPicture(SetupStep step, qreal ratio) {
    // The pixmap is sized in device pixels while the painter works in logical ones: at a ratio of
    // 2 it is 176 pixels wide, yet the drawing area stays 88. The symbol's rectangle is centred in
    // it, as 17 + 54 + 17 = 88.
    QPixmap pixmap(QSize(iconSide, iconSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawSymbol(painter, stepSymbol(step), QRectF(17, 17, 54, 54), SetupColor::lavender());
    return pixmap;
}

} // namespace

// The widgets are created without a parent and get one when a layout takes them below. The guide
// keeps references to the session, the defaults, the settings window and its API page, so all of
// these must outlive it.
SetupGuide::SetupGuide(SessionControls& session, SettingsWindow& settings, PlatformServices services,
                       Defaults& defaults)
    : session_(session), settings_(settings), services_(std::move(services)), defaults_(defaults),
      apiSettings_(settings.apiSettings()), permissions_(new Permissions(services_, this)),
      probe_(services_.audioRecorder), proof_(services_.accessibility, services_.mainThread, [this] { refresh(); }),
      sidebar_(new SetupSidebar), title_(label(30, QFont::Bold, Qt::white)),
      detail_(label(19, QFont::Normal, SetupColor::secondary())),
      state_(label(15, QFont::Normal, SetupColor::secondary())), icon_(new QLabel),
      illustration_(new ShortcutIllustration), picker_(new QComboBox), serverField_(new QLineEdit), serverRow_(nullptr),
      providerControls_(nullptr), level_(new QProgressBar), output_(new QTextEdit), outputPane_(nullptr),
      action_(new SetupButton), back_(new SetupButton(tr("\u2190  Back"))), next_(new SetupButton(tr("Continue"))) {
    setWindowTitle(tr("Talkwren Setup"));
    // The shortcut step lets the user press a new shortcut here.
    settings_.captureKeysAlsoIn(this);
    resize(840, 535);
    setMinimumSize(735, 480);
    setPalette(darkPalette(palette()));
    setAutoFillBackground(true);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* surface = new SetupSurface;
    auto* sidebarSurface = new SetupSurface(true);
    auto* sidebarLayout = new QVBoxLayout(sidebarSurface);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->addWidget(sidebar_);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(30, 42, 24, 38);
    contentLayout->setSpacing(14);
    contentLayout->addWidget(buildPage(), 1);
    contentLayout->addWidget(buildButtonBar());
    auto* surfaceLayout = new QHBoxLayout(surface);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    surfaceLayout->setSpacing(0);
    surfaceLayout->addWidget(sidebarSurface);
    surfaceLayout->addWidget(content, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    // The key editors are settings cards: inside the guide they are dark too.
    Appearance::shared().keepDark(this);
    connect(action_, &QPushButton::clicked, this, &SetupGuide::act);
    connect(back_, &QPushButton::clicked, this, &SetupGuide::previous);
    connect(next_, &QPushButton::clicked, this, &SetupGuide::advance);
    for (ProviderKeyEditor* editor : editors_) editor->refresh();
}

SetupGuide::~SetupGuide() = default;

QWidget* SetupGuide::buildPage() {
    // The range matches followMicrophone(), which multiplies the level by 1000: a level of 0.25
    // shows as 250.
    level_->setRange(0, 1000);
    level_->setTextVisible(false);
    level_->setFixedHeight(8);
    level_->setAccessibleName(tr("Microphone level"));
    level_->setStyleSheet(QStringLiteral("QProgressBar { background: #33203E; border: none; border-radius: 4px; }"
                                         "QProgressBar::chunk { background: #9EE7C7; border-radius: 4px; }"));
    auto* column =
        SettingsStyle::stack({buildHeader(), buildProviderControls(), state_, level_, buildOutputPane()}, 26);
    auto* document = new QWidget;
    auto* documentLayout = new QVBoxLayout(document);
    documentLayout->setContentsMargins(2, 4, 2, 4);
    // The two stretches centre a short page vertically. They shrink to nothing when the page is
    // taller than the view, which then scrolls.
    documentLayout->addStretch(1);
    documentLayout->addWidget(column);
    documentLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // It would be a tab stop that shows nothing; the wheel and the focused control still scroll it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(document);
    scroll->verticalScrollBar()->setStyleSheet(darkScrollBars);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns background filling on for its widget, so this has to come
    // after that call. Otherwise the document would paint over the surface behind it.
    document->setAutoFillBackground(false);
    return scroll;
}

QWidget* SetupGuide::buildHeader() {
    auto* texts = SettingsStyle::stack({title_, detail_}, 15);
    icon_->setFixedSize(iconSide, iconSide);
    // Decoration: the page's texts say everything.
    icon_->setAccessibleName({});
    auto* header = new QWidget;
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(texts, 1);
    layout->addWidget(illustration_);
    layout->addWidget(icon_);
    return header;
}

QWidget* SetupGuide::buildProviderControls() {
    std::vector<QWidget*> views;
    for (const APIProvider provider : APIProvider::allCases) picker_->addItem(qText(provider.displayName()));
    auto* providerLabel = label(13, QFont::Normal, Qt::white);
    providerLabel->setText(tr("Provider"));
    providerLabel->setFixedWidth(122);
    picker_->setAccessibleName(tr("Provider"));
    views.push_back(SettingsStyle::inlineStack({providerLabel, picker_, nullptr}));
    // activated() comes from the user's choice alone. When prepareProvider() sets the current
    // text, it therefore does not come back here and apply the provider again.
    connect(picker_, &QComboBox::activated, this, &SetupGuide::changeProvider);
    auto* serverLabel = label(13, QFont::Normal, Qt::white);
    serverLabel->setText(tr("Server URL"));
    serverLabel->setFixedWidth(122);
    serverField_->setAccessibleName(tr("Server URL"));
    serverField_->setPlaceholderText(QStringLiteral("http://localhost:8080/v1"));
    serverField_->setMinimumWidth(320);
    // Emitted on Return or when the field loses focus, not for each typed character, so a
    // half-typed address is not sent to be stored. Setting the text from code does not emit it
    // either.
    connect(serverField_, &QLineEdit::editingFinished, this, &SetupGuide::saveServer);
    serverRow_ = SettingsStyle::inlineStack({serverLabel, serverField_, nullptr});
    views.push_back(serverRow_);
    // Every provider gets its editor now, and prepareProvider() later shows the one that is
    // selected. Switching providers therefore only changes visibility.
    for (const APIProvider provider : APIProvider::allCases) {
        auto* editor = new ProviderKeyEditor(provider, services_.secretStore, services_.mainThread);
        // The message is kept in keyMessage_ because refresh() rebuilds the page from facts() each
        // time. It stays until a key changes, the server is saved or the provider page is prepared
        // again.
        editor->onError = [this](const std::string& message) {
            keyMessage_ = message;
            refresh();
        };
        // The session is told before the refresh, so the page is decided from what the session
        // reports after the key change.
        editor->onChange = [this] {
            keyMessage_.clear();
            session_.apiSettingsChanged();
            refresh();
        };
        editors_.push_back(editor);
        views.push_back(editor);
    }
    providerControls_ = SettingsStyle::stack(views, 12);
    return providerControls_;
}

QWidget* SetupGuide::buildOutputPane() {
    output_->setReadOnly(true);
    output_->setAccessibleName(tr("Your first prompt"));
    output_->setFrameShape(QFrame::StyledPanel);
    output_->setMinimumHeight(142);
    output_->verticalScrollBar()->setStyleSheet(darkScrollBars);
    output_->document()->setDocumentMargin(8);
    output_->viewport()->setAutoFillBackground(false);
    SettingsStyle::setFont(output_, 14);
    outputPane_ = output_;
    return outputPane_;
}

QWidget* SetupGuide::buildButtonBar() {
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(back_);
    layout->addStretch(1);
    layout->addWidget(next_);
    layout->addWidget(action_);
    return bar;
}

// Read from the defaults on each call and not cached, so storeSetupStep() is all it takes to
// change the step. The widgets follow at the next refresh().
SetupStep SetupGuide::step() const { return storedSetupStep(defaults_); }

ProviderKeyEditor* SetupGuide::editor() const {
    const APIProvider provider = SessionSettings(defaults_).provider();
    const auto found = std::find_if(editors_.begin(), editors_.end(),
                                    [provider](ProviderKeyEditor* editor) { return editor->provider() == provider; });
    // The fallback needs at least one editor, so this may be called only after
    // buildProviderControls() has filled the list.
    return found == editors_.end() ? editors_.front() : *found;
}

// A recording that is not the guide's trial does not count as busy, so it does not lock the Back
// button.
bool SetupGuide::busy() const {
    return isTrial(session_.generation()) && (session_.isRecording() || session_.isProcessing());
}

bool SetupGuide::isFront() const { return isVisible() && isActiveWindow(); }

// Answers false when the guide is not in front, and on the practice step. On the other steps it
// answers true, and the shortcut step also remembers the first press, so that its page can show
// that the shortcut arrived. Later presses need no refresh.
bool SetupGuide::takeShortcutPress() {
    if (!isFront() || step() == SetupStep::practice) return false;
    if (step() == SetupStep::shortcut && !shortcutSeen_) {
        shortcutSeen_ = true;
        refresh();
    }
    return true;
}

void SetupGuide::present() {
    // A guide that is already open is only raised. Preparing the provider page again would cancel
    // a key the user is typing.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Comes before refresh(), because facts() reads the selected editor and the key message that
    // this sets up.
    if (step() == SetupStep::provider) prepareProvider();
    refresh();
    settings_.hide();
    show();
    raise();
    activateWindow();
}

// An empty result means that the current shortcut can stay. Text comes back only if modifier-only
// shortcuts are unavailable and the chosen one is of that kind; act() tests for emptiness to
// decide whether to capture a new shortcut.
std::string SetupGuide::keyShortcutNeeded() const {
    const std::optional<Message> unavailable = session_.modifierOnlyUnavailable();
    return unavailable && session_.isShortcutModifierOnly() ? translated(*unavailable).toStdString() : std::string();
}

SetupFacts SetupGuide::facts() const {
    ProviderKeyEditor* current = editor();
    const bool keyEventsAllowed = permissions_->inputMonitoringAllowed();
    // The toggle shortcut is asked about only while key events are not allowed. For the key entry,
    // isHidden() is used and not isVisible(): present() refreshes before the window is shown, when
    // isVisible() would be false for every child, even for an entry that is open.
    return {.microphone = services_.microphoneAccess->status(),
            .accessibilityOn = proof_.holds(),
            .accessibilityPaneName = services_.systemSettings->accessibilityPaneName(),
            .keyEventsAllowed = keyEventsAllowed,
            .canAddToggleShortcut = !keyEventsAllowed && services_.systemSettings->canAddToggleShortcut(),
            .toggleShortcutKeys = keyEventsAllowed ? std::string() : services_.systemSettings->toggleShortcutKeys(),
            .keyShortcutNeeded = keyShortcutNeeded(),
            .capturingShortcut = session_.isCapturingShortcut(),
            .shortcutActive = session_.isMonitorEnabled(),
            .shortcutSeen = shortcutSeen_,
            .shortcutTitle = session_.shownShortcutTitle(),
            .shortcutStatus =
                SettingsWindow::shortcutStatusText(session_.isMonitorEnabled(), session_.isPaused(), keyEventsAllowed)
                    .toStdString(),
            .dataHandling = APISettings::dataHandling(SessionSettings(defaults_)).toStdString(),
            .keyMessage = keyMessage_,
            // A provider that needs no key is ready without one.
            .keySaved = current->hasKey() || !current->provider().requiresKey(),
            .keyEntryOpen = !current->keyEditor()->isHidden(),
            .hasDraft = !output_->toPlainText().isEmpty(),
            .recording = session_.isRecording(),
            .busy = busy(),
            .statusLine = session_.currentStatus().text()};
}

// Permissions are read again first, because facts() depends on them. The proof gets the
// explanation still on screen from the previous refresh; at the very first one the label is empty,
// and check() returns without a search. The proof's answer calls refresh() again, but only if it
// differs from the last one, so the two do not chase each other.
void SetupGuide::refresh() {
    permissions_->refresh();
    // The explanation on screen is what the proof looks for: every step shows one.
    proof_.check(detail_->text().toStdString());
    const SetupStep current = step();
    const SetupFacts known = facts();
    const SetupPage page = SetupPage::decide(current, known);
    std::array<bool, 5> done{};
    // The step's number is the index into an array of five, so a step added to the enumeration
    // needs a larger array here and in the sidebar's call.
    for (const SetupStep each : allSetupSteps) done[static_cast<std::size_t>(each)] = SetupPage::isDone(each, known);
    sidebar_->showSteps(current, done);
    showPage(current, page);
    showButtons(current, page);
    followMicrophone(current, known);
}

void SetupGuide::showPage(SetupStep step, const SetupPage& page) {
    title_->setText(QString::fromStdString(page.title));
    detail_->setText(QString::fromStdString(page.detail));
    illustration_->setVisible(!page.illustratedKeys.empty());
    illustration_->setShortcut(QString::fromStdString(page.illustratedKeys));
    showStepIcon(step);
    // The tick refreshes ten times a second: an unchanged line is left alone, so a selection in it stays.
    const QString state = QString::fromStdString(page.state);
    if (state_->text() != state) state_->setText(state);
    state_->setVisible(!state.isEmpty());
    providerControls_->setVisible(step == SetupStep::provider);
    // The pane stays hidden on the practice step until a draft has arrived, and disappears again
    // when a new trial clears the text.
    outputPane_->setVisible(step == SetupStep::practice && !output_->toPlainText().isEmpty());
}

void SetupGuide::showStepIcon(SetupStep step) {
    const bool shown = step != SetupStep::shortcut && step != SetupStep::provider;
    icon_->setVisible(shown);
    // The drawn step is remembered as its number plus one, because a property that was never set
    // reads as 0. Without the offset, a step numbered 0 would look already drawn and its icon
    // would stay blank. The check also spares redrawing the picture at every tick.
    if (shown && icon_->property("step").toInt() != static_cast<int>(step) + 1) {
        icon_->setPixmap(stepPicture(step, icon_->devicePixelRatioF()));
        icon_->setProperty("step", static_cast<int>(step) + 1);
    }
}

void SetupGuide::showButtons(SetupStep step, const SetupPage& page) {
    action_->setText(QString::fromStdString(page.action));
    action_->setVisible(!page.action.empty());
    action_->setEnabled(!session_.isProcessing());
    action_->setPrimary(page.actionIsPrimary);
    // Exactly one of the two buttons is primary at a time; keyPressEvent() relies on this to find
    // the button that Return presses.
    next_->setPrimary(!page.actionIsPrimary);
    // On the microphone step the button is absent until the page allows going on. On the other
    // steps it stays in view and is merely disabled.
    next_->setVisible(step != SetupStep::microphone || page.nextEnabled);
    // The practice step is tested first, so it reads "Finish setup" even while its action is
    // primary. Elsewhere a primary action means that the step is still open, and going on skips
    // it.
    next_->setText(step == SetupStep::practice ? tr("Finish setup")
                   : page.actionIsPrimary      ? tr("Skip for now")
                                               : tr("Continue"));
    next_->setEnabled(page.nextEnabled);
    back_->setEnabled(step != SetupStep::microphone && !busy());
}

// The live level shows only while the guide is in front on the microphone step and the microphone
// is free: a recording of the controller's own always takes precedence.
void SetupGuide::followMicrophone(SetupStep step, const SetupFacts& facts) {
    const bool wanted = step == SetupStep::microphone && facts.microphone == MicrophoneAuthorization::authorized &&
                        isFront() && !session_.isRecording() && !session_.isProcessing();
    if (wanted) {
        // Called at each refresh, which is cheap because start() returns at once when the probe
        // already listens. If it fails, the meter stays hidden and the next refresh tries again.
        probe_.start();
    } else {
        probe_.stop();
    }
    level_->setVisible(probe_.isListening());
    level_->setValue(static_cast<int>(probe_.level() * 1000));
}

// Return presses the focused button, else the page's main button (a field that takes Return, such
// as the key field, keeps it).
void SetupGuide::keyPressEvent(QKeyEvent* event) {
    if (pressFocusedButton(*this, *event)) return;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    SetupButton* primary = action_->isPrimary() ? action_ : next_;
    // A hidden or disabled main button makes Return do nothing; the press does not fall through to
    // the other button.
    if (primary->isVisible() && primary->isEnabled()) primary->click();
}

void SetupGuide::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    emit shownOrHidden();
}

void SetupGuide::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit shownOrHidden();
}

void SetupGuide::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Coming to the front or leaving it changes isFront(), so this refresh starts or stops the
    // microphone probe without waiting for the next tick.
    if (event->type() == QEvent::ActivationChange && isVisible()) refresh();
}

// Where the desktop takes a shortcut of its own for the toggle command and has none yet, adds it;
// otherwise opens the keyboard settings, where the user binds or changes it.
void SetupGuide::addOrOpenToggleShortcut() {
    const SetupFacts now = facts();
    // The call that adds the shortcut stands last, so it runs only if none is bound and the
    // desktop can take one. If it fails, control falls through to the settings below.
    if (now.toggleShortcutKeys.empty() && now.canAddToggleShortcut && services_.systemSettings->addToggleShortcut()) {
        refresh();
        return;
    }
    permissions_->handleInputMonitoring();
}

// On the shortcut step the order matters: a shortcut that cannot work is replaced first, then key
// events are made available, and only then is monitoring turned on. Each click handles the first
// obstacle that remains, and with none left it only refreshes.
void SetupGuide::act() {
    switch (step()) {
    case SetupStep::microphone: permissions_->handleMicrophone(); break;
    case SetupStep::accessibility: permissions_->handleAccessibility(); break;
    case SetupStep::shortcut:
        if (!keyShortcutNeeded().empty()) {
            session_.captureShortcut();
        } else if (!permissions_->inputMonitoringAllowed()) {
            addOrOpenToggleShortcut();
        } else if (!session_.isMonitorEnabled()) {
            session_.enableMonitoring();
        }
        break;
    case SetupStep::provider: break;
    case SetupStep::practice:
        if (session_.isRecording()) {
            session_.finishRecording();
        } else {
            session_.startRecording(true);
        }
        break;
    }
    refresh();
}

// On the first step the index becomes one that has no step, which moveTo() ignores.
void SetupGuide::previous() { moveTo(static_cast<int>(step()) - 1); }

void SetupGuide::advance() {
    // A disabled button emits no click, so this check is for calls that do not come from the
    // button.
    if (!next_->isEnabled()) return;
    if (step() != SetupStep::practice) {
        moveTo(static_cast<int>(step()) + 1);
        return;
    }
    defaults_.write(stored::standaloneSetupComplete, true);
    defaults_.write(stored::dailyUseSetupShown, true);
    // A later showing starts from the beginning.
    storeSetupStep(defaults_, SetupStep::microphone);
    // Goes through closeEvent(), so finishing also stops the probe, ends a trial and clears the
    // practice text.
    close();
}

// An index without a step leaves everything as it was, typed keys included. Otherwise the new step
// is stored before refresh(), which reads it back from the defaults.
void SetupGuide::moveTo(int index) {
    const std::optional<SetupStep> target = setupStepAt(index);
    if (!target) return;
    closeKeyEntries();
    storeSetupStep(defaults_, *target);
    if (*target == SetupStep::provider) prepareProvider();
    refresh();
}

// Typed keys never outlive the page they were typed on.
void SetupGuide::closeKeyEntries() {
    for (ProviderKeyEditor* each : editors_) each->cancelKey();
}

void SetupGuide::prepareProvider() {
    const APIProvider provider = SessionSettings(defaults_).provider();
    picker_->setCurrentText(qText(provider.displayName()));
    keyMessage_.clear();
    closeKeyEntries();
    for (ProviderKeyEditor* each : editors_) each->setVisible(each->provider() == provider);
    serverRow_->setVisible(provider == APIProvider::localServer);
    serverField_->setText(QString::fromStdString(SessionSettings(defaults_).configuration().server));
    ProviderKeyEditor* current = editor();
    current->refresh();
    // The entry opens by itself only for a provider that requires a key and has none. It must come
    // after closeKeyEntries() above, which would shut it again.
    if (!current->hasKey() && provider.requiresKey()) current->editKey();
}

// Stored through the API page, which checks the address and keeps its own field in step.
void SetupGuide::saveServer() {
    apiSettings_.serverField()->setText(serverField_->text());
    apiSettings_.saveServer();
    // Whether the address was accepted is found by reading the stored value back and comparing it
    // with the trimmed text. If they differ, the API page's message is shown here as the key
    // message.
    const bool stored =
        SessionSettings(defaults_).configuration().server == serverField_->text().trimmed().toStdString();
    keyMessage_ = stored ? std::string() : apiSettings_.message()->text().toStdString();
    refresh();
}

// The choice is matched by its display name, so the names must be distinct: with two alike, the
// first would be taken.
void SetupGuide::changeProvider() {
    const QString chosen = picker_->currentText();
    const auto found =
        std::find_if(APIProvider::allCases.begin(), APIProvider::allCases.end(),
                     [&chosen](APIProvider provider) { return qText(provider.displayName()) == chosen; });
    if (found == APIProvider::allCases.end()) return;
    // Must come before prepareProvider(), which reads the provider from the defaults and not from
    // the picker.
    apiSettings_.applyProvider(*found);
    prepareProvider();
    refresh();
}

// The button's own recording counts even if the guide is not in front; one started otherwise
// counts only if it is. In all other cases an older trial is dropped too, so its late draft cannot
// land in the pane.
bool SetupGuide::beginTrialIfVisible(const Uuid& generation, bool fromButton) {
    if (step() == SetupStep::practice && (fromButton || isFront())) {
        trial_ = generation;
        output_->clear();
    } else {
        trial_.reset();
    }
    return trial_.has_value();
}

void SetupGuide::finishTrial(const Uuid& generation, const std::string& draft) {
    // An empty trial_ also differs from the generation, so a draft that arrives after the guide
    // was closed is ignored.
    if (trial_ != generation) return;
    output_->setPlainText(QString::fromStdString(draft));
    output_->verticalScrollBar()->setValue(0);
    trial_.reset();
    refresh();
}

void SetupGuide::closeEvent(QCloseEvent* event) {
    windowWillClose();
    QWidget::closeEvent(event);
}

void SetupGuide::windowWillClose() {
    // Needed here because closing is not followed by a refresh of its own, and the microphone and
    // the scratch file should be released at once.
    probe_.stop();
    // Only a run that belongs to the trial is cancelled; another recording of the session goes on.
    // The check needs trial_, so it is reset afterwards.
    if (trial_ && isTrial(session_.generation()) && (session_.isRecording() || session_.isProcessing())) {
        // The macro only marks the text for translation and passes it on untranslated.
        session_.cancel(QT_TRANSLATE_NOOP("talkwren::Message", "Practice recording cancelled"));
    }
    trial_.reset();
    // With the text gone, facts() reports no draft, so the practice step starts afresh when the
    // guide is shown again.
    output_->clear();
    closeKeyEntries();
}

} // namespace talkwren
