#pragma once

#include "session/SessionControls.h"

#include <QWidget>

#include <string>
#include <vector>

class QPlainTextEdit;
class QProgressBar;

namespace talkwren {

// The Diagnostics page: the version, the microphone level with the last recording's actions, the
// activity log and a way to cancel processing.
class DiagnosticsPage final : public QWidget {
    Q_OBJECT
public:
    DiagnosticsPage(SessionControls& session, const QString& version, const QString& build, QWidget* parent = nullptr);

    void showLog(const std::vector<std::string>& lines);
    // 0 to 1.
    void showInputLevel(double level);

    QProgressBar* levelMeter() const { return level_; }
    QPlainTextEdit* logView() const { return logView_; }

private:
    QWidget* buildAudioGroup();
    QWidget* buildLogGroup();

    SessionControls& session_;
    QProgressBar* level_ = nullptr;
    QPlainTextEdit* logView_ = nullptr;
};

} // namespace talkwren
