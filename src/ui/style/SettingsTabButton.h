#pragma once

#include "ui/style/Symbols.h"

#include <QAbstractButton>

namespace talkwren {

// A sidebar tab that draws itself: a rounded fill when selected, a faint one while hovered or
// pressed, the symbol in the accent colour when selected, and the title.
class SettingsTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    SettingsTabButton(const QString& title, Symbol symbol, QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    // Also the button's checked state.
    void setSelected(bool selected);
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override { return {152, 34}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Symbol symbol_;
    bool selected_ = false;
    bool hovering_ = false;
};

} // namespace talkwren
