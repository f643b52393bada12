// WAV conversion of a 120-second recording for Meta Muse, against the ffmpeg command doing the
// same conversion (24 kHz, mono, 16-bit PCM WAV). Target: at most half the command's time.
#include "BenchSupport.h"

#include "core/MuseAudio.h"

#include <cstdio>

int main() {
    namespace fs = std::filesystem;
    return bench::runInScratchDirectory("talkwren-bench-muse", [&](const fs::path& scratch) {
        const fs::path recording = scratch / "recording.m4a";
        const fs::path converted = scratch / "converted.wav";
        // A voice-like mix of a tone and noise, recorded as the recorder does: AAC, 44.1 kHz, mono.
        bench::runCommand({"ffmpeg",
                           "-nostdin",
                           "-hide_banner",
                           "-loglevel",
                           "error",
                           "-y",
                           "-f",
                           "lavfi",
                           "-i",
                           "sine=frequency=220:sample_rate=44100:duration=120",
                           "-f",
                           "lavfi",
                           "-i",
                           "anoisesrc=sample_rate=44100:amplitude=0.05:duration=120",
                           "-filter_complex",
                           "amix=inputs=2",
                           "-ac",
                           "1",
                           "-c:a",
                           "aac",
                           recording.string()});
        std::size_t waveSize = 0;
        const auto ours = bench::medianTime(7, [&] { waveSize = talkwren::MuseAudio::wave(recording, {}).size(); });
        const auto theirs = bench::medianTime(7, [&] {
            bench::runCommand({"ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-i",
                               recording.string(), "-ac", "1", "-ar", "24000", "-c:a", "pcm_s16le", "-f", "wav",
                               converted.string()});
        });
        std::printf("120 s recording of %ju bytes -> WAV of %zu bytes (ffmpeg's: %ju bytes)\n",
                    static_cast<std::uintmax_t>(fs::file_size(recording)), waveSize,
                    static_cast<std::uintmax_t>(fs::file_size(converted)));
        bench::report("MuseAudio::wave", ours, "ffmpeg command", theirs, 0.5);
    });
}
