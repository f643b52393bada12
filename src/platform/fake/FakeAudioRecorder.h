#pragma once

#include "platform/AudioRecorder.h"
#include "platform/fake/FakeMainThread.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talkwren {

// A recorder that writes a small file in place of audio. Its recorded length follows the fake
// main thread's clock; its level, failures and interruptions are what the test scripts.
class FakeAudioRecorder final : public AudioRecorder {
public:
    // The bytes written to each recording file.
    static constexpr std::string_view fileContent = "fake m4a audio";

    explicit FakeAudioRecorder(std::shared_ptr<FakeMainThread> mainThread);

    // start() fails with this description without creating a file.
    std::optional<RecordingStartFailure> startFailure;
    // The average power averagePower() reports while recording, in decibels.
    float level = -160;

    // The input stops by itself, as when the device goes away.
    void interrupt();
    // The encoder fails: the recording ends, and the handler given to start() hears of it when the
    // main thread next runs.
    void failEncoding(std::optional<std::string> description);

    const std::vector<std::string>& recordedPaths() const { return recordedPaths_; }
    int stopCount() const { return stopCount_; }

    std::optional<RecordingStartFailure> start(const std::string& path, EncodeErrorHandler onEncodeError) override;
    void stop() override;
    bool isRecording() const override { return recording_; }
    double currentTime() const override;
    float averagePower() const override { return recording_ ? level : -160; }

private:
    void finish();

    std::shared_ptr<FakeMainThread> mainThread_;
    std::shared_ptr<EncodeErrorHandler> onEncodeError_;
    bool recording_ = false;
    double startedAt_ = 0;
    double length_ = 0;
    int stopCount_ = 0;
    std::vector<std::string> recordedPaths_;
};

} // namespace talkwren
