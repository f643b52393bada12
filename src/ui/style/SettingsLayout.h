#pragma once

#include <QColor>
#include <QString>

#include <vector>

class QFont;
class QLabel;
class QLayout;
class QWidget;

// The view builders of the settings pages. Labels they make follow the desktop's light or dark
// appearance by themselves. In the lists of views, nullptr stands for a flexible empty view.
namespace talkwren::SettingsStyle {

// A wrapping label in the label colour, 13 pixels, semibold.
QLabel* heading(const QString& text);
// A wrapping explanatory label in the secondary colour (12 pixels unless given).
QLabel* note(const QString& text, int pixelSize = 12);
// A wrapping label in the label colour.
QLabel* body(const QString& text, int pixelSize = 13);
// A column of views, each as wide as the column.
QWidget* stack(const std::vector<QWidget*>& views, int spacing);
// A line of views with 10 points between them.
QWidget* inlineStack(const std::vector<QWidget*>& views);
// A card (SettingsGroup) of views in a column 7 points apart.
QWidget* group(const std::vector<QWidget*>& views);
// A 122-point label beside the control, which takes the rest of the row and the label as its
// accessible name.
QWidget* row(const QString& label, QWidget* control);
// A horizontal hairline.
QWidget* separatorLine();

// Takes every view out of the layout and deletes it once the event loop is back, so that a button
// may empty the list that holds it.
void clearLayout(QLayout* layout);

// Sets the label's pixel size and weight.
void setFont(QWidget* widget, int pixelSize, int weight = 400);
// The system's fixed-width font at this pixel size and weight (shortcuts, the log).
QFont monospaced(int pixelSize, int weight);
// Tints a button's title (and, where given, its bezel) with colours that follow the appearance.
void tint(QWidget* button, QColor (*title)(const QWidget*), QColor (*bezel)(const QWidget*) = nullptr);
// Keeps the label's text in the label or secondary colour as the appearance changes.
void followLabelColour(QLabel* label, bool secondary);

} // namespace talkwren::SettingsStyle
