#pragma once

#include "core/Defaults.h"
#include "core/DraftingStyle.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace talkwren {

// Recordings whose transcription failed, kept so that the user's words are not lost: in a private
// directory among the user's data, across quit and restart, until they are retried or deleted. The
// directory is what counts (a file kept just before a crash is found again); the user defaults
// hold each one's drafting style (stored::keptRecordingStyles), a JSON object of file name and
// style, which earlier versions never read.
class KeptRecordings {
public:
    struct Recording {
        std::filesystem::path path;
        DraftingStyle style = DraftingStyle::default_;
    };

    // Nothing is kept where `directory` is empty.
    KeptRecordings(std::filesystem::path directory, Defaults& defaults);

    // Finds what earlier runs kept: this program's recordings in the directory, oldest first.
    void load();
    const std::vector<Recording>& items() const { return items_; }
    bool contains(const std::filesystem::path& path) const;
    // The newest one, which the audio actions act on.
    std::optional<Recording> newest() const;

    // Moves the recording into the directory; its kept path, or absent when it could not be kept.
    std::optional<std::filesystem::path> keep(const std::filesystem::path& recording, DraftingStyle style);
    // Deletes a kept recording: its words reached a transcript, or the user discarded it.
    void discard(const std::filesystem::path& path);

private:
    void storeStyles() const;

    std::filesystem::path directory_;
    Defaults& defaults_;
    std::vector<Recording> items_;
};

} // namespace talkwren
