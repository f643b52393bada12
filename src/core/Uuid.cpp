#include "core/Uuid.h"

#include <uuid/uuid.h>

#include <cctype>

namespace talkwren {

Uuid Uuid::random() {
    Uuid uuid;
    uuid_generate_random(uuid.bytes_.data());
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // uuid_parse reads a C string of exactly this form; check the length and the hyphens first
    // so that longer texts are not accepted by their prefix.
    if (text.size() != 36) return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const auto c = static_cast<unsigned char>(text[i]);
        if (hyphenPlace ? c != '-' : !std::isxdigit(c)) return std::nullopt;
    }
    Uuid uuid;
    const std::string terminated(text);
    if (uuid_parse(terminated.c_str(), uuid.bytes_.data()) != 0) return std::nullopt;
    return uuid;
}

std::string Uuid::toString() const {
    char text[37];
    uuid_unparse_upper(bytes_.data(), text);
    return text;
}

} // namespace talkwren

std::size_t std::hash<talkwren::Uuid>::operator()(const talkwren::Uuid& uuid) const noexcept {
    std::size_t combined = 0;
    for (std::uint8_t byte : uuid.bytes()) combined = combined * 131 + byte;
    return combined;
}
