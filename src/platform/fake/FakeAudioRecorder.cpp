/*
 * Simulates one recording at a time against the fake clock. start() writes the placeholder file,
 * and finish() freezes the length for every way a recording can end. An encoder failure ends the
 * recording at once but reaches the handler through the main thread's queue.
 */
#include "platform/fake/FakeAudioRecorder.h"

#include <cstdio>
#include <utility>

namespace talkwren {

FakeAudioRecorder::FakeAudioRecorder(std::shared_ptr<FakeMainThread> mainThread) : mainThread_(std::move(mainThread)) {}

std::optional<RecordingStartFailure> FakeAudioRecorder::start(const std::string& path,
                                                              EncodeErrorHandler onEncodeError) {
    // A running recording ends and is counted here even when the new start then fails.
    stop();
    if (startFailure) return startFailure;
    // "x": created new, never an existing file, as the real recorder must.
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) return RecordingStartFailure{"The recording file could not be created"};
    std::fwrite(fileContent.data(), 1, fileContent.size(), file);
    std::fclose(file);
    recordedPaths_.push_back(path);
    // Replacing the shared handler also silences a failure still queued from an earlier recording,
    // which holds it only weakly.
    onEncodeError_ = std::make_shared<EncodeErrorHandler>(std::move(onEncodeError));
    recording_ = true;
    startedAt_ = mainThread_->now();
    length_ = 0;
    return std::nullopt;
}

void FakeAudioRecorder::stop() {
    if (!recording_) return;
    ++stopCount_;
    finish();
}

void FakeAudioRecorder::interrupt() {
    if (recording_) finish();
}

void FakeAudioRecorder::failEncoding(std::optional<std::string> description) {
    if (!onEncodeError_) return;
    if (recording_) finish();
    mainThread_->post(
        [weakHandler = std::weak_ptr<EncodeErrorHandler>(onEncodeError_), description = std::move(description)] {
            if (const auto handler = weakHandler.lock(); handler && *handler) (*handler)(description);
        });
}

// A recording from 10 to 12.5 keeps answering 2.5 after it ends.
double FakeAudioRecorder::currentTime() const { return recording_ ? mainThread_->now() - startedAt_ : length_; }

void FakeAudioRecorder::finish() {
    length_ = mainThread_->now() - startedAt_;
    recording_ = false;
}

} // namespace talkwren
