#include "ui/settings/DraftHistory.h"

#include "ui/TranslatedMessage.h"
#include "ui/style/SettingsLayout.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace talkwren {

namespace {

constexpr int dayRowHeight = 23;
constexpr int draftRowHeight = 41;

QDateTime localTime(const Date& date) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.timePoint().time_since_epoch()).count());
}

} // namespace

DraftHistory::DraftHistory(QWidget* parent) : QListWidget(parent) {
    setAccessibleName(tr("Draft history"));
    setFixedHeight(156);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::itemSelectionChanged, this, &DraftHistory::selectionMoved);
}

QString DraftHistory::dayTitle(const QDate& created, const QDate& today) {
    if (created == today) return tr("Today");
    if (created == today.addDays(-1)) return tr("Yesterday");
    return QLocale().toString(created, QLocale::ShortFormat);
}

QString DraftHistory::titleLine(const SavedDraft& draft) {
    return QString::fromStdString(draft.transcript.value_or(draft.text)).simplified();
}

QString DraftHistory::detailLine(const SavedDraft& draft) {
    QStringList parts{QLocale().toString(localTime(draft.created).time(), QLocale::ShortFormat)};
    if (draft.style) parts << translatedMessage(draft.style->title());
    if (draft.isTranscriptOnly()) parts << tr("Transcript only");
    return parts.join(QStringLiteral(" \u00b7 "));
}

void DraftHistory::show(const DraftStore& drafts, const std::optional<Uuid>& selected) {
    reloading_ = true;
    clear();
    entries_.clear();
    const QDate today = QDate::currentDate();
    std::optional<QDate> previousDay;
    QListWidgetItem* selectedItem = nullptr;
    for (auto draft = drafts.items().rbegin(); draft != drafts.items().rend(); ++draft) {
        const QDate day = localTime(draft->created).date();
        if (day != previousDay) addDay(dayTitle(day, today));
        previousDay = day;
        addDraft(*draft);
        if (draft->id == selected) selectedItem = item(count() - 1);
    }
    if (selectedItem) {
        setCurrentItem(selectedItem, QItemSelectionModel::ClearAndSelect);
        scrollToItem(selectedItem);
    }
    setVisible(!drafts.items().empty());
    reloading_ = false;
}

void DraftHistory::addDay(const QString& title) {
    entries_.emplace_back(title);
    auto* row = new QListWidgetItem(this);
    row->setFlags(Qt::ItemIsEnabled);
    row->setSizeHint(QSize(0, dayRowHeight));
    QLabel* heading = SettingsStyle::heading(title);
    heading->setContentsMargins(8, 3, 8, 0);
    setItemWidget(row, heading);
}

void DraftHistory::addDraft(const SavedDraft& draft) {
    entries_.emplace_back(draft);
    auto* row = new QListWidgetItem(this);
    row->setSizeHint(QSize(0, draftRowHeight));
    row->setData(Qt::AccessibleTextRole, titleLine(draft));
    auto* title = new QLabel;
    title->setTextFormat(Qt::PlainText);
    // Truncated at the tail rather than widening the row.
    title->setText(fontMetrics().elidedText(titleLine(draft), Qt::ElideRight, std::max(100, viewport()->width() - 16)));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    SettingsStyle::followLabelColour(title, false);
    QLabel* detail = SettingsStyle::note(detailLine(draft), 11);
    detail->setWordWrap(false);
    auto* cell = new QWidget;
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(detail);
    setItemWidget(row, cell);
}

void DraftHistory::selectionMoved() {
    if (reloading_) return;
    const int index = currentRow();
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    const auto* draft = std::get_if<SavedDraft>(&entries_[index]);
    if (!draft || !didSelect) return;
    // Reported once the list's own signal is over: the answer rebuilds the list.
    QMetaObject::invokeMethod(
        this, [this, chosen = *draft] { didSelect(chosen); }, Qt::QueuedConnection);
}

} // namespace talkwren
