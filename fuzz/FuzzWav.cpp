#include "core/DescribedError.h"
#include "core/MuseAudio.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One scratch file per fuzzing process, as the converter reads recordings from disk; gone at exit.
struct ScratchFile {
    std::filesystem::path path;

    ScratchFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "talkwren-fuzz-XXXXXX").string();
        const int descriptor = mkstemp(pattern.data());
        if (descriptor < 0) std::abort();
        close(descriptor);
        path = pattern;
    }
    ~ScratchFile() { std::filesystem::remove(path); }
};

const std::filesystem::path& scratchFile() {
    static const ScratchFile file;
    return file.path;
}

std::uint32_t little32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

} // namespace

// FFmpeg's complaints about broken input would fill the log and cost more than the input itself.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

// Any bytes as a recording: a clear failure, or a WAV whose header matches its length.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(scratchFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        const std::string wav = talkwren::MuseAudio::wave(scratchFile(), {});
        if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0 || little32(wav, 4) != wav.size() - 8 ||
            little32(wav, 40) != wav.size() - 44)
            std::abort();
    } catch (const talkwren::DescribedError&) {
    } catch (...) {
        std::abort();
    }
    return 0;
}
