#include "ui/settings/DiagnosticsPage.h"

#include "ui/settings/CommandButton.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace talkwren {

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
    return SettingsStyle::group(
        {SettingsStyle::inlineStack({SettingsStyle::heading(tr("Activity log")), nullptr,
                                     commandButton(tr("Copy diagnostics"), session_, &SessionControls::copyLogs)}),
         SettingsStyle::separatorLine(), logView_});
}

void DiagnosticsPage::showLog(const std::vector<std::string>& lines) {
    QStringList joined;
    for (const std::string& line : lines) joined << QString::fromStdString(line);
    logView_->setPlainText(joined.join('\n'));
    logView_->moveCursor(QTextCursor::End);
}

void DiagnosticsPage::showInputLevel(double level) {
    level_->setValue(static_cast<int>(std::clamp(level, 0.0, 1.0) * 1000));
}

} // namespace talkwren
