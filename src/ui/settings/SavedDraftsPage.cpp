/*
 * Presents saved drafts as a list with a preview of the selected one, and offers commands on it.
 * Choosing an entry only tells the session; the preview changes when showDrafts is called with the
 * drafts and the selected id. showDrafts looks that id up and passes the draft, or null, to
 * updatePreview, which derives the texts, the word count, what is visible and, through
 * enableActions, which buttons work. The buttons are created once in the constructor, kept in
 * actions_ and found again by their translated titles.
 */
#include "ui/settings/SavedDraftsPage.h"

#include "ui/settings/CommandButton.h"
#include "ui/settings/DraftHistory.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>

#include <algorithm>

namespace talkwren {

namespace {

QPlainTextEdit* textView() {
    auto* view = new QPlainTextEdit;
    view->setReadOnly(true);
    // Has to follow setReadOnly, which resets the interaction flags itself and would drop
    // selection by keyboard.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setMinimumHeight(76);
    view->setFrameShape(QFrame::NoFrame);
    // Lets the panel behind the text show through instead of the view's own base colour.
    view->viewport()->setAutoFillBackground(false);
    view->document()->setDocumentMargin(8);
    SettingsStyle::setFont(view, 13);
    return view;
}

void showText(QPlainTextEdit* view, const QString& text) {
    view->setPlainText(text);
    // Shows a long text from its first line, wherever the view was scrolled for the draft before.
    view->moveCursor(QTextCursor::Start);
    view->ensureCursorVisible();
}

std::string selectedText(const QPlainTextEdit* view) {
    // Qt marks line breaks inside a selection with the paragraph separator.
    return view->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')).toStdString();
}

qsizetype wordCount(const std::string& text) {
    // Splits at runs of white space and skips empty parts, so " hello  world " counts 2 and an
    // empty text 0. The expression is static to be compiled once.
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    return QString::fromStdString(text).split(whiteSpace, Qt::SkipEmptyParts).size();
}

// Equal as texts: canonically equivalent sequences count as the same.
bool sameText(const std::string& a, const std::string& b) {
    // An "é" stored as one character equals an "e" followed by a combining accent, since both
    // normalize to the same form. Differences in case, spacing or punctuation still count.
    return QString::fromStdString(a).normalized(QString::NormalizationForm_C) ==
           QString::fromStdString(b).normalized(QString::NormalizationForm_C);
}

} // namespace

// The action buttons must exist before updatePreview runs at the end, because enableActions looks
// them up and uses them at once. transcriptPanel_ starts null, as its column needs a button that
// is only made in the body.
SavedDraftsPage::SavedDraftsPage(SessionControls& session, QWidget* parent)
    : QWidget(parent), session_(session), history_(new DraftHistory), draftView_(textView()),
      transcriptView_(textView()),
      draftEmpty_(
          SettingsStyle::note(tr("No saved drafts. Hold the shortcut in an editable field, speak, then release."))),
      draftCount_(SettingsStyle::note({})), comparison_(new QWidget),
      comparisonLayout_(new QBoxLayout(QBoxLayout::TopToBottom, comparison_)), transcriptPanel_(nullptr) {
    history_->didSelect = [this](const SavedDraft& draft) { session_.selectDraft(draft.id); };
    QPushButton* copyTranscript = actionButton(tr("Copy transcript"), &SessionControls::copyTranscript);
    QPushButton* copyDraft = actionButton(tr("Copy draft"), &SessionControls::copyDraft);
    QPushButton* addTerm = actionButton(tr("Add term\u2026"), &SessionControls::addTermFromDraft);
    QPushButton* retry = actionButton(tr("Retry drafting"), &SessionControls::retryDrafting);
    QPushButton* discard = actionButton(tr("Discard"), &SessionControls::discardDraft);
    SettingsStyle::tint(discard, &SettingsStyle::destructive);
    transcriptPanel_ = column(tr("What you said"), transcriptView_, {copyTranscript});
    comparisonLayout_->setContentsMargins(0, 0, 0, 0);
    comparisonLayout_->setSpacing(10);
    comparisonLayout_->addWidget(transcriptPanel_, 1);
    comparisonLayout_->addWidget(column(tr("Drafted text"), draftView_, {retry, copyDraft}), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SettingsStyle::stack(
        {history_, draftEmpty_, comparison_, draftCount_, SettingsStyle::inlineStack({addTerm, nullptr, discard}),
         SettingsStyle::note(tr("Drafts stay on this computer until discarded. Copy never pastes or sends. A manual "
                                "retry saves its result here."))},
        12));
    // Starts in the empty state, with the note visible and the actions disabled, until showDrafts
    // brings a draft.
    updatePreview(nullptr);
}

QPushButton* SavedDraftsPage::actionButton(const QString& title, void (SessionControls::*command)()) {
    QPushButton* button = commandButton(title, session_, command);
    actions_.push_back(button);
    return button;
}

QPushButton* SavedDraftsPage::button(const QString& title) const {
    // Compares the text the button shows now, so a caller must pass the same translated title it
    // was created with, down to the ellipsis. enableActions uses the result without a null check,
    // so renaming a button means changing both places.
    const auto found =
        std::find_if(actions_.begin(), actions_.end(), [&](QPushButton* button) { return button->text() == title; });
    return found == actions_.end() ? nullptr : *found;
}

QWidget* SavedDraftsPage::column(const QString& title, QPlainTextEdit* view, const std::vector<QPushButton*>& buttons) {
    std::vector<QWidget*> header{SettingsStyle::heading(title), nullptr};
    header.insert(header.end(), buttons.begin(), buttons.end());
    // Tells the two otherwise identical text views apart for assistive technology.
    view->setAccessibleName(title);
    return SettingsStyle::group({SettingsStyle::inlineStack(header), view});
}

void SavedDraftsPage::layOutComparison(int windowWidth) {
    // The limit itself counts as wide: 920 gives two columns, 919 stacks them.
    comparisonLayout_->setDirection(windowWidth >= sideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

bool SavedDraftsPage::isSideBySide() const { return comparisonLayout_->direction() == QBoxLayout::LeftToRight; }

void SavedDraftsPage::showDrafts(const DraftStore& drafts, const std::optional<Uuid>& selected) {
    history_->show(drafts, selected);
    // An absent selection equals no draft's id, so it ends like an id that is no longer in the
    // list: with a null draft and the empty state. The pointer refers into the store's items and
    // is not kept after the call.
    const auto found = std::find_if(drafts.items().begin(), drafts.items().end(),
                                    [&](const SavedDraft& draft) { return draft.id == selected; });
    updatePreview(found == drafts.items().end() ? nullptr : &*found);
}

void SavedDraftsPage::updatePreview(const SavedDraft* draft) {
    // Stays absent for a transcript-only draft, so that its text is not shown as a drafted prompt
    // or offered for copying as one.
    const std::optional<std::string> drafted =
        draft && !draft->isTranscriptOnly() ? std::optional<std::string>(draft->text) : std::nullopt;
    showText(draftView_,
             drafted ? QString::fromStdString(*drafted) : tr("A drafted prompt is not available for this transcript."));
    showText(transcriptView_, draft && draft->transcript ? QString::fromStdString(*draft->transcript)
                                                         : tr("This draft was saved without a transcript."));
    comparison_->setVisible(draft != nullptr);
    draftEmpty_->setVisible(draft == nullptr);
    draftCount_->setVisible(draft != nullptr);
    // Counts the draft's text even when it is transcript-only and the draft view shows the
    // fallback message.
    const qsizetype words = draft ? wordCount(draft->text) : 0;
    QString count = words == 1 ? tr("1 word") : tr("%1 words").arg(words);
    // Needs both texts. When they are equal, the transcript's panel is hidden below because it
    // would repeat the draft, and the count line says so instead.
    const bool matches = drafted && draft->transcript && sameText(*drafted, *draft->transcript);
    if (matches) count += QStringLiteral(" \u00b7 ") + tr("Matches the transcript");
    draftCount_->setText(count);
    transcriptPanel_->setVisible(!matches);
    enableActions(draft, drafted.has_value());
}

void SavedDraftsPage::enableActions(const SavedDraft* draft, bool hasDraftedText) {
    // Copying the transcript and retrying depend on the transcript, copying the draft on drafted
    // text, and the other two on a draft being selected. A transcript-only draft with its
    // transcript thus offers everything but "Copy draft".
    const bool hasTranscript = draft && draft->transcript;
    button(tr("Copy draft"))->setEnabled(hasDraftedText);
    button(tr("Copy transcript"))->setEnabled(hasTranscript);
    button(tr("Retry drafting"))->setEnabled(hasTranscript);
    button(tr("Add term\u2026"))->setEnabled(draft != nullptr);
    button(tr("Discard"))->setEnabled(draft != nullptr);
}

std::string SavedDraftsPage::selectedDraftText() const { return selectedText(draftView_); }
std::string SavedDraftsPage::selectedTranscriptText() const { return selectedText(transcriptView_); }

} // namespace talkwren
