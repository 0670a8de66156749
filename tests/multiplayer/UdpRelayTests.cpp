// The relay between the players and the server fails loudly, so that no test passes over a path that did nothing.

#include "UdpRelay.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

const HostAddress kPlayers = *parseHostAddress("127.0.9.1");

// A player's first datagram, which makes the relay open the player's socket toward the server.
void arrive(const UdpRelay& relay, HostAddress from) {
    const int player = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(player, 0);
    const sockaddr_in local = socketAddress(from, 0);
    ASSERT_EQ(bind(player, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    const sockaddr_in to = socketAddress(*parseHostAddress(relay.endpoint().host), relay.endpoint().port);
    const char hello[] = "hello";
    ASSERT_EQ(sendto(player, hello, sizeof hello, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(sizeof hello));
    close(player);
}

bool awaitPlayer(const UdpRelay& relay) {
    for (int i = 0; i < 1000 && relay.playerCount() == 0; ++i)
        std::this_thread::sleep_for(1ms);
    return relay.playerCount() > 0;
}

TEST(UdpRelay, RefusesAServerThatIsNoDottedAddress) {
    EXPECT_THROW(UdpRelay({"localhost", 4000}, kPlayers, {}), std::runtime_error);
}

TEST(UdpRelay, ThrowsWhenADatagramCannotBeSent) {
    UdpRelay relay({kDefaultHost, 9}, kPlayers, {});
    arrive(relay, kPlayers);
    ASSERT_TRUE(awaitPlayer(relay));

    // Larger than any UDP datagram, so the system refuses it.
    const Bytes tooLarge(70'000, 'x');
    EXPECT_THROW(relay.sendAsPlayer(0, tooLarge), std::system_error);
    EXPECT_THROW(relay.sendAsServer(0, tooLarge), std::system_error);
    EXPECT_NO_THROW(relay.sendAsPlayer(0, Bytes(10, 'x')));
}

// The relay's own thread cannot give the player a socket at an address that is not this machine's: the test hears
// of it, and the test program goes on.
TEST(UdpRelay, CarriesAFailureOfItsThreadToTheCaller) {
    UdpRelay relay({kDefaultHost, 9}, *parseHostAddress("192.0.2.1"), {});
    arrive(relay, kPlayers);
    bool thrown = false;
    for (int i = 0; i < 1000 && !thrown; ++i) {
        try {
            relay.check();
            std::this_thread::sleep_for(1ms);
        } catch (const std::runtime_error& error) {
            thrown = true;
            EXPECT_STREQ(error.what(), "the relay has no socket");
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_THROW(relay.setPath({}), std::runtime_error);
}

} // namespace
