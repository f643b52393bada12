/*
 * Runs each input through the shortcut's decoder and encoder, leaving the round-trip check and the
 * abort to fuzzStoredForm.
 */
#include "FuzzStoredForm.h"

#include "core/Shortcut.h"

// The stored recording shortcut (stored::shortcut).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzStoredForm(
        data, size, [](std::string_view stored) { return talkwren::Shortcut::decode(stored); },
        [](const talkwren::Shortcut& shortcut) { return shortcut.encode(); });
}
