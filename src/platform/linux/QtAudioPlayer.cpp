/*
 * Turns an audio file or an interface sound into mono 16-bit samples at one fixed rate and plays
 * them from memory. play() and playSound() both end in playSamples(), which first stops whatever
 * was playing, so a new sound replaces the old one. During playback the sink reads from the buffer
 * and the buffer from the byte array, so stop() takes them down in that order.
 */
#include "platform/linux/QtAudioPlayer.h"

#include "core/AudioCodecsModule.h"

#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <array>
#include <cmath>
#include <numbers>

namespace talkwren {

namespace {

constexpr int playbackRate = 44'100;

// Two soft notes, each faded in and out so that they do not click.
std::vector<std::int16_t> chime(double firstHertz, double secondHertz) {
    constexpr double noteSeconds = 0.07;
    constexpr double amplitude = 0.2 * 32767;
    const auto noteSamples = static_cast<std::size_t>(noteSeconds * playbackRate);
    std::vector<std::int16_t> samples;
    for (const double hertz : std::array{firstHertz, secondHertz}) {
        for (std::size_t index = 0; index < noteSamples; ++index) {
            const double position = double(index) / double(noteSamples);
            // Half a sine wave: 0 at the first sample, 1 in the middle and close to 0 at the last,
            // so the second note joins the first without a jump.
            const double envelope = std::sin(std::numbers::pi * position);
            const double wave = std::sin(2 * std::numbers::pi * hertz * double(index) / playbackRate);
            samples.push_back(static_cast<std::int16_t>(amplitude * envelope * wave));
        }
    }
    return samples;
}

} // namespace

QtAudioPlayer::QtAudioPlayer() = default;

QtAudioPlayer::~QtAudioPlayer() { stop(); }

std::optional<std::string> QtAudioPlayer::play(const std::string& path) {
    try {
        return playSamples(AudioCodecsModule::installed().decodeMono(path, playbackRate));
    } catch (const AudioFileError& error) {
        return std::string(error.what());
    }
}

void QtAudioPlayer::stop() {
    if (sink_) sink_->stop();
    sink_.reset();
    buffer_.reset();
}

void QtAudioPlayer::playSound(UISound sound) {
    static const auto open = chime(660, 880);
    static const auto close = chime(880, 660);
    playSamples(sound == UISound::open ? open : close);
}

std::optional<std::string> QtAudioPlayer::playSamples(const std::vector<std::int16_t>& samples) {
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return std::string("No audio output is available");
    QAudioFormat format;
    format.setSampleRate(playbackRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // The sink goes on reading after this returns, when the decoded samples play() passed in are
    // gone, so they are copied into a member. The stop() above must come first, since the old
    // buffer points at this same array.
    playing_ = QByteArray(reinterpret_cast<const char*>(samples.data()),
                          static_cast<qsizetype>(samples.size() * sizeof(std::int16_t)));
    buffer_ = std::make_unique<QBuffer>(&playing_);
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(buffer_.get());
    // start() returns nothing, so a failure shows only in the sink's error.
    if (sink_->error() != QAudio::NoError) {
        stop();
        return std::string("The audio output could not start");
    }
    return std::nullopt;
}

} // namespace talkwren
