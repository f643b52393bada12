#pragma once

#include <QAbstractButton>

namespace talkwren {

// A sidebar tab that draws itself: a rounded fill when selected, a faint one while hovered or
// pressed, the icon tinted with the accent when selected, and the title.
class SettingsTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsTabButton(const QString& title, const QIcon& icon, QWidget* parent = nullptr);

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
    void drawIcon(QPainter& painter) const;

    bool selected_ = false;
    bool hovering_ = false;
};

} // namespace talkwren
