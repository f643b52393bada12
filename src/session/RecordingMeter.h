#pragma once

#include "platform/MainThread.h"

#include <functional>
#include <limits>
#include <memory>

namespace talkwren {

// Animates the recording indicator's waveform from the recorder's level, 30 times a second:
// loud enough input opens it quickly, silence lets it fall slowly, and with reduced motion it only
// shows "speaking" or "quiet".
class RecordingMeter {
public:
    // Shows a level from 0 to 1, and whether motion is reduced.
    using Show = std::function<void(double level, bool reduceMotion)>;
    // The recorder's average power in decibels.
    using ReadLevel = std::function<float()>;

    RecordingMeter(std::shared_ptr<MainThread> mainThread, std::function<bool()> reduceMotion);

    void start(Show show, ReadLevel readLevel);
    void stop();
    bool isRunning() const { return timer_.isActive(); }
    double amplitude() const { return amplitude_; }

private:
    static constexpr double speechHold = 0.22;

    void render();
    bool spokeRecently(double since) const { return since - lastLoudTime_ < speechHold; }

    std::shared_ptr<MainThread> mainThread_;
    std::function<bool()> reduceMotion_;
    MainThread::Timer timer_;
    Show show_;
    ReadLevel readLevel_;
    double amplitude_ = 0;
    double lastLoudTime_ = -std::numeric_limits<double>::infinity();
    double started_ = 0;
};

} // namespace talkwren
