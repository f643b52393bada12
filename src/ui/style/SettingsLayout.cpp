/*
 * Builds the labels, columns, lines, rows and cards that settings pages are put together from. The
 * builders return widgets without a parent; placing one in a layout gives it an owner. Colours are
 * set by small apply functions that run once at creation and again on every Appearance::changed().
 * Each of those connections has its widget as context, so it ends when the widget is destroyed.
 */
#include "ui/style/SettingsLayout.h"

#include "ui/style/Appearance.h"
#include "ui/style/SettingsGroup.h"
#include "ui/style/SettingsStyle.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

namespace talkwren::SettingsStyle {

namespace {

QLabel* wrappingLabel(const QString& text, int pixelSize, int weight, bool secondary) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // Shows the text literally; by default a label would treat text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    setFont(label, pixelSize, weight);
    followLabelColour(label, secondary);
    return label;
}

void addViews(QBoxLayout* layout, const std::vector<QWidget*>& views) {
    for (QWidget* view : views) {
        if (view) {
            layout->addWidget(view);
        } else {
            layout->addStretch(1);
        }
    }
}

// Text before the free room of a line takes that room itself: a heading or a note then wraps only
// when the line is full, not at the toolkit's guess of a pleasing width.
bool takesFreeRoom(const QWidget* view) {
    // Accepts a label or any widget with a vertical layout, such as stack() makes. The view must
    // not be null; a view without a layout simply fails the second test.
    return qobject_cast<const QLabel*>(view) || qobject_cast<const QVBoxLayout*>(view->layout());
}

} // namespace

void setFont(QWidget* widget, int pixelSize, int weight) {
    // Starts from the widget's present font, so the family and other attributes are kept.
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    widget->setFont(font);
}

QFont monospaced(int pixelSize, int weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void followLabelColour(QLabel* label, bool secondary) {
    // Colours are resolved for the window the label is in at that moment. keepDark() emits
    // changed(), which is how labels already inside such a window turn to its colours.
    auto apply = [label, secondary] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, secondary ? secondaryLabel(label) : SettingsStyle::label(label));
        label->setPalette(palette);
    };
    apply();
    QObject::connect(&Appearance::shared(), &Appearance::changed, label, apply);
}

namespace {

// The toolkit's style shades a bezel colour lighter (white on the purple fell to 2.7:1) and draws
// its focus in the highlight colour, unseen on a purple bezel: a tinted bezel is drawn as given,
// with the focus as an outline in the label colour.
QString bezelSheet(const QWidget* button, const QColor& title, const QColor& bezel) {
    // The 2-pixel border is always present in the bezel's colour, so gaining focus recolours it
    // without moving the title. name() drops the alpha, so the partly transparent label colour
    // becomes a solid focus outline. darker(120) divides the brightness by 1.2 for the pressed
    // state.
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 2px solid %2; border-radius: 5px;"
                          " padding: 2px 10px; }"
                          "QPushButton:pressed { background: %3; border-color: %3; }"
                          "QPushButton:focus { border-color: %4; }")
        .arg(title.name(), bezel.name(), bezel.darker(120).name(), SettingsStyle::label(button).name());
}

} // namespace

void tint(QWidget* button, QColor (*title)(const QWidget*), QColor (*bezel)(const QWidget*)) {
    auto apply = [button, title, bezel] {
        // With a bezel the whole look comes from a style sheet; without one only the title's
        // palette colour changes and the toolkit draws the button as usual.
        if (bezel) {
            button->setStyleSheet(bezelSheet(button, title(button), bezel(button)));
            return;
        }
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, title(button));
        button->setPalette(palette);
    };
    apply();
    QObject::connect(&Appearance::shared(), &Appearance::changed, button, apply);
}

void clearLayout(QLayout* layout) {
    // takeAt returns null once the layout is empty. It hands over the item, which must be deleted
    // here; that does not delete the item's widget.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* view = item->widget()) {
            view->hide();
            // Detached at once, so the page no longer holds the view while its deletion waits for
            // the event loop.
            view->setParent(nullptr);
            view->deleteLater();
        }
        delete item;
    }
}

QLabel* heading(const QString& text) { return wrappingLabel(text, 13, QFont::DemiBold, false); }
QLabel* note(const QString& text, int pixelSize) { return wrappingLabel(text, pixelSize, QFont::Normal, true); }
QLabel* body(const QString& text, int pixelSize) { return wrappingLabel(text, pixelSize, QFont::Normal, false); }

QWidget* stack(const std::vector<QWidget*>& views, int spacing) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    addViews(layout, views);
    return column;
}

QWidget* inlineStack(const std::vector<QWidget*>& views) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (auto view = views.begin(); view != views.end(); ++view) {
        // True when the next entry exists and is null. For {note, nullptr, button} the note takes
        // the stretch in place of the null and the button keeps its natural width; for {button,
        // nullptr, button} an empty stretch separates the two.
        const bool roomFollows = std::next(view) != views.end() && !*std::next(view);
        if (*view && roomFollows && takesFreeRoom(*view)) {
            layout->addWidget(*view, 1);
            // Steps onto the null just used up, and the loop's own increment then passes it.
            // roomFollows guarantees that entry exists, so this cannot run past the end.
            ++view;
        } else if (*view) {
            layout->addWidget(*view);
        } else {
            layout->addStretch(1);
        }
    }
    return line;
}

QWidget* group(const std::vector<QWidget*>& views) { return new SettingsGroup(views); }

QWidget* row(const QString& label, QWidget* control) {
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    QLabel* title = body(label);
    // The equal width lines up the controls of successive rows, each starting at 122 + 16 = 138
    // pixels. The control must not be null, as its accessible name is set below.
    title->setFixedWidth(122);
    layout->addWidget(title);
    layout->addWidget(control, 1);
    control->setAccessibleName(label);
    return line;
}

QWidget* separatorLine() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    auto apply = [line] {
        QPalette palette = line->palette();
        // A plain frame draws its line in the WindowText colour, so that is the role to change.
        palette.setColor(QPalette::WindowText, SettingsStyle::separator());
        line->setPalette(palette);
    };
    apply();
    QObject::connect(&Appearance::shared(), &Appearance::changed, line, apply);
    return line;
}

} // namespace talkwren::SettingsStyle
