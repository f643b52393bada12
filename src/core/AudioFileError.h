#pragma once

#include <stdexcept>

namespace talkwren {

// An audio file that could not be created, written or read, with the system's description.
class AudioFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace talkwren
