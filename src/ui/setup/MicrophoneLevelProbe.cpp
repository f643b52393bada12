/*
 * Records into a temporary file just to read the recorder's power, with path_ set exactly while
 * the probe listens.
 */
#include "ui/setup/MicrophoneLevelProbe.h"

#include "session/RecordingFiles.h"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace talkwren {

MicrophoneLevelProbe::MicrophoneLevelProbe(std::shared_ptr<AudioRecorder> recorder) : recorder_(std::move(recorder)) {}

MicrophoneLevelProbe::~MicrophoneLevelProbe() { stop(); }

bool MicrophoneLevelProbe::start() {
    if (path_) return true;
    const std::optional<std::filesystem::path> directory = RecordingFiles::userTemporaryDirectory();
    if (!directory) return false;
    std::filesystem::path path = RecordingFiles::newRecordingPath(*directory);
    // An encoding failure ends the probe by itself: the level then reads as silence.
    if (recorder_->start(path.string(), [](const std::optional<std::string>&) {})) {
        // A non-empty result means the start failed, so whatever file was created is removed and
        // path_ stays empty.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    path_ = std::move(path);
    return true;
}

void MicrophoneLevelProbe::stop() {
    if (!path_) return;
    // The recorder stops before its file is removed.
    recorder_->stop();
    std::error_code ignored;
    std::filesystem::remove(*path_, ignored);
    path_.reset();
}

double MicrophoneLevelProbe::level() const {
    if (!path_ || !recorder_->isRecording()) return 0;
    // Turns decibels into a linear amplitude: 0 dB gives 1, -20 dB gives 0.1.
    return std::clamp(std::pow(10.0, recorder_->averagePower() / 20.0), 0.0, 1.0);
}

} // namespace talkwren
