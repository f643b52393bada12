#include "core/ProviderErrors.h"
#include "core/ServerAddress.h"

#include <gtest/gtest.h>

#include <ostream>

namespace talkwren {
namespace {

struct AddressCase {
    const char* text;
    // Empty when the text is refused.
    const char* base;
    const char* name;
    bool inClear;
};

std::ostream& operator<<(std::ostream& stream, const AddressCase& c) { return stream << '"' << c.text << '"'; }

class AcceptedAddress : public testing::TestWithParam<AddressCase> {};

// The host is judged as the transfer will see it: IPv4 in other notations is written out first.
TEST_P(AcceptedAddress, KeepsTheBaseAndSaysWhetherTheRecordingCrossesTheNetworkInTheClear) {
    const AddressCase& c = GetParam();
    const ServerAddress address = ServerAddress::parse(c.text);
    EXPECT_EQ(address.base(), c.base);
    EXPECT_EQ(address.name(), c.name);
    EXPECT_EQ(address.crossesNetworkInClear(), c.inClear);
}

INSTANTIATE_TEST_SUITE_P(
    ThisComputerPrivateNetworksAndTls, AcceptedAddress,
    testing::Values(
        AddressCase{"http://localhost:8080/v1", "http://localhost:8080/v1", "localhost:8080", false},
        AddressCase{" HTTP://LocalHost/v1/ \n", "http://LocalHost/v1", "LocalHost", false},
        AddressCase{"http://127.0.0.1:11434/v1", "http://127.0.0.1:11434/v1", "127.0.0.1:11434", false},
        AddressCase{"http://127.1:8000", "http://127.0.0.1:8000", "127.0.0.1:8000", false},
        AddressCase{"http://0x7f.0.0.1/v1", "http://127.0.0.1/v1", "127.0.0.1", false},
        AddressCase{"http://[::1]:8080/v1", "http://[::1]:8080/v1", "[::1]:8080", false},
        AddressCase{"http://10.0.0.5/v1", "http://10.0.0.5/v1", "10.0.0.5", true},
        AddressCase{"http://172.16.0.1/v1", "http://172.16.0.1/v1", "172.16.0.1", true},
        AddressCase{"http://172.31.255.254/v1", "http://172.31.255.254/v1", "172.31.255.254", true},
        AddressCase{"http://192.168.1.20:8000/openai/v1", "http://192.168.1.20:8000/openai/v1", "192.168.1.20:8000",
                    true},
        AddressCase{"http://169.254.3.4/v1", "http://169.254.3.4/v1", "169.254.3.4", true},
        AddressCase{"http://[fd12:3456::1]:8080/v1", "http://[fd12:3456::1]:8080/v1", "[fd12:3456::1]:8080", true},
        AddressCase{"http://[FC00::2]/v1", "http://[FC00::2]/v1", "[FC00::2]", true},
        AddressCase{"http://[fe80::1%25eth0]/v1", "http://[fe80::1%25eth0]/v1", "[fe80::1]", true},
        AddressCase{"https://models.example.com/v1", "https://models.example.com/v1", "models.example.com", false},
        AddressCase{"https://8.8.8.8:8443", "https://8.8.8.8:8443", "8.8.8.8:8443", false}));

struct RefusedCase {
    const char* text;
    DraftingFailure failure;
};

class RefusedAddress : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAddress, SaysWhy) {
    const RefusedCase& c = GetParam();
    try {
        ServerAddress::parse(c.text);
        ADD_FAILURE() << "accepted \"" << c.text << '"';
    } catch (const DraftingFailure& failure) {
        EXPECT_EQ(failure.message(), c.failure.message()) << c.text;
    }
}

const DraftingFailure unusable = DraftingFailure::invalidServerAddress();
const DraftingFailure needsHttps = DraftingFailure::serverNeedsHttps();

INSTANTIATE_TEST_SUITE_P(
    PublicOverHttpAndMalformed, RefusedAddress,
    testing::Values(
        // Public addresses, and names, which are never looked up: only "localhost" counts as this computer.
        RefusedCase{"http://8.8.8.8/v1", needsHttps}, RefusedCase{"http://172.32.0.1/v1", needsHttps},
        RefusedCase{"http://172.15.255.255/v1", needsHttps}, RefusedCase{"http://192.169.0.1/v1", needsHttps},
        RefusedCase{"http://0.0.0.0:8080/v1", needsHttps}, RefusedCase{"http://[2001:db8::1]/v1", needsHttps},
        RefusedCase{"http://[fec0::1]/v1", needsHttps}, RefusedCase{"http://[::ffff:192.168.1.1]/v1", needsHttps},
        RefusedCase{"http://myserver.lan:8080/v1", needsHttps},
        RefusedCase{"http://localhost.example.com/", needsHttps},
        // A leading zero makes an octet octal: 010.0.0.1 is 8.0.0.1, not 10.0.0.1.
        RefusedCase{"http://010.0.0.1/v1", needsHttps}, RefusedCase{"", unusable},
        RefusedCase{"localhost:8080/v1", unusable}, RefusedCase{"ftp://localhost/", unusable},
        RefusedCase{"http://", unusable}, RefusedCase{"http:///v1", unusable},
        RefusedCase{"http://user:secret@localhost/v1", unusable}, RefusedCase{"http://localhost/v1?key=1", unusable},
        RefusedCase{"http://localhost/v1#models", unusable}, RefusedCase{"http://local host/v1", unusable},
        RefusedCase{"http://localhost:99999/v1", unusable}));

} // namespace
} // namespace talkwren
