#include "ui/tray/PopoverModel.h"

#include "session/DiagnosticApp.h"

#include <QRegularExpression>
#include <QString>
#include <QTextBoundaryFinder>

#include <vector>

namespace talkwren {

namespace {

constexpr std::string_view separator = " \u00b7 ";
constexpr qsizetype menuTitleCharacters = 54;

std::vector<std::string> statusParts(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::string::npos; start = found + separator.size()) {
        parts.push_back(text.substr(start, found - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Characters as a person counts them: a flag or an accented letter is one.
qsizetype graphemeBoundary(const QString& text, qsizetype characters) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype counted = 0; counted < characters; ++counted) {
        if (finder.toNextBoundary() < 0) return -1;
    }
    return finder.position() < text.size() ? finder.position() : -1;
}

} // namespace

PopoverModel PopoverModel::derive(const Inputs& in) {
    PopoverModel model;
    const bool ready = in.monitorEnabled && in.statusText.starts_with("Ready \u00b7");
    const std::vector<std::string> parts = statusParts(in.statusText);
    model.indicator = ready ? Indicator::ready
                      : in.recording ? Indicator::recording
                      : in.processing ? Indicator::processing
                                      : Indicator::other;
    model.badge = ready ? "Active" : parts.front();
    model.keyName = in.keyName;
    if (!ready) {
        if (in.recording) {
            model.detail = "Release " + in.keyName + " to draft.";
        } else if (in.statusText.starts_with("Paused \u00b7")) {
            model.detail = "Choose On to resume recording.";
        } else if (parts.size() >= 2) {
            model.detail = parts[1];
        }
    }
    if (in.recording) {
        model.cancelTitle = "Cancel recording";
    } else if (in.processing) {
        model.cancelTitle = "Cancel processing";
    } else if (in.keptRecording) {
        model.retryTitle = "Retry audio";
    }
    model.onSelected = in.monitorEnabled;
    model.pausedSelected = !in.monitorEnabled && in.paused;
    model.switchEnabled = !in.capturingShortcut;
    model.draftCount = in.draftCount;
    model.login = in.login;
    model.loginLabel = in.loginLabel;
    return model;
}

PopoverModel::Inputs PopoverModel::inputsFrom(const DiagnosticApp& app, LoginSwitchState login,
                                              const std::string& loginLabel) {
    return {.monitorEnabled = app.isMonitorEnabled(),
            .statusText = app.statusText(),
            .recording = app.isRecording(),
            .processing = app.isProcessing(),
            .keptRecording = app.hasKeptRecording(),
            .paused = app.isPaused(),
            .capturingShortcut = app.isCapturingShortcut(),
            .keyName = app.shortcut().isModifierOnly() ? app.shownShortcutTitle() : app.shortcut().title,
            .draftCount = app.drafts().items().size(),
            .login = login,
            .loginLabel = loginLabel};
}

std::string PopoverModel::loginTitle() const {
    return login == LoginSwitchState::mixed ? "Launch at login \u00b7 approval needed\u2026" : "Launch at login";
}

std::string draftMenuTitle(const SavedDraft& draft) {
    const QString words =
        QString::fromStdString(draft.text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
    const qsizetype cut = graphemeBoundary(words, menuTitleCharacters);
    const QString title = cut < 0 ? words : words.left(cut) + QString::fromUtf8("\u2026");
    return (draft.isTranscriptOnly() ? "Transcript: " : "") + title.toStdString();
}

} // namespace talkwren
