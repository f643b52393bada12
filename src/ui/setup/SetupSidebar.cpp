/*
 * Builds the column that shows progress through the setup steps and restyles it as the user moves
 * on. The constructor makes every row once, and buildRow files its row, marker and label in arrays
 * indexed by the step's enum value. showSteps then changes those same widgets instead of building
 * new ones. Painting is layered: the sidebar draws the joining line, and the rows and markers,
 * being its descendants, paint on top of it.
 */
#include "ui/setup/SetupSidebar.h"

#include "ui/style/SettingsLayout.h"
#include "ui/style/SetupColor.h"
#include "ui/style/SetupStepMarker.h"
#include "ui/style/Symbols.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace talkwren {

namespace {

constexpr int sidebarWidth = 196;
// The longest step name, semibold, fits the sidebar in the desktop's usual (wider) fonts at 14.
constexpr int labelSize = 14;
// QColor ignores the alpha byte of a plain RGB number, so these six-digit values are fully opaque.
const QColor currentRowFill(0x8742AB);
const QColor pendingMarkerFill(0x33203E);
const QColor markedText(0x24122E);
const QColor connectorColour(0x917C9D);

// The application's icon; where the program has none, its waveform on a violet tile.
QPixmap brandIcon() {
    const QIcon icon = QApplication::windowIcon();
    // The pixmap may come back smaller than 44 by 44 if the icon has no larger size; buildBrand
    // fixes the label's size, so the names beside it keep their place.
    if (!icon.isNull()) return icon.pixmap(44, 44);
    QPixmap pixmap(44, 44);
    // A new pixmap starts with undefined contents; without this fill the corners outside the
    // rounded tile could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentRowFill);
    painter.drawRoundedRect(QRectF(0, 0, 44, 44), 10, 10);
    // A 24-pixel symbol inset by 10 is centred in the tile: 10 + 24 + 10 = 44.
    drawSymbol(painter, Symbol::waveform, QRectF(10, 10, 24, 24), Qt::white);
    return pixmap;
}

QLabel* colouredLabel(const QString& text, int pixelSize, int weight, const QColor& colour) {
    auto* label = new QLabel(text);
    SettingsStyle::setFont(label, pixelSize, weight);
    // Works on a copy of the label's palette, so the other roles survive. setColor without a group
    // covers the active, inactive and disabled states alike.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Row fills are painted by the sidebar, behind the rows.
class StepRow final : public QWidget {
public:
    // Changing this does not repaint the row; whoever sets it must call update(), as showRow does.
    bool current = false;

protected:
    void paintEvent(QPaintEvent*) override {
        // Other rows paint nothing of their own, so the joining line stays visible between their
        // markers.
        if (!current) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(currentRowFill);
        painter.drawRoundedRect(rect(), 7, 7);
    }
};

} // namespace

SetupSidebar::SetupSidebar(QWidget* parent) : QWidget(parent) {
    setFixedWidth(sidebarWidth);
    auto* steps = new QWidget;
    auto* stepLayout = new QVBoxLayout(steps);
    stepLayout->setContentsMargins(0, 0, 0, 0);
    stepLayout->setSpacing(4);
    for (const SetupStep step : allSetupSteps) stepLayout->addWidget(buildRow(step));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 60, 0, 0);
    layout->setSpacing(28);
    auto* brand = buildBrand();
    layout->addWidget(brand);
    layout->addWidget(steps);
    layout->addStretch(1);
    // These are the widgets' own margins, which add to their layouts' zero margins. The rows are
    // left with 196 - 10 - 9 = 177 pixels.
    brand->setContentsMargins(18, 0, 0, 0);
    steps->setContentsMargins(10, 0, 9, 0);
}

