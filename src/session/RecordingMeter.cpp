/*
 * Turns level readings into a smoothed amplitude for a callback. start() resets the state and
 * begins a timer; each tick reads the level, notes when it was last loud and shows the result.
 * stop() ends the ticks and shows a final zero.
 */
#include "session/RecordingMeter.h"

#include <algorithm>

namespace talkwren {

namespace {
constexpr double silence = -160;
}

RecordingMeter::RecordingMeter(std::shared_ptr<MainThread> mainThread, std::function<bool()> reduceMotion)
    : mainThread_(std::move(mainThread)), reduceMotion_(std::move(reduceMotion)) {}

void RecordingMeter::start(Show show, ReadLevel readLevel) {
    stop();
    show_ = std::move(show);
    readLevel_ = std::move(readLevel);
    amplitude_ = 0;
    lastLoudTime_ = -std::numeric_limits<double>::infinity();
    started_ = mainThread_->now();
    render();
    // The timer belongs to the meter and stops with it, so its task may use `this`.
    timer_ = mainThread_->runEvery(1.0 / 30, [this] { render(); });
}

void RecordingMeter::stop() {
    timer_.stop();
    readLevel_ = nullptr;
    if (show_) show_(0, true);
    show_ = nullptr;
}

void RecordingMeter::render() {
    const double since = mainThread_->now() - started_;
    double level = silence;
    if (readLevel_) {
        level = readLevel_();
        // Once speech is heard, -48 dB keeps it going for a while where -42 dB was needed to start
        // it, so soft syllables do not make the waveform flicker.
        const double threshold = spokeRecently(since) ? -48 : -42;
        if (level > threshold) lastLoudTime_ = since;
    }
    const bool speaking = spokeRecently(since);
    // A level of -30 dB gives (-30 + 48) / 36 = 0.5; from rest, the first tick rises to 0.5 * 0.65
    // = 0.325.
    const double target = speaking ? std::clamp((level + 48) / 36, 0.12, 1.0) : 0;
    amplitude_ += (target - amplitude_) * (amplitude_ < target ? 0.65 : 0.18);
    const bool reduceMotion = reduceMotion_();
    if (show_) show_(reduceMotion ? (speaking ? 0.65 : 0) : amplitude_, reduceMotion);
}

} // namespace talkwren
