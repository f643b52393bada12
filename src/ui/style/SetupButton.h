#pragma once

#include <QPushButton>

namespace talkwren {

// The guide's navigation and action buttons: a rounded violet bar, bright for the page's main
// button, muted otherwise, 36 points high with a centred 15-point semibold title.
class SetupButton final : public QPushButton {
    Q_OBJECT
public:
    explicit SetupButton(const QString& title = {}, QWidget* parent = nullptr);

    bool isPrimary() const { return primary_; }
    // Redraws only when the flag changed.
    void setPrimary(bool primary);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool primary_ = false;
};

} // namespace talkwren
