#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace talkwren {

// A 128-bit identifier, written in its canonical upper-case 8-4-4-4-12 form.
class Uuid {
public:
    static Uuid random();
    // Accepts the 8-4-4-4-12 form in either letter case; anything else is absent.
    static std::optional<Uuid> parse(std::string_view text);

    std::string toString() const;

    auto operator<=>(const Uuid&) const = default;

    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

private:
    Uuid() = default;

    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace talkwren

template <>
struct std::hash<talkwren::Uuid> {
    std::size_t operator()(const talkwren::Uuid& uuid) const noexcept;
};
