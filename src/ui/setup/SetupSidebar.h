#pragma once

#include "ui/setup/SetupStep.h"

#include <QWidget>

#include <array>

class QLabel;

namespace talkwren {

class SetupStepMarker;

// The guide's sidebar: the brand, then one row per step with its numbered marker, joined by a
// thin line behind the markers.
class SetupSidebar final : public QWidget {
    Q_OBJECT
public:
    explicit SetupSidebar(QWidget* parent = nullptr);

    // Marks the current step, the finished steps before it and the rest as pending.
    void showSteps(SetupStep current, const std::array<bool, 5>& done);

    SetupStepMarker* marker(SetupStep step) const { return markers_[index(step)]; }
    QLabel* label(SetupStep step) const { return labels_[index(step)]; }
    QWidget* row(SetupStep step) const { return rows_[index(step)]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static std::size_t index(SetupStep step) { return static_cast<std::size_t>(step); }
    QWidget* buildBrand();
    QWidget* buildRow(SetupStep step);
    void showRow(SetupStep step, bool current, bool done);

    std::array<QWidget*, 5> rows_{};
    std::array<SetupStepMarker*, 5> markers_{};
    std::array<QLabel*, 5> labels_{};
};

} // namespace talkwren
