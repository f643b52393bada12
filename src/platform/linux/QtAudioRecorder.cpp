/*
 * Pulls samples from the default input as they arrive, measures their level and hands them to an
 * AAC writer. Once start() has succeeded, readyRead drives readAvailable(), and a recording ends
 * by stop(), by the input failing or by a write failing. The first two go through finish(), which
 * completes the file; a failed write drops the writer instead. Failures after the start reach the
 * owner through the posted handler, not a return value.
 */
#include "platform/linux/QtAudioRecorder.h"

#include <QAudioSource>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>

namespace talkwren {

namespace {

constexpr int bufferMilliseconds = 20;

// The average power of the samples in decibels of full scale.
float powerOf(const std::int16_t* samples, std::size_t count, float silence) {
    if (count == 0) return silence;
    double sum = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const double sample = samples[index] / 32768.0;
        sum += sample * sample;
    }
    const double mean = sum / double(count);
    // Digital silence has no logarithm, so it gets the floor value. Otherwise, samples all at
    // 16384 are 0.5 of full scale, their mean square is 0.25 and the result is about -6 dB.
    if (mean <= 0) return silence;
    return std::clamp(static_cast<float>(10 * std::log10(mean)), silence, 0.0f);
}

} // namespace

QtAudioRecorder::QtAudioRecorder(std::shared_ptr<MainThread> mainThread, AudioCodecs& codecs)
    : mainThread_(std::move(mainThread)), codecs_(codecs) {}

QtAudioRecorder::~QtAudioRecorder() { stop(); }

std::optional<RecordingStartFailure> QtAudioRecorder::start(const std::string& path, EncodeErrorHandler onEncodeError) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    QAudioFormat format;
    format.setSampleRate(AudioCodecs::aacSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // Checked before the writer is made, so an unusable input never gets as far as creating the
    // file.
    if (device.isNull() || !device.isFormatSupported(format)) return RecordingStartFailure{std::string(startFailure)};
    try {
        writer_ = codecs_.createAacFile(path);
    } catch (const AudioCodecsMissing& missing) {
        return RecordingStartFailure{missing.what(), missing.description()};
    } catch (const AudioFileError& error) {
        return RecordingStartFailure{error.what()};
    }
    source_ = std::make_unique<QAudioSource>(device, format);
    // The duration is in microseconds: 20 ms at 44,100 Hz is 882 samples, or 1,764 bytes.
    source_->setBufferSize(format.bytesForDuration(bufferMilliseconds * 1000));
    connect(source_.get(), &QAudioSource::stateChanged, this, &QtAudioRecorder::inputStateChanged);
    input_ = source_->start();
    if (!input_ || source_->error() != QAudio::NoError) {
        source_.reset();
        input_ = nullptr;
        writer_.reset();
        return RecordingStartFailure{std::string(startFailure)};
    }
    connect(input_, &QIODevice::readyRead, this, &QtAudioRecorder::readAvailable);
    onEncodeError_ = std::make_shared<EncodeErrorHandler>(std::move(onEncodeError));
    // Set only after every step that can fail, so state changes during the start are ignored by
    // inputStateChanged().
    recording_ = true;
    samples_ = 0;
    power_ = silence;
    return std::nullopt;
}

void QtAudioRecorder::stop() {
    if (!recording_) return;
    if (const auto failure = finish()) failEncoding(*failure);
}

// Counts samples written, not time passed: 44,100 samples make one second. The value stays after a
// stop, until the next successful start.
double QtAudioRecorder::currentTime() const { return double(samples_) / AudioCodecs::aacSampleRate; }

void QtAudioRecorder::readAvailable() {
    if (!recording_ || !input_) return;
    const QByteArray data = input_->readAll();
    const auto* samples = reinterpret_cast<const std::int16_t*>(data.constData());
    const auto count = static_cast<std::size_t>(data.size()) / sizeof(std::int16_t);
    if (count == 0) return;
    power_ = powerOf(samples, count, silence);
    try {
        writer_->write(samples, count);
        samples_ += static_cast<std::int64_t>(count);
    } catch (const AudioFileError& error) {
        // With the writer gone, a later finish() has nothing to complete, so this error is
        // reported once.
        stopInput();
        writer_.reset();
        failEncoding(error.what());
    }
}

void QtAudioRecorder::inputStateChanged() {
    // The input stopped by itself, as when the device went away.
    if (recording_ && source_ && source_->state() == QAudio::StoppedState && source_->error() != QAudio::NoError) {
        if (const auto failure = finish()) failEncoding(*failure);
    }
}

void QtAudioRecorder::failEncoding(const std::string& description) {
    // The task holds the handler weakly, so one still queued when the recorder is destroyed or a
    // new start() replaces the handler does nothing.
    mainThread_->post([weakHandler = std::weak_ptr<EncodeErrorHandler>(onEncodeError_), description] {
        if (const auto handler = weakHandler.lock(); handler && *handler) (*handler)(description);
    });
}

void QtAudioRecorder::stopInput() {
    recording_ = false;
    power_ = silence;
    input_ = nullptr;
    if (!source_) return;
    // Disconnected before stopping, so that a deliberate stop does not come back through
    // inputStateChanged().
    source_->disconnect(this);
    source_->stop();
    // Deleted later: this may run inside one of the source's own signals.
    source_.release()->deleteLater();
}

std::optional<std::string> QtAudioRecorder::finish() {
    // Stopping deletes the input device, so what it holds is read first.
    readAvailable();
    stopInput();
    // Moved out of the member so that the writer is released on return, whether or not completing
    // the file succeeds.
    const auto writer = std::move(writer_);
    if (!writer) return std::nullopt;
    try {
        writer->finish();
    } catch (const AudioFileError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

} // namespace talkwren
