#include "ui/settings/DiagnosticsPage.h"

#include "ui/settings/CommandButton.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace talkwren {

namespace {

// How many of the lines are new: those after the ones that continue the end of the shown lines (the
// log drops its oldest lines as it grows); all of them where none do.
std::size_t newLineCount(const std::vector<std::string>& shown, const std::vector<std::string>& lines) {
    for (std::size_t kept = std::min(shown.size(), lines.size()); kept > 0; --kept) {
        if (std::equal(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(kept),
                       shown.end() - static_cast<std::ptrdiff_t>(kept))) {
            return lines.size() - kept;
        }
    }
    return lines.size();
}

} // namespace

DiagnosticsPage::DiagnosticsPage(SessionControls& session, const QString& version, const QString& build,
                                 QWidget* parent)
    : QWidget(parent), session_(session) {
    QPushButton* cancel = commandButton(tr("Cancel processing"), session_, &SessionControls::cancelClicked);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* view : std::initializer_list<QWidget*>{
             SettingsStyle::body(tr("%1 (build %2)").arg(version, build)), buildAudioGroup(), buildLogGroup(),
             SettingsStyle::inlineStack(
                 {SettingsStyle::note(tr("Credentials and content excluded from exports.")), nullptr, cancel})}) {
        layout->addWidget(view);
    }
}

QWidget* DiagnosticsPage::buildAudioGroup() {
    level_ = new QProgressBar;
    level_->setRange(0, 1000);
    level_->setTextVisible(false);
    level_->setFixedHeight(8);
    level_->setAccessibleName(tr("Microphone level"));
    QPushButton* remove = commandButton(tr("Delete audio"), session_, &SessionControls::deleteAudio);
    SettingsStyle::tint(remove, &SettingsStyle::destructive);
    return SettingsStyle::group(
        {SettingsStyle::heading(tr("Audio")), level_,
         SettingsStyle::inlineStack({commandButton(tr("Play last audio"), session_, &SessionControls::playRecording),
                                     commandButton(tr("Retry audio"), session_, &SessionControls::retryAudio), remove,
                                     nullptr})});
}

QWidget* DiagnosticsPage::buildLogGroup() {
    logView_ = new QPlainTextEdit;
    logView_->setReadOnly(true);
    logView_->setFrameShape(QFrame::NoFrame);
    logView_->setMinimumHeight(120);
    logView_->setFont(SettingsStyle::monospaced(11, QFont::Normal));
    logView_->document()->setDocumentMargin(8);
    logView_->viewport()->setAutoFillBackground(false);
    logView_->setAccessibleName(tr("Activity log"));
    // The newest lines stay in view, through new lines and resizes, until the user scrolls up from
    // them, and again once they scroll back down to them.
    QScrollBar* bar = logView_->verticalScrollBar();
    connect(bar, &QAbstractSlider::actionTriggered, this,
            [this, bar] { followsNewest_ = bar->sliderPosition() >= bar->maximum(); });
    connect(bar, &QAbstractSlider::rangeChanged, this, [this] {
        if (followsNewest_) showNewest();
    });
    return SettingsStyle::group(
        {SettingsStyle::inlineStack({SettingsStyle::heading(tr("Activity log")), nullptr,
                                     commandButton(tr("Copy diagnostics"), session_, &SessionControls::copyLogs)}),
         SettingsStyle::separatorLine(), logView_});
}

// Only the new lines are added, so that a user reading older ones keeps their place and selection.
void DiagnosticsPage::showLog(const std::vector<std::string>& lines) {
    const std::size_t added = newLineCount(shownLines_, lines);
    // Appending beyond the count drops the oldest line and keeps the view on what it showed.
    logView_->setMaximumBlockCount(static_cast<int>(lines.size()));
    if (added == lines.size()) {
        QStringList joined;
        for (const std::string& line : lines) joined << QString::fromStdString(line);
        logView_->setPlainText(joined.join('\n'));
    } else {
        for (auto line = lines.end() - static_cast<std::ptrdiff_t>(added); line != lines.end(); ++line) {
            logView_->appendPlainText(QString::fromStdString(*line));
        }
    }
    shownLines_ = lines;
    if (followsNewest_) showNewest();
}

void DiagnosticsPage::showNewest() {
    logView_->verticalScrollBar()->setValue(logView_->verticalScrollBar()->maximum());
}

// The page opens at the newest lines.
void DiagnosticsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followsNewest_ = true;
    showNewest();
}

void DiagnosticsPage::showInputLevel(double level) {
    level_->setValue(static_cast<int>(std::clamp(level, 0.0, 1.0) * 1000));
}

} // namespace talkwren
