#pragma once

#include "platform/AudioPlayer.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

class QAudioSink;
class QBuffer;

namespace talkwren {

// Plays through the default output with QAudioSink. Files are decoded with the codecs first, so
// every format the recorder writes plays without further plugins; the interface's two sounds are
// short tones made here, rising to open and falling to close.
class QtAudioPlayer final : public AudioPlayer {
public:
    QtAudioPlayer();
    ~QtAudioPlayer() override;

    std::optional<std::string> play(const std::string& path) override;
    void stop() override;
    void playSound(UISound sound) override;

private:
    std::optional<std::string> playSamples(const std::vector<std::int16_t>& samples);

    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QBuffer> buffer_;
    QByteArray playing_;
};

} // namespace talkwren
