/*
 * Draws the pieces of the status popover with QPainter, from text, flags and counts handed in
 * through setters. A setter stores its value and calls update(); the next paintEvent() reads the
 * stored value and asks SettingsStyle for colours at that moment, so a change between light and
 * dark needs nothing more than the repaint that followAppearance() requests. Text is measured in
 * one method and painted in another with the same systemFont() arguments, and the two must change
 * together or text gets cut or sits off centre. What a click does is left to whoever connects to
 * the buttons.
 */
#include "ui/tray/PopoverParts.h"

#include "ui/style/Appearance.h"
#include "ui/style/SettingsStyle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace talkwren {

namespace {

// Names its translation context outright, because ShortcutStrip declares no Q_OBJECT and its tr()
// would search under the base class instead. The constructor measures this string and paintEvent()
// draws it, so both take it from here.
QString shortcutTitle() { return QCoreApplication::translate("talkwren::ShortcutStrip", "Shortcut"); }

// Fixed in both appearances, unlike the SettingsStyle colours, so white drawn on top of it keeps
// the same contrast.
QColor purple() { return QColor::fromRgbF(0.43f, 0.16f, 0.85f); }

// Sizes are in pixels, so the text keeps step with the fixed pixel geometry around it whatever
// point size the application font has. Ordinary text keeps the application font's family; for
// monospaced text the style hint lets Qt pick another fixed-width face where no family is called
// "monospace".
QFont systemFont(int pixels, QFont::Weight weight = QFont::Normal, bool monospaced = false) {
    QFont font = monospaced ? QFont("monospace") : QFont();
    if (monospaced) font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Works on a copy, so a member such as indicator_ keeps its own alpha when it is passed in.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// A capsule filled and outlined by a 1-point line drawn inside its edge.
void capsule(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& border) {
    // Half the height as radius makes both ends half circles: a rect 24 high gets a radius of 12.
    const double radius = rect.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    // Callers pass Qt::transparent as the border to get a fill without a line.
    if (border.alpha() == 0) return;
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so half of a 1-wide line would fall outside rect. Moving the
    // path in by 0.5 keeps the line inside, and the radius is taken again from the reduced height.
    const QRectF inside = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inside, inside.height() / 2, inside.height() / 2);
}

// The keyboard focus: a 2-point outline just inside the shape, in the accent colour unless the
// shape is filled with purple already.
void focusRing(QPainter& painter, const QRectF& rect, double radius, const QColor& color = SettingsStyle::accent()) {
    // Changes the painter's pen and brush without restoring them, so callers must set a pen again
    // before they draw text.
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
}

// Repaints the widget whenever the desktop switches between light and dark.
void followAppearance(QWidget* widget) {
    // The widget is also the connection's context object, so Qt drops the connection when the
    // widget is destroyed and the lambda can't run on a dead pointer.
    QObject::connect(&Appearance::shared(), &Appearance::changed, widget, [widget] { widget->update(); });
}

} // namespace

PopoverHeader::PopoverHeader(QWidget* parent) : QWidget(parent) { followAppearance(this); }

// The badge is painted, not held in a label, so the accessible name is what gives its text to a
// screen reader.
void PopoverHeader::setBadge(const QString& text, const QColor& indicator) {
    badge_ = text;
    indicator_ = indicator;
    setAccessibleName(text);
    // The whole text, for when the badge has to cut it.
    setToolTip(text);
    update();
}

// The popover's 360 less its layout margin of 12 on each side.
QSize PopoverHeader::sizeHint() const { return {336, 24}; }

namespace {

QFont titleFont() { return systemFont(13, QFont::Medium); }
QFont badgeFont() { return systemFont(11, QFont::Medium); }

// The badge's dot and padding around its text.
constexpr double badgeChrome = 8 + 6 + 5 + 8;
// titleRect() uses tileSide and gap to place the name to the right of the tile, and paintEvent()
// subtracts the same two to get back to the tile.
constexpr double tileSide = 24;
constexpr double gap = 8;

} // namespace

// The extra 1 on the width leaves room for rounding in the measured text. With 4 of side padding,
// the name starts at 4 + 24 + 8 = 36.
QRectF PopoverHeader::titleRect() const {
    const QRectF content = QRectF(rect()).adjusted(4, 0, -4, 0);
    const double width = QFontMetricsF(titleFont()).horizontalAdvance(QStringLiteral("Talkwren")) + 1;
    return {content.left() + tileSide + gap, content.top(), width, content.height()};
}

// The room is what lies between the name and the right padding, less the gap and the badge's own
// chrome. In a header 336 wide with a name 60 wide, that is 332 - 96 - 8 - 27 = 201 for the text.
// The lower bound of 0 covers a header too narrow for any badge text.
QString PopoverHeader::shownBadge() const {
    const QRectF content = QRectF(rect()).adjusted(4, 0, -4, 0);
    const double room = content.right() - titleRect().right() - gap - badgeChrome;
    return QFontMetricsF(badgeFont()).elidedText(badge_, Qt::ElideRight, std::max(0.0, room));
}

