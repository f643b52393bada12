#pragma once

#include <string>
#include <string_view>

namespace talkwren {

// The base URL of the user's own OpenAI-compatible server, checked before anything is sent to it:
// http or https, a host, an optional port and an optional path prefix, nothing else. Plain http is
// accepted only where the recording stays on this computer or a private network; a host name counts
// as such only when it is "localhost", since what another name resolves to can change between the
// check and the request.
class ServerAddress {
public:
    // Throws DraftingFailure with the reason when `text` (trimmed) is no usable base URL.
    static ServerAddress parse(std::string_view text);

    // The URL requests are relative to, as the parser understood it, without a trailing slash.
    const std::string& base() const { return base_; }
    // The host and port, as messages name the server.
    const std::string& name() const { return name_; }
    // True when requests go over plain http to anything but this computer.
    bool crossesNetworkInClear() const { return inClear_; }

private:
    ServerAddress(std::string base, std::string name, bool inClear)
        : base_(std::move(base)), name_(std::move(name)), inClear_(inClear) {}

    std::string base_;
    std::string name_;
    bool inClear_;
};

} // namespace talkwren
