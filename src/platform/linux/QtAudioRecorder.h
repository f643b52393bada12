#pragma once

#include "core/AudioCodecsModule.h"
#include "platform/AudioRecorder.h"
#include "platform/MainThread.h"

#include <QObject>

#include <memory>

class QAudioSource;
class QIODevice;

namespace talkwren {

// Records the default input through QAudioSource (44,100 Hz, mono, 16-bit, 20 ms buffers) and
// encodes it as it arrives with the codecs, loaded at the first start. Each buffer also sets the
// meter: the average power of its samples.
class QtAudioRecorder final : public QObject, public AudioRecorder {
    Q_OBJECT

public:
    static constexpr char startFailure[] = "Microphone could not start recording";

    explicit QtAudioRecorder(std::shared_ptr<MainThread> mainThread,
                             AudioCodecs& codecs = AudioCodecsModule::installed());
    ~QtAudioRecorder() override;

    std::optional<RecordingStartFailure> start(const std::string& path, EncodeErrorHandler onEncodeError) override;
    void stop() override;
    bool isRecording() const override { return recording_; }
    double currentTime() const override;
    float averagePower() const override { return recording_ ? power_ : silence; }

private:
    static constexpr float silence = -160;

    void readAvailable();
    void inputStateChanged();
    // Ends the recording after the encoder failed, and tells the owner on the main thread.
    void failEncoding(const std::string& description);
    void stopInput();
    // Stops the input and completes the file; the description of a failure, if any.
    std::optional<std::string> finish();

    std::shared_ptr<MainThread> mainThread_;
    AudioCodecs& codecs_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* input_ = nullptr;
    std::unique_ptr<AudioCodecs::Writer> writer_;
    std::shared_ptr<EncodeErrorHandler> onEncodeError_;
    bool recording_ = false;
    std::int64_t samples_ = 0;
    float power_ = silence;
};

} // namespace talkwren