// Measures the text as cut by shownBadge(), not badge_ itself, so the capsule fits what is drawn.
// It is anchored at the right, so longer text moves its left edge towards the name.
QRectF PopoverHeader::badgeRect() const {
    const QRectF content = QRectF(rect()).adjusted(4, 0, -4, 0);
    const QFontMetricsF metrics(badgeFont());
    const double width = badgeChrome + metrics.horizontalAdvance(shownBadge());
    const double height = metrics.height() + 6;
    return {content.right() - width, content.center().y() - height / 2, width, height};
}

void PopoverHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF title = titleRect();
    const QRectF tile(title.left() - gap - tileSide, title.center().y() - tileSide / 2, tileSide, tileSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(purple());
    painter.drawRoundedRect(tile, 6, 6);
    drawSymbol(painter, Symbol::waveform, tile.adjusted(4, 6, -4, -6), Qt::white);

    painter.setFont(titleFont());
    painter.setPen(SettingsStyle::label());
    painter.drawText(title, Qt::AlignVCenter, QStringLiteral("Talkwren"));

    const QRectF badge = badgeRect();
    capsule(painter, badge, withOpacity(indicator_, 0.1), withOpacity(indicator_, 0.3));
    painter.setPen(Qt::NoPen);
    painter.setBrush(indicator_);
    painter.drawEllipse(QRectF(badge.left() + 8, badge.center().y() - 3, 6, 6));
    painter.setFont(badgeFont());
    painter.setPen(SettingsStyle::label());
    // The text starts after the left padding, dot and gap, 8 + 6 + 5 = 19, and ends 8 before the
    // edge. These are the parts summed in badgeChrome, so a change there has to be made here too.
    painter.drawText(badge.adjusted(19, 0, -8, 0), Qt::AlignVCenter, shownBadge());
}

SwitchSegment::SwitchSegment(const QString& title, bool isOn, QWidget* parent) : QAbstractButton(parent), isOn_(isOn) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, not focused by a click: the ring shows only for keyboard use.
    setFocusPolicy(Qt::TabFocus);
    // The title passed in is already translated and fills %1, so a screen reader gets "Recording
    // shortcut On" instead of a bare "On".
    setAccessibleName(QCoreApplication::translate("talkwren::ShortcutStrip", "Recording shortcut %1").arg(title));
    followAppearance(this);
}

// Separate from QAbstractButton's checked state: a click doesn't change selected_, and selecting
// one segment doesn't clear the other, so the owner must set both. The description carries the
// state that is otherwise shown by colour alone.
void SwitchSegment::setSelected(bool selected) {
    selected_ = selected;
    setAccessibleDescription(selected ? QCoreApplication::translate("talkwren::ShortcutStrip", "selected") : QString());
    update();
}

QSize SwitchSegment::sizeHint() const {
    const QFontMetrics metrics(systemFont(11, QFont::Medium));
    return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 8};
}

void SwitchSegment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isOn_;
    // An unselected segment paints no background, which lets the strip's own capsule show through.
    if (selected_) capsule(painter, rect(), on ? purple() : SettingsStyle::primary(0.12), Qt::transparent);
    // The ring sits 1 inside the edge, so its radius is 1 less than the capsule's. It turns white
    // on the purple fill, where the accent colour could be hard to see.
    if (hasFocus())
        focusRing(painter, rect(), height() / 2.0 - 1, selected_ && on ? Qt::white : SettingsStyle::accent());
    painter.setFont(systemFont(11, QFont::Medium));
    QColor foreground = selected_ && on ? QColor(Qt::white) : SettingsStyle::primary();
    if (!isEnabled()) foreground.setAlphaF(0.4f);
    painter.setPen(foreground);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

ShortcutStrip::ShortcutStrip(QWidget* parent)
    : QWidget(parent), keyCapsule_(new QWidget(this)),
      on_(new SwitchSegment(QCoreApplication::translate("talkwren::ShortcutStrip", "On"), true, this)),
      paused_(new SwitchSegment(QCoreApplication::translate("talkwren::ShortcutStrip", "Paused"), false, this)) {
    // The layout only reserves places here: the title and key capsule are empty widgets, and
    // paintEvent() draws at their positions.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    auto* title = new QWidget(this);
    title->setFixedWidth(QFontMetrics(systemFont(13, QFont::Medium)).horizontalAdvance(shortcutTitle()) + 2);
    layout->addWidget(title);
    layout->addWidget(keyCapsule_);
    layout->addStretch();
    auto* segments = new QWidget(this);
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(2, 2, 2, 2);
    segmentLayout->setSpacing(0);
    // Adding the segments to this layout makes the segments widget their parent in place of the
    // strip. paintEvent() relies on that to find the switch's outline.
    segmentLayout->addWidget(on_);
    segmentLayout->addWidget(paused_);
    layout->addWidget(segments);
    followAppearance(this);
}

