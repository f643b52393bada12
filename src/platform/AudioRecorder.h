#pragma once

#include "core/Message.h"

#include <functional>
#include <optional>
#include <string>

namespace talkwren {

// Why a recording did not start: the session log's line, and what the status shows after
// "Recording failed" where the user can do something about it.
struct RecordingStartFailure {
    std::string description;
    std::optional<Message> remedy = std::nullopt;
};

// Records the microphone into a file while the recording shortcut is held. Main thread only; the
// encode-error report arrives on the main thread, never from inside a call to this interface.
//
// Linux: the default input through Qt (20 ms buffers), encoded with FFmpeg's aac encoder into the
// ipod (.m4a) container by the codecs module, loaded at the first recording.
class AudioRecorder {
public:
    // The recording broke off while encoding; with the system's description of the error when it
    // gives one.
    using EncodeErrorHandler = std::function<void(const std::optional<std::string>& description)>;

    virtual ~AudioRecorder() = default;

    // Starts recording the default microphone into a new file at `path`: AAC in MPEG-4, 44,100 Hz,
    // mono. The file is created new with mode 0600, since it holds the user's speech; an existing
    // file or link at that path is never opened. Answers absent once recording runs, else why it
    // could not start: the system's description when the file or the encoder could not be set up,
    // "Microphone could not start recording" when the input would not start; with a remedy when
    // Talkwren's own codecs could not be loaded. The caller removes any file left at `path` after a
    // failure.
    virtual std::optional<RecordingStartFailure> start(const std::string& path, EncodeErrorHandler onEncodeError) = 0;

    // Finishes and closes the file; safe to call when not recording.
    virtual void stop() = 0;

    // True from start until stop, or until the input stopped by itself (a device went away).
    virtual bool isRecording() const = 0;
    // Seconds of audio recorded by the current recording, or by the last one after it stopped.
    virtual double currentTime() const = 0;
    // The average power of channel 0 over the latest audio, in decibels (0 is full scale);
    // -160 when silent or not recording.
    virtual float averagePower() const = 0;
};

} // namespace talkwren
