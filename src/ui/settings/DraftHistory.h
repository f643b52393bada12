#pragma once

#include "core/DraftStore.h"
#include "core/Uuid.h"

#include <QListWidget>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace talkwren {

// The saved drafts, newest first under day headings ("Today", "Yesterday", then the date), each
// with its transcript (or text) on one line and its time, style and kind below. Selecting a draft
// reports it; showing the list again does not. The selected draft is drawn in the style's accent.
class DraftHistory final : public QListWidget {
    Q_OBJECT
public:
    // A day heading's title, or a draft.
    using Entry = std::variant<QString, SavedDraft>;

    explicit DraftHistory(QWidget* parent = nullptr);

    // Called when the user selects a draft row.
    std::function<void(const SavedDraft&)> didSelect;

    // Rebuilds the rows from the drafts (oldest first, as stored) and selects the given one.
    void show(const DraftStore& drafts, const std::optional<Uuid>& selected);
    const std::vector<Entry>& entries() const { return entries_; }

    // The heading of the day of `created`, seen on `today`.
    static QString dayTitle(const QDate& created, const QDate& today);
    // A draft's one-line title: its transcript, else its text, with white space runs made one space.
    static QString titleLine(const SavedDraft& draft);
    // Its time, its style's title and "Transcript only" where they apply, joined by " · ".
    static QString detailLine(const SavedDraft& draft);

private:
    void addDay(const QString& title);
    void addDraft(const SavedDraft& draft);
    void colourRows();
    void selectionMoved();

    std::vector<Entry> entries_;
    bool reloading_ = false;
};

} // namespace talkwren
