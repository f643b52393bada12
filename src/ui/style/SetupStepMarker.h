#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace talkwren {

// A numbered circle of the guide's step list, 22 points across. The guide sets its text and
// colours for each state; the marker itself is not shown to assistive technologies (the row's
// label says the step and its state).
class SetupStepMarker final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString text;
        QColor fill;
        QColor border;
        int borderWidth = 0;
        QColor textColor;
    };

    explicit SetupStepMarker(QWidget* parent = nullptr);

    void setLook(const Look& look);
    QLabel* label() const { return label_; }
    const Look& look() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label_;
    Look look_;
};

} // namespace talkwren
