#pragma once

#include "session/SessionControls.h"

#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;
class QProgressBar;

namespace talkwren {

// The Diagnostics page: the version, the microphone level with the last recording's actions, the
// activity log and a way to cancel processing. The log shows its newest lines unless the user has
// scrolled up to read older ones.
class DiagnosticsPage final : public QWidget {
    Q_OBJECT
public:
    DiagnosticsPage(SessionControls& session, const QString& version, const QString& build, QWidget* parent = nullptr);

    void showLog(const std::vector<std::string>& lines);
    // 0 to 1.
    void showInputLevel(double level);

    QProgressBar* levelMeter() const { return level_; }
    QPlainTextEdit* logView() const { return logView_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAudioGroup();
    QWidget* buildLogGroup();
    void showNewest();

    SessionControls& session_;
    QProgressBar* level_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
    std::vector<std::string> shownLines_;
    bool followsNewest_ = true;
};

} // namespace talkwren
