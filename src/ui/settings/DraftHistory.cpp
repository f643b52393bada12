/*
 * Rebuilds the whole list in `show` and reports the user's choice through `didSelect`. `addDay`
 * and `addDraft` each append one entry and one row, so a row number is also an index into
 * `entries_`; that pairing must hold for `selectionMoved` to find the right draft. Each draft row
 * is drawn in two layers: the delegate paints the accent and focus ring, and a `DraftRow` widget
 * on top shows the texts. Both selection changes and appearance changes lead to `colourRows`,
 * which keeps the texts legible on the layer below.
 */
#include "ui/settings/DraftHistory.h"

#include "ui/TranslatedMessage.h"
#include "ui/style/Appearance.h"
#include "ui/style/SettingsLayout.h"
#include "ui/style/SettingsStyle.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace talkwren {

namespace {

constexpr int dayRowHeight = 23;
constexpr int draftRowHeight = 41;

// The result is in the computer's time zone, so headings follow the user's calendar day: a draft
// made at 23:30 UTC is listed under the next day where local time is UTC+1.
QDateTime localTime(const Date& date) {
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.timePoint().time_since_epoch()).count());
}

// Inside the list a label would take the text colour of the list's base, which is the window's.
QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

void setTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A draft's row: its title over its time, style and kind.
class DraftRow final : public QWidget {
public:
    DraftRow(const QString& title, const QString& detail) : title_(plainLabel(title)), detail_(plainLabel(detail)) {
        // Ignoring the title's width hint lets the label shrink with the row, so a long title
        // can't impose a minimum width.
        title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        SettingsStyle::setFont(detail_, 11);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 3, 8, 3);
        layout->setSpacing(0);
        layout->addWidget(title_);
        layout->addWidget(detail_);
    }

    // In the label colours on the card; on the accent of a selected row, in the colour that reads on it.
    void showSelected(bool selected) {
        const QColor onAccent = SettingsStyle::legibleOn(SettingsStyle::accent(this));
        setTextColour(title_, selected ? onAccent : SettingsStyle::label(this));
        setTextColour(detail_, selected ? onAccent : SettingsStyle::secondaryLabel(this));
    }

private:
    QLabel* title_;
    QLabel* detail_;
};

// Fills the selected row with the accent and, while the list has the keyboard focus, rings the
// current row; the rows' own views draw their texts over it. The toolkit's highlight is the
// desktop's blue, and its focus frame is drawn in that highlight, unseen on the accent.
class DraftRowBackground final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const QColor accent = SettingsStyle::accent(option.widget);
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (selected) painter->fillPath(roundedRect(QRectF(option.rect).adjusted(4, 1, -4, -1), 6), accent);
        if (option.state & QStyle::State_HasFocus) {
            // The pen is 2 pixels wide and centred on its path, so a ring inset by 5 and 2 reaches
            // out to 4 and 1, exactly the edge of the fill above. On a selected row the ring takes
            // the contrasting colour, as accent on accent would not show.
            painter->setPen(QPen(selected ? SettingsStyle::legibleOn(accent) : accent, 2));
            painter->drawPath(roundedRect(QRectF(option.rect).adjusted(5, 2, -5, -2), 5));
        }
        painter->restore();
    }

private:
    static QPainterPath roundedRect(const QRectF& rect, double radius) {
        QPainterPath path;
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
};

} // namespace

DraftHistory::DraftHistory(QWidget* parent) : QListWidget(parent) {
    setAccessibleName(tr("Draft history"));
    setFixedHeight(156);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new DraftRowBackground(this));
    connect(this, &QListWidget::itemSelectionChanged, this, &DraftHistory::selectionMoved);
    connect(this, &QListWidget::itemSelectionChanged, this, &DraftHistory::colourRows);
    // The two layers need separate updates: `colourRows` sets the label palettes, while the
    // viewport update makes the delegate paint the accent again.
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        colourRows();
        viewport()->update();
    });
}

