/*
 * Runs the recording indicator's opening and closing on a timer. open places the capsule and close
 * lets it fold; both hand a target of 1 or 0 to animate, which notes where the shape and glow
 * stand now, and step moves them on from there by the clock. A late frame therefore skips ahead
 * instead of slowing the animation.
 */
#include "ui/hud/CameraIndicator.h"

#include "ui/hud/OverlayWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace talkwren {

namespace {

constexpr double openSeconds = 0.19;
constexpr double closeSeconds = 0.14;
// The glow rises within 0.12 s, holds, and fades between 0.34 s and 0.92 s after the start.
constexpr double glowRiseSeconds = 0.12;
constexpr double glowFadeStart = 0.34;
constexpr double glowFadeSeconds = 0.58;
constexpr int frameMilliseconds = 1000 / 60;
constexpr double housingWidth = 60;
constexpr double minimumBand = 24;

// Fast at first, then slow: halfway through the time, 0.5 gives 0.875.
double easeOutCubic(double p) { return 1 - std::pow(1 - p, 3); }
double smoothstep(double q) { return q * q * (3 - 2 * q); }

} // namespace

CameraIndicator::CameraIndicator(Hooks hooks) : hooks_(std::move(hooks)) {
    makeOverlay(capsule_);
    capsule_.setWindowTitle(QCoreApplication::translate("talkwren::CameraIndicator", "Talkwren recording"));
    capsule_.compositing = hooks_.compositing;
    animation_.setInterval(frameMilliseconds);
    animation_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&animation_, &QTimer::timeout, &capsule_, [this] { step(); });
}

void CameraIndicator::open() {
    if (isOpen_) return;
    // A close still folding ends here: its last step would hide the shape that opens again.
    animation_.stop();
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect frame = screen->geometry();
    const QRect area = screen->availableGeometry();
    // The band the shape hangs in is as tall as a top panel would be, and starts under it.
    capsule_.cameraWidth = housingWidth;
    // A 32-point panel gives a band of 32; no panel gives 0, so the minimum of 24 applies.
    capsule_.cameraHeight = std::max(double(area.top() - frame.top()), minimumBand);
    const int width = int(capsule_.cameraWidth + 164);
    const int height = int(capsule_.cameraHeight + 36);
    // Centred on the whole screen: 60 + 164 makes the width 224, so on a screen 1920 wide it
    // starts 848 from the left.
    capsule_.setGeometry(frame.x() + (frame.width() - width) / 2, area.top(), width, height);
    capsule_.show();
    capsule_.raise();
    isOpen_ = true;
    hooks_.playOpenSound();
    animate(1);
}

void CameraIndicator::close() {
    if (!isOpen_) return;
    // Closed from here on, though the shape is still folding; open may then be called again at
    // once.
    isOpen_ = false;
    hooks_.playCloseSound();
    animate(0);
}

void CameraIndicator::animate(double target) {
    animation_.stop();
    target_ = target;
    startReveal_ = capsule_.reveal;
    startGlow_ = capsule_.glowBoost;
    // Jumps straight to the end, without the timer and without a glow.
    if (hooks_.reduceMotion()) {
        capsule_.glowBoost = 0;
        capsule_.reveal = target;
        capsule_.update();
        if (target == 0) capsule_.hide();
        return;
    }
    started_ = hooks_.now();
    animation_.start();
}

// Closing from fully open, 0.07 s in, p is 0.5: the reveal is down to 0.125 and the glow to half
// its start.
void CameraIndicator::step() {
    const double t = hooks_.now() - started_;
    const bool opening = target_ == 1;
    const double p = std::min(t / (opening ? openSeconds : closeSeconds), 1.0);
    const double q = std::clamp((t - glowFadeStart) / glowFadeSeconds, 0.0, 1.0);
    capsule_.reveal = startReveal_ + (target_ - startReveal_) * easeOutCubic(p);
    capsule_.glowBoost =
        opening ? (startGlow_ + (1 - startGlow_) * std::min(t / glowRiseSeconds, 1.0)) * (1 - smoothstep(q))
                : startGlow_ * (1 - p);
    capsule_.update();
    if (p < 1) return;
    if (!opening) {
        animation_.stop();
        capsule_.hide();
    } else if (q >= 1) {
        animation_.stop();
    }
}

} // namespace talkwren
