/*
 * Reads a server's base URL and judges from its host how far requests to it would travel.
 * ServerAddress::parse checks the scheme on the raw text, has the HTTP module's parser take the
 * URL apart, refuses unwanted parts and then weighs the scheme against the host's reach. The
 * address helpers expect the host as that parser gives it, so reachOf must not be fed the user's
 * raw text. A host they cannot read counts as elsewhere, which leaves it https only.
 */
#include "core/ServerAddress.h"

#include "core/HttpEngineModule.h"
#include "core/ProviderErrors.h"
#include "core/Unicode.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace talkwren {

namespace {

// Plain http is refused for elsewhere, accepted but marked as in clear for privateNetwork, and
// accepted unmarked for thisComputer.
enum class Reach { thisComputer, privateNetwork, elsewhere };

// Empty pieces are kept, so "1..2" gives three pieces and ipv4 can refuse it; an empty text gives
// none, which lets "::1" have an empty head. The pieces are views into `text` and must not outlive
// it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    if (text.empty()) return pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

template <typename Number>
std::optional<Number> number(std::string_view text, int base) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be digits: "12a" stops before its end, and 256 read as a std::uint8_t is
    // out of range.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Dotted decimal only: the parser has already turned every other IPv4 form into this one.
std::optional<std::array<std::uint8_t, 4>> ipv4(std::string_view host) {
    const std::vector<std::string_view> pieces = split(host, '.');
    if (pieces.size() != 4) return std::nullopt;
    std::array<std::uint8_t, 4> octets{};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::uint8_t> octet = number<std::uint8_t>(pieces[i], 10);
        if (!octet) return std::nullopt;
        octets[i] = *octet;
    }
    return octets;
}

// The groups of an IPv6 address already checked by the parser; an IPv4 tail counts as two groups.
std::optional<std::vector<std::uint16_t>> ipv6Groups(std::string_view text) {
    std::vector<std::uint16_t> groups;
    for (const std::string_view piece : split(text, ':')) {
        if (const auto tail = ipv4(piece)) {
            groups.push_back(static_cast<std::uint16_t>((*tail)[0] << 8 | (*tail)[1]));
            groups.push_back(static_cast<std::uint16_t>((*tail)[2] << 8 | (*tail)[3]));
        } else if (const auto group = number<std::uint16_t>(piece, 16)) {
            groups.push_back(*group);
        } else if (!piece.empty()) {
            // Empty pieces are passed over, but any other unreadable piece, such as "1%eth0",
            // makes the whole address unreadable.
            return std::nullopt;
        }
    }
    return groups;
}

// All eight groups, the zeros that "::" stands for put back.
std::optional<std::array<std::uint16_t, 8>> ipv6(std::string_view host) {
    const std::size_t gap = host.find("::");
    const auto head = ipv6Groups(host.substr(0, gap));
    const auto tail = gap == std::string_view::npos ? std::vector<std::uint16_t>{} : ipv6Groups(host.substr(gap + 2));
    // Without this limit the copies below could write outside the eight groups.
    if (!head || !tail || head->size() + tail->size() > 8) return std::nullopt;
    // Only "::" may leave groups out, so an address without it must spell out all eight.
    if (gap == std::string_view::npos && head->size() != 8) return std::nullopt;
    std::array<std::uint16_t, 8> address{};
    std::copy(head->begin(), head->end(), address.begin());
    // The tail is set against the end and the gap stays zero: "fe80::1" puts fe80 in group 0 and 1
    // in group 7.
    std::copy(tail->begin(), tail->end(), address.end() - static_cast<std::ptrdiff_t>(tail->size()));
    return address;
}

Reach reachOfIpv4(const std::array<std::uint8_t, 4>& a) {
    if (a[0] == 127) return Reach::thisComputer;
    // The mask keeps the upper four bits of the second octet, so 172.16 to 172.31 match: 31 & 0xf0
    // is 16, while 32 & 0xf0 is 32.
    const bool rfc1918 = a[0] == 10 || (a[0] == 172 && (a[1] & 0xf0) == 16) || (a[0] == 192 && a[1] == 168);
    const bool linkLocal = a[0] == 169 && a[1] == 254;
    return rfc1918 || linkLocal ? Reach::privateNetwork : Reach::elsewhere;
}

Reach reachOfIpv6(const std::array<std::uint16_t, 8>& a) {
    if (a == std::array<std::uint16_t, 8>{0, 0, 0, 0, 0, 0, 0, 1}) return Reach::thisComputer;
    // Masks compare only the prefix bits: seven for fc00::/7, so that fd12 matches as well, and
    // ten for fe80::/10, which runs from fe80 to febf.
    const bool uniqueLocal = (a[0] & 0xfe00) == 0xfc00;
    const bool linkLocal = (a[0] & 0xffc0) == 0xfe80;
    return uniqueLocal || linkLocal ? Reach::privateNetwork : Reach::elsewhere;
}

// Where a host is, judged from its text alone: no name is looked up.
Reach reachOf(std::string_view host) {
    if (unicode::lowercased(host) == "localhost") return Reach::thisComputer;
    if (const auto address = ipv4(host)) return reachOfIpv4(*address);
    // An IPv6 host carries its brackets here; they are taken off before the groups are read.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        if (const auto address = ipv6(host.substr(1, host.size() - 2))) return reachOfIpv6(*address);
    }
    return Reach::elsewhere;
}

bool startsWithScheme(std::string_view text) {
    const std::string lower = unicode::lowercased(text.substr(0, 9));
    for (const std::string_view scheme : {"http://", "https://"}) {
        // A third slash would make the first path segment the host.
        if (lower.starts_with(scheme) && lower.size() > scheme.size() && lower[scheme.size()] != '/') return true;
    }
    return false;
}

} // namespace

ServerAddress ServerAddress::parse(std::string_view text) {
    const std::string trimmed = unicode::trimmed(text);
    // A text without a scheme, such as "localhost:8080", ends here instead of being left to the
    // parser's interpretation.
    if (!startsWithScheme(trimmed)) throw DraftingFailure::invalidServerAddress();
    const auto url = HttpEngineModule::loaded(HttpEngineModule::installed()).parseUrl(trimmed);
    if (!url) throw DraftingFailure::invalidServerAddress();
    // Credentials, a query or a fragment would not survive the request paths appended to the base.
    for (const auto& extra : {url->user, url->password, url->options, url->query, url->fragment}) {
        if (extra) throw DraftingFailure::invalidServerAddress();
    }
    const std::optional<std::string>& host = url->host;
    if (!host || host->empty() || !url->whole) throw DraftingFailure::invalidServerAddress();

    const bool plain = url->scheme == "http";
    const Reach reach = reachOf(*host);
    // Only plain http depends on the reach; an https address passes with any host.
    if (plain && reach == Reach::elsewhere) throw DraftingFailure::serverNeedsHttps();
    const std::optional<std::string>& port = url->port;
    std::string base = *url->whole;
    while (base.ends_with('/')) base.pop_back();
    return {std::move(base), port ? *host + ":" + *port : *host, plain && reach != Reach::thisComputer};
}

} // namespace talkwren