QWidget* SetupSidebar::buildBrand() {
    auto* icon = new QLabel;
    icon->setPixmap(brandIcon());
    icon->setFixedSize(44, 44);
    auto* names = new QWidget;
    auto* nameLayout = new QVBoxLayout(names);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(1);
    nameLayout->addWidget(colouredLabel(QStringLiteral("Talkwren"), 19, QFont::Bold, Qt::white));
    QLabel* subtitle = colouredLabel(tr("Dictation Utility"), 13, QFont::Normal, SetupColor::secondary());
    subtitle->setWordWrap(true);
    nameLayout->addWidget(subtitle);
    auto* brand = new QWidget;
    auto* layout = new QHBoxLayout(brand);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(icon);
    // The stretch hands the names all the width left over, 196 - 18 - 44 - 10 = 124 pixels, within
    // which the subtitle wraps.
    layout->addWidget(names, 1);
    return brand;
}

QWidget* SetupSidebar::buildRow(SetupStep step) {
    auto* row = new StepRow;
    // Grows for a step name that wraps in a longer language.
    row->setMinimumHeight(40);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(10);
    auto* marker = new SetupStepMarker;
    // tr() looks the text up under this class's context, the one the labels are marked with in
    // setupStepLabel. Passing data() needs a terminating zero, which is there because the views
    // cover whole string literals.
    auto* label = colouredLabel(tr(setupStepLabel(step).data()), labelSize, QFont::Normal, Qt::white);
    label->setWordWrap(true);
    layout->addWidget(marker);
    layout->addWidget(label, 1);
    // The arrays only point at the widgets; ownership goes to the Qt parent once the row is added
    // to a layout.
    rows_[index(step)] = row;
    markers_[index(step)] = marker;
    labels_[index(step)] = label;
    return row;
}

void SetupSidebar::showSteps(SetupStep current, const std::array<bool, 5>& done) {
    for (const SetupStep step : allSetupSteps) {
        // A step counts as done only when it lies before the current one, so current and done are
        // never both true. With shortcut (2) current and all flags set, rows 0 and 1 get ticks,
        // row 2 is current, and rows 3 and 4 stay pending as "4" and "5".
        showRow(step, step == current, static_cast<int>(step) < static_cast<int>(current) && done[index(step)]);
    }
    // A heavier label can wrap differently and shift the markers, and the line is drawn from their
    // positions.
    update();
}

void SetupSidebar::showRow(SetupStep step, bool current, bool done) {
    const int number = static_cast<int>(step) + 1;
    const bool marked = current || done;
    markers_[index(step)]->setLook({.text = done ? QStringLiteral("\u2713") : QString::number(number),
                                    .fill = current ? SetupColor::lavender()
                                            : done  ? SetupColor::mint()
                                                    : pendingMarkerFill,
                                    .border = SetupColor::secondary(),
                                    .borderWidth = marked ? 0 : 1,
                                    .textColor = marked ? markedText : SetupColor::secondary()});
    // The cast holds because buildRow puts nothing but StepRow objects into rows_.
    auto* row = static_cast<StepRow*>(rows_[index(step)]);
    row->current = current;
    row->update();
    QLabel* label = labels_[index(step)];
    SettingsStyle::setFont(label, labelSize, current ? QFont::DemiBold : QFont::Normal);
    // The visible text is never altered here, so the suffix is added to the bare name each time
    // and does not pile up over repeated calls.
    const QString name = label->text();
    label->setAccessibleName(current ? tr("%1, current step").arg(name) : done ? tr("%1, allowed").arg(name) : name);
}

// The line joining the markers, from the first marker's centre to the last one's.
void SetupSidebar::paintEvent(QPaintEvent*) {
    const auto centre = [this](SetupStep step) {
        SetupStepMarker* marker = markers_[index(step)];
        // mapTo needs the sidebar to be an ancestor of the marker; it turns the marker's own
        // centre into sidebar coordinates through the row and the steps column.
        return marker->mapTo(this, marker->rect().center());
    };
    const QPoint top = centre(SetupStep::microphone);
    const QPoint bottom = centre(SetupStep::practice);
    QPainter painter(this);
    // Both ends lie at marker centres, where the markers cover them.
    painter.fillRect(QRect(top.x(), top.y(), 1, bottom.y() - top.y()), connectorColour);
}

} // namespace talkwren
