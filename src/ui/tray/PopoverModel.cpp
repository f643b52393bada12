/*
 * Turns the session's state into the texts and flags the popover shows. inputsFrom takes a
 * snapshot of the session, and derive computes the model from that snapshot alone, so the same
 * inputs give the same model in a given language. The tooltip and login title are built later from
 * fields derive copied. draftMenuTitle stands apart and shortens a draft to one menu line.
 */
#include "ui/tray/PopoverModel.h"

#include "ui/TranslatedMessage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <QTextBoundaryFinder>

namespace talkwren {

namespace {

constexpr qsizetype menuTitleCharacters = 54;

// Characters as a person counts them: a flag or an accented letter is one.
qsizetype graphemeBoundary(const QString& text, qsizetype characters) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype counted = 0; counted < characters; ++counted) {
        // The text ended before the count was reached, so nothing needs cutting.
        if (finder.toNextBoundary() < 0) return -1;
    }
    // A text of exactly the allowed length also gives -1 and gets no ellipsis. Otherwise the
    // result is an index in QString's own units, ready for left().
    return finder.position() < text.size() ? finder.position() : -1;
}

std::string utf8(const QString& text) { return text.toStdString(); }

// A problem or a missing setup step said in one sentence has no short headline: the badge names
// the kind of state instead and the sentence becomes the detail line, where it has room.
std::optional<std::string> kindBadge(const SessionStatus& status) {
    // With a detail present the headline serves as the badge, so no kind name is needed.
    if (status.detail) return std::nullopt;
    switch (status.kind) {
    case SessionStatus::Kind::problem: return utf8(QCoreApplication::translate("talkwren::PopoverModel", "Stopped"));
    case SessionStatus::Kind::setupNeeded:
        return utf8(QCoreApplication::translate("talkwren::PopoverModel", "Setup needed"));
    default: return std::nullopt;
    }
}

} // namespace

PopoverModel PopoverModel::derive(const Inputs& in) {
    PopoverModel model;
    // A ready status counts only while the monitor is on. Ready then comes before recording, and
    // recording before processing.
    const bool ready = in.monitorEnabled && in.status.kind == SessionStatus::Kind::ready;
    model.indicator = ready           ? Indicator::ready
                      : in.recording  ? Indicator::recording
                      : in.processing ? Indicator::processing
                                      : Indicator::other;
    const std::optional<std::string> shortState = kindBadge(in.status);
    const std::string headline = utf8(translated(in.status.headline));
    model.badge = ready        ? utf8(QCoreApplication::translate("talkwren::PopoverModel", "Active"))
                  : shortState ? *shortState
                               : headline;
    model.keyName = in.keyName;
    if (!ready) {
        if (in.recording && in.recordingByToggle) {
            model.detail = utf8(QCoreApplication::translate("talkwren::PopoverModel", "Toggle again to draft."));
        } else if (in.recording) {
            model.detail = utf8(QCoreApplication::translate("talkwren::PopoverModel", "Release %1 to draft.")
                                    .arg(QString::fromStdString(in.keyName)));
        } else if (in.status.kind == SessionStatus::Kind::paused) {
            model.detail =
                utf8(QCoreApplication::translate("talkwren::PopoverModel", "Choose On to resume recording."));
        } else {
            // The sentence is shown once: a problem without a detail gets the badge "Stopped" and
            // its headline here, while one with a detail keeps the headline as badge and shows the
            // detail here. With neither, the line stays unset.
            if (shortState) {
                model.detail = headline;
            } else if (in.status.detail) {
                model.detail = utf8(translated(*in.status.detail));
            }
        }
    }
    // At most one of the two titles is set: a kept recording can be retried only when nothing is
    // being recorded or processed.
    if (in.recording) {
        model.cancelTitle = utf8(QCoreApplication::translate("talkwren::PopoverModel", "Cancel recording"));
    } else if (in.processing) {
        model.cancelTitle = utf8(QCoreApplication::translate("talkwren::PopoverModel", "Cancel processing"));
    } else if (in.keptRecording) {
        model.retryTitle = utf8(QCoreApplication::translate("talkwren::PopoverModel", "Retry audio"));
    }
    model.onSelected = in.monitorEnabled;
    // Both choices can be off at once, when the monitor is disabled without being paused.
    model.pausedSelected = !in.monitorEnabled && in.paused;
    model.switchEnabled = !in.capturingShortcut;
    model.draftCount = in.draftCount;
    model.login = in.login;
    model.loginLabel = in.loginLabel;
    return model;
}

PopoverModel::Inputs PopoverModel::inputsFrom(const SessionControls& session, LoginSwitchState login,
                                              const std::string& loginLabel) {
    // Designated initialisers must follow the order in which Inputs declares its fields.
    return {.monitorEnabled = session.isMonitorEnabled(),
            .status = session.currentStatus(),
            .recording = session.isRecording(),
            .recordingByToggle = session.isRecordingByToggle(),
            .processing = session.isProcessing(),
            .keptRecording = session.hasKeptRecording(),
            .paused = session.isPaused(),
            .capturingShortcut = session.isCapturingShortcut(),
            .keyName = session.shownShortcutTitle(),
            .draftCount = session.drafts().items().size(),
            .login = login,
            .loginLabel = loginLabel};
}

std::string PopoverModel::shortcutTooltip() const {
    return utf8(QCoreApplication::translate("talkwren::PopoverModel", "Hold %1 to record. Release to draft.")
                    .arg(QString::fromStdString(keyName)));
}

std::string PopoverModel::loginTitle() const {
    return utf8(
        login == LoginSwitchState::mixed
            ? QCoreApplication::translate("talkwren::PopoverModel", "Launch at login \u00b7 approval needed\u2026")
            : QCoreApplication::translate("talkwren::PopoverModel", "Launch at login"));
}

std::string draftMenuTitle(const SavedDraft& draft) {
    // Runs of spaces, tabs and line breaks become one space before the count, so a draft of
    // several lines fits one menu row and blanks don't use up the limit.
    const QString words =
        QString::fromStdString(draft.text).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
    const qsizetype cut = graphemeBoundary(words, menuTitleCharacters);
    // The ellipsis comes on top of the 54 characters, so a cut title has 55.
    const QString title = cut < 0 ? words : words.left(cut) + QString::fromUtf8("\u2026");
    // The transcript prefix is added after the cut and doesn't count towards the limit, whatever
    // its length in translation.
    return utf8(draft.isTranscriptOnly()
                    ? QCoreApplication::translate("talkwren::PopoverModel", "Transcript: %1").arg(title)
                    : title);
}

} // namespace talkwren