// The capsule is as wide as the name plus 8 on each side, and the fixed size makes the layout
// place it anew. The font must match the one paintEvent() uses for the name.
void ShortcutStrip::setKeyName(const QString& name) {
    keyName_ = name;
    const QFontMetrics metrics(systemFont(11, QFont::Normal, true));
    keyCapsule_->setFixedSize(metrics.horizontalAdvance(name) + 16, metrics.height() + 6);
    update();
}

void ShortcutStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF strip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(SettingsStyle::primary(0.12), 1));
    painter.setBrush(SettingsStyle::panel());
    painter.drawRoundedRect(strip, 12, 12);

    painter.setFont(systemFont(13, QFont::Medium));
    painter.setPen(SettingsStyle::label());
    // Runs from the left margin up to the key capsule, so it follows the capsule's position as the
    // layout sets it.
    painter.drawText(QRectF(12, 0, keyCapsule_->x() - 12, height()), Qt::AlignVCenter, shortcutTitle());

    const QRectF key = keyCapsule_->geometry();
    capsule(painter, key, SettingsStyle::canvas(), SettingsStyle::primary(0.12));
    painter.setFont(systemFont(11, QFont::Normal, true));
    painter.setPen(SettingsStyle::label());
    painter.drawText(key, Qt::AlignCenter, keyName_);

    // The segments widget is a direct child of the strip, so its geometry is already in the
    // strip's coordinates. Children paint after their parent, which puts the segments on top of
    // this capsule.
    const QWidget* segments = on_->parentWidget();
    capsule(painter, segments->geometry(), SettingsStyle::canvas(), SettingsStyle::primary(0.12));
}

PopoverDivider::PopoverDivider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(9);
    followAppearance(this);
}

void PopoverDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(SettingsStyle::separator(), 1));
    // Half of the height 9 is 4.5, the middle of a pixel row at normal scale, so the 1-wide line
    // fills that one row.
    painter.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
}

PopoverRow::PopoverRow(Symbol symbol, const QString& title, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol) {
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    setMinimumHeight(28);
    followAppearance(this);
}

// accented affects the symbol's colour alone; the title stays in the label colour.
void PopoverRow::setSymbol(Symbol symbol, bool accented) {
    symbol_ = symbol;
    accented_ = accented;
    update();
}

QSize PopoverRow::sizeHint() const { return {336, 28}; }

void PopoverRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keyboard focus gets the same highlight as the pointer, and the ring in addition.
    if (hovered_ || hasFocus()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SettingsStyle::primary(Appearance::shared().isIncreasedContrast() ? 0.18 : 0.09));
        painter.drawRoundedRect(rect(), 5, 5);
    }
    if (hasFocus()) focusRing(painter, rect(), 5);
    const QRectF content = QRectF(rect()).adjusted(6, 0, -6, 0);
    const QColor secondary = SettingsStyle::secondaryLabel();
    drawSymbol(painter, symbol_, QRectF(content.left() + 1, content.center().y() - 7.5, 15, 15),
               accented_ ? SettingsStyle::accent() : secondary);
    painter.setFont(systemFont(13));
    painter.setPen(SettingsStyle::label());
    // The title starts 26 into the content, clear of the symbol, which ends at 16.
    painter.drawText(QRectF(content.left() + 17 + 9, content.top(), content.width() - 26, content.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());

    // Marks how far the right side is still free; the count branch moves it left past the chevron.
    // In a row 336 wide the content ends at 330, the chevron takes 320 to 330 and the pill ends at
    // 314.
    double right = content.right();
    // Tests whether a count is set, not its value, so 0 is drawn as a pill too. A row with both a
    // count and trailing text shows just the count.
    if (count_) {
        drawSymbol(painter, Symbol::chevronRight, QRectF(right - 10, content.center().y() - 5, 10, 10), secondary);
        right -= 10 + 6;
        const QFont countFont = systemFont(11, QFont::Normal, true);
        const QString count = QString::number(*count_);
        const double width = QFontMetricsF(countFont).horizontalAdvance(count) + 16;
        const double height = QFontMetricsF(countFont).height() + 4;
        const QRectF pill(right - width, content.center().y() - height / 2, width, height);
        capsule(painter, pill, SettingsStyle::primary(0.1), Qt::transparent);
        painter.setFont(countFont);
        painter.setPen(secondary);
        painter.drawText(pill, Qt::AlignCenter, count);
    } else if (!trailing_.isEmpty()) {
        painter.setFont(systemFont(11, QFont::Normal, true));
        painter.setPen(secondary);
        painter.drawText(QRectF(content.left(), content.top(), content.width(), content.height()),
                         Qt::AlignVCenter | Qt::AlignRight, trailing_);
    }
}

void PopoverRow::enterEvent(QEnterEvent*) {
    hovered_ = true;
    update();
}

void PopoverRow::leaveEvent(QEvent*) {
    hovered_ = false;
    update();
}

// Clears the highlight so that a row hidden while under the pointer, as when its click closes the
// popover, doesn't come back highlighted.
void PopoverRow::hideEvent(QHideEvent*) { hovered_ = false; }

} // namespace talkwren
