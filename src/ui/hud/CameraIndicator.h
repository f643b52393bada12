#pragma once

#include "ui/hud/RecordingCapsule.h"

#include <QTimer>

#include <functional>

namespace talkwren {

// The floating recording indicator at the top centre of the screen, under any top panel: it grows
// open with a glow pulse when a recording starts and folds away when it ends. It never takes the
// focus or a click. Opening while open and closing while closed do nothing; a close during the
// opening animation folds from wherever the shape has reached.
class CameraIndicator final {
public:
    struct Hooks {
        // Whether the desktop asks for reduced motion.
        std::function<bool()> reduceMotion;
        // Whether a compositing manager draws the windows.
        std::function<bool()> compositing;
        std::function<void()> playOpenSound;
        std::function<void()> playCloseSound;
        // Seconds on a steady clock; the animation's time.
        std::function<double()> now;
    };

    explicit CameraIndicator(Hooks hooks);

    void open();
    void close();
    void updateWaveform(double level, bool reducedMotion) { capsule_.updateWaveform(level, reducedMotion); }

    bool isOpen() const { return isOpen_; }
    bool isAnimating() const { return animation_.isActive(); }
    const RecordingCapsule& capsule() const { return capsule_; }
    RecordingCapsule& capsule() { return capsule_; }
    // One animation frame at the current time (the 1/60 s timer calls it).
    void step();

private:
    void animate(double target);
    void place();

    Hooks hooks_;
    RecordingCapsule capsule_;
    QTimer animation_;
    bool isOpen_ = false;
    double target_ = 0;
    double started_ = 0;
    double startReveal_ = 0;
    double startGlow_ = 0;
};

} // namespace talkwren
