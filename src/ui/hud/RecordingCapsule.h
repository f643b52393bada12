#pragma once

#include <QWidget>

#include <array>
#include <functional>

namespace talkwren {

// The recording indicator's drawing: a black shape hanging from the top edge with a purple glow
// (where a compositing manager draws transparency) and two groups of five lavender bars that follow
// the voice.
class RecordingCapsule final : public QWidget {
public:
    static constexpr std::array<double, 5> quiet{3, 4, 6, 4, 3};
    static constexpr std::array<double, 5> speaking{6, 14, 10, 19, 8};

    explicit RecordingCapsule(QWidget* parent = nullptr);

    double cameraWidth = 80;
    double cameraHeight = 28;
    // How far the shape is open, 0 (hidden) to 1, and the extra glow of the opening, 0 to 1.
    double reveal = 0;
    double glowBoost = 0;
    // Bar levels from 0 to 1, newest first.
    std::array<double, 5> levels{};
    // Whether a compositing manager draws the windows.
    std::function<bool()> compositing = [] { return true; };

    // A new level from the meter; answers whether anything changed (silence repeats nothing).
    bool updateWaveform(double level, bool reducedMotion);
    // The shape at the current reveal, in the widget's coordinates.
    QPainterPath shape() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawGlow(QPainter& painter, const QPainterPath& outline) const;
    void drawBars(QPainter& painter) const;
};

} // namespace talkwren