// Compares calendar dates, not elapsed hours: a draft from 23:59 is "Yesterday" two minutes later.
// A date after `today` gets the plain date.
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
    // Clearing the list and selecting a row both can emit `itemSelectionChanged`; the flag keeps
    // `selectionMoved` from reporting these as choices by the user, which would start another
    // rebuild.
    reloading_ = true;
    clear();
    entries_.clear();
    const QDate today = QDate::currentDate();
    // Empty at first, so it differs from any day and the newest draft gets a heading. Drafts
    // stored as Monday, Tuesday, Tuesday give five rows: Tuesday's heading, two drafts, Monday's
    // heading, one draft.
    std::optional<QDate> previousDay;
    QListWidgetItem* selectedItem = nullptr;
    for (auto draft = drafts.items().rbegin(); draft != drafts.items().rend(); ++draft) {
        const QDate day = localTime(draft->created).date();
        if (day != previousDay) addDay(dayTitle(day, today));
        previousDay = day;
        addDraft(*draft);
        // The draft just added is the last row. When nothing is to be selected, the comparison
        // with an empty optional is false throughout.
        if (draft->id == selected) selectedItem = item(count() - 1);
    }
    if (selectedItem) {
        setCurrentItem(selectedItem, QItemSelectionModel::ClearAndSelect);
        scrollToItem(selectedItem);
    }
    // Needed even without a selection, since no signal would then colour the new rows.
    colourRows();
    setVisible(!drafts.items().empty());
    reloading_ = false;
}

void DraftHistory::addDay(const QString& title) {
    entries_.emplace_back(title);
    auto* row = new QListWidgetItem(this);
    // Enabled but without the selectable flag, so a heading can't be selected like a draft.
    row->setFlags(Qt::ItemIsEnabled);
    row->setSizeHint(QSize(0, dayRowHeight));
    QLabel* heading = SettingsStyle::heading(title);
    heading->setContentsMargins(8, 3, 8, 0);
    setItemWidget(row, heading);
}

// The title is cut once, for the viewport's width at this moment, less the row's 8-pixel margins
// on both sides: 300 pixels leave 284. The floor of 100 keeps some text when the list is still
// very narrow.
void DraftHistory::addDraft(const SavedDraft& draft) {
    entries_.emplace_back(draft);
    auto* row = new QListWidgetItem(this);
    // The item's hint fixes the row's height; the view does not take it from the widget placed in
    // the row.
    row->setSizeHint(QSize(0, draftRowHeight));
    // The item itself has no text, so assistive tools are given the full title here, not the
    // truncated one.
    row->setData(Qt::AccessibleTextRole, titleLine(draft));
    // The title is truncated at the tail rather than widening the row.
    setItemWidget(row, new DraftRow(fontMetrics().elidedText(titleLine(draft), Qt::ElideRight,
                                                             std::max(100, viewport()->width() - 16)),
                                    detailLine(draft)));
}

void DraftHistory::colourRows() {
    for (int index = 0; index < count(); ++index) {
        // Headings are plain labels, so the cast gives null and they are passed over.
        if (auto* row = dynamic_cast<DraftRow*>(itemWidget(item(index)))) row->showSelected(item(index)->isSelected());
    }
}

void DraftHistory::selectionMoved() {
    if (reloading_) return;
    const int index = currentRow();
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    // Null for a heading, which holds a string. The pointer leads into `entries_`, which a rebuild
    // clears, so the queued call below carries a copy of the draft.
    const auto* draft = std::get_if<SavedDraft>(&entries_[index]);
    if (!draft || !didSelect) return;
    // Reported once the list's own signal is over: the answer rebuilds the list.
    QMetaObject::invokeMethod(
        this, [this, chosen = *draft] { didSelect(chosen); }, Qt::QueuedConnection);
}

} // namespace talkwren
