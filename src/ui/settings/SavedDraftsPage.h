#pragma once

#include "core/DraftStore.h"
#include "core/Uuid.h"
#include "session/SessionControls.h"

#include <QWidget>

#include <optional>
#include <string>

class QBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace talkwren {

class DraftHistory;

// The Saved Drafts page: the list of drafts and, for the selected one, what was said beside the
// drafted text (stacked when the window is narrow), its word count and its actions.
class SavedDraftsPage final : public QWidget {
    Q_OBJECT
public:
    // Windows at least this wide show the transcript and the draft side by side.
    static constexpr int sideBySideWidth = 920;

    explicit SavedDraftsPage(SessionControls& session, QWidget* parent = nullptr);

    // Shows the drafts with the selected one and fills the preview.
    void showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected);
    // Side by side from sideBySideWidth on, stacked below it.
    void layOutComparison(int windowWidth);
    bool isSideBySide() const;

    // The text selected in the draft's and the transcript's views; empty when none.
    std::string selectedDraftText() const;
    std::string selectedTranscriptText() const;

    DraftHistory* history() const { return history_; }
    QPlainTextEdit* draftView() const { return draftView_; }
    QPlainTextEdit* transcriptView() const { return transcriptView_; }
    QWidget* comparison() const { return comparison_; }
    QWidget* transcriptPanel() const { return transcriptPanel_; }
    QLabel* draftCount() const { return draftCount_; }
    QLabel* draftEmpty() const { return draftEmpty_; }
    QPushButton* button(const QString& title) const;

private:
    QWidget* column(const QString& title, QPlainTextEdit* view, const std::vector<QPushButton*>& buttons);
    QPushButton* actionButton(const QString& title, void (SessionControls::*command)());
    void updatePreview(const SavedDraft* draft);
    void enableActions(const SavedDraft* draft, bool hasDraftedText);

    SessionControls& session_;
    DraftHistory* history_;
    QPlainTextEdit* draftView_;
    QPlainTextEdit* transcriptView_;
    QLabel* draftEmpty_;
    QLabel* draftCount_;
    QWidget* comparison_;
    QBoxLayout* comparisonLayout_;
    QWidget* transcriptPanel_;
    std::vector<QPushButton*> actions_;
};

} // namespace talkwren
