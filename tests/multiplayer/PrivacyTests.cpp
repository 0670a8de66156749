// What one who reads or sits on the path between real games and a real korvane-rooms learns and can do: nothing
// that a match says, no way into it, and, once the game knows the server's key, no way to pose as the server.

#include "Attacks.h"
#include "Phones.h"
#include "multiplayer/Wire.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace multiplayer;

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const std::string kAppId = "app-7f3a9c1d";
const std::string kUserName = "name-5d1e0b";

Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

bool holds(const Bytes& datagram, const Bytes& part) {
    return std::search(datagram.begin(), datagram.end(), part.begin(), part.end()) != datagram.end();
}

// A UDP socket of a stranger's own, on loopback.
class StrangerSocket {
public:
    explicit StrangerSocket(HostAddress address) : m_socket(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
        const sockaddr_in local = socketAddress(address, 0);
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error("the stranger has no socket");
    }
    ~StrangerSocket() { close(m_socket); }
    StrangerSocket(const StrangerSocket&) = delete;
    StrangerSocket& operator=(const StrangerSocket&) = delete;

    void send(const Endpoint& to, const Bytes& datagram) const {
        const sockaddr_in address = socketAddress(*parseHostAddress(to.host), to.port);
        const auto sent = sendto(m_socket, datagram.data(), datagram.size(), 0,
                                 reinterpret_cast<const sockaddr*>(&address), sizeof address);
        if (sent != static_cast<ssize_t>(datagram.size()))
            throw std::runtime_error("the stranger could not send");
    }

    // What arrived by the deadline.
    std::vector<Bytes> received(Clock::time_point deadline) const {
        std::vector<Bytes> datagrams;
        Bytes buffer(2048);
        for (;;) {
            const ssize_t got = recv(m_socket, buffer.data(), buffer.size(), 0);
            if (got >= 0) {
                datagrams.emplace_back(buffer.begin(), buffer.begin() + got);
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms)
                return datagrams;
            pollfd waiting{m_socket, POLLIN, 0};
            poll(&waiting, 1, static_cast<int>(left.count()));
        }
    }

private:
    int m_socket;
};

// The newest datagram that passed one way for player 0.
Bytes newest(const std::vector<UdpRelay::Passed>& passed, bool toServer) {
    for (auto at = passed.rbegin(); at != passed.rend(); ++at) {
        if (at->player == 0 && at->toServer == toServer)
            return at->bytes;
    }
    throw std::runtime_error("nothing passed that way");
}

class ReadOnThePath : public OverPath {
protected:
    void startNamed() {
        m_relay.emplace(m_server.endpoint(), *parseHostAddress("127.0.5.1"), UdpRelay::Path{});
        for (int i = 0; i < 2; ++i)
            m_phones.emplace_back(m_relay->endpoint(), kAppId, "", std::nullopt, kUserName);
        ASSERT_TRUE(run(kMeetTimeout, [&] { return seated(); }));
        run(2s);
    }
};

TEST_F(ReadOnThePath, NoDatagramHoldsTheAppIdTheNameOrAScore) {
    startNamed();
    expectMatchKept();
    std::vector<Bytes> secrets{bytesOf(kAppId), bytesOf(kUserName)};
    for (std::uint32_t score = 0; score < m_phones[0].sent; ++score) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&score);
        secrets.push_back(*wire::encode(wire::Event{0, Bytes(bytes, bytes + sizeof score)}));
    }
    const auto passed = m_relay->passed();
    ASSERT_GT(passed.size(), 40u);
    std::size_t found = 0;
    for (const UdpRelay::Passed& datagram : passed)
        found += std::ranges::count_if(secrets, [&](const Bytes& secret) { return holds(datagram.bytes, secret); });
    EXPECT_EQ(found, 0u);
}

// A relay that kept every datagram from the first on replays them all, both ways, and sends altered copies of the
// newest under fresh counters, as the player, as the server, and from an address of its own that it wants the link
// to move to.
TEST_F(ReadOnThePath, ARelayThatSawEverythingCanNeitherInjectNorMoveTheLink) {
    startNamed();
    const auto passed = m_relay->passed();
    for (const UdpRelay::Passed& datagram : passed) {
        if (datagram.toServer)
            m_relay->sendAsPlayer(datagram.player, datagram.bytes);
        else
            m_relay->sendAsServer(datagram.player, datagram.bytes);
    }
    const StrangerSocket stranger(*parseHostAddress("127.0.5.200"));
    const Bytes fromPlayer = newest(passed, true);
    const Bytes fromServer = newest(passed, false);
    using attacks::forgeries::alterations;
    for (const Bytes& datagram : alterations(fromPlayer, 0x7FFF0000))
        m_relay->sendAsPlayer(0, datagram);
    for (const Bytes& datagram : alterations(fromPlayer, 0x7FFF8000))
        stranger.send(m_server.endpoint(), datagram);
    for (const Bytes& datagram : alterations(fromServer, 0x7FFF0000))
        m_relay->sendAsServer(0, datagram);
    run(2s);
    expectMatchKept();
    EXPECT_EQ(stranger.received(Clock::now() + 500ms).size(), 0u);
}

TEST(ReplayedConnects, HoldNothingOnTheServer) {
    RoomsProcess server;
    UdpRelay relay(server.endpoint(), *parseHostAddress("127.0.5.1"), {});
    {
        Phone phone(relay.endpoint(), "replayed");
        const auto deadline = Clock::now() + kMeetTimeout;
        while (phone.players == 0 && Clock::now() < deadline) {
            phone.service(Clock::now());
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(phone.players, 1);
        phone.client.disconnect();
        while (phone.trouble.empty() && Clock::now() < deadline) {
            phone.service(Clock::now());
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_THAT(phone.trouble, ElementsAre("disconnected"));
    }
    // The connect is the first datagram toward the server after the challenge came back.
    const auto passed = relay.passed();
    const auto challenge = std::ranges::find_if(passed, [](const UdpRelay::Passed& each) { return !each.toServer; });
    const auto connect =
        std::find_if(challenge, passed.end(), [](const UdpRelay::Passed& each) { return each.toServer; });
    ASSERT_NE(connect, passed.end());
    const Bytes captured = connect->bytes;
    std::this_thread::sleep_for(500ms);

    const std::size_t before = relay.passed().size();
    for (int i = 0; i < 4; ++i)
        relay.sendAsPlayer(0, captured);
    std::this_thread::sleep_for(1500ms);
    const auto after = relay.passed();
    const auto answers = std::count_if(after.begin() + static_cast<std::ptrdiff_t>(before), after.end(),
                                       [](const UdpRelay::Passed& each) { return !each.toServer; });
    EXPECT_EQ(answers, 0);
}

// Services the phone until it has heard of trouble, or the time is up.
void runUntilTrouble(Phone& phone, Clock::duration most) {
    const auto deadline = Clock::now() + most;
    while (phone.trouble.empty() && phone.players == 0 && Clock::now() < deadline) {
        phone.service(Clock::now());
        std::this_thread::sleep_for(1ms);
    }
    for (int i = 0; i < 10; ++i) {
        phone.service(Clock::now());
        std::this_thread::sleep_for(1ms);
    }
}

std::uint16_t nobodysPort() {
    const int taken = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = socketAddress(*parseHostAddress(kDefaultHost), 0);
    socklen_t size = sizeof address;
    bind(taken, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &size);
    close(taken);
    return ntohs(address.sin_port);
}

// The relay hands the game to a server of its own, which has another identity.
TEST(PinnedServerKey, ARelayThatAnswersAsTheServerIsRefused) {
    const RoomsProcess server;
    const RoomsProcess impostor;
    UdpRelay relay(impostor.endpoint(), *parseHostAddress("127.0.5.1"), {});
    Phone pinned(relay.endpoint(), "pinned", "", server.identityKey());
    runUntilTrouble(pinned, 15s);
    EXPECT_THAT(pinned.warnings, ElementsAre(HasSubstr("did not prove the identity key")));
    EXPECT_EQ(impostor.log(), impostor.greeting());

    Phone unreachable({kDefaultHost, nobodysPort()}, "pinned", "", server.identityKey());
    runUntilTrouble(unreachable, 15s);
    EXPECT_THAT(pinned.trouble, ElementsAre("connect: server unreachable", "disconnected"));
    EXPECT_EQ(pinned.trouble, unreachable.trouble);
}

TEST(PinnedServerKey, TheTrueServerIsTakenThroughAnyPath) {
    const RoomsProcess server;
    UdpRelay relay(server.endpoint(), *parseHostAddress("127.0.5.1"), {0.1, 20ms, 10ms});
    Phone pinned(relay.endpoint(), "pinned", "", server.identityKey());
    runUntilTrouble(pinned, kMeetTimeout);
    EXPECT_EQ(pinned.players, 1);
    EXPECT_THAT(pinned.warnings, ElementsAre());
}

// Requests for a challenge that a stranger sends in the name of one address, and of every address of a /24.
TEST(Challenges, ReachOneAddressAndOneNetNoFasterThanTheirBound) {
    const RoomsProcess server;
    PublicKey key{};
    const StrangerSocket victim(attacks::loopback(0, 8, 1));
    const auto start = Clock::now();
    // Read after each batch, before the victim's own socket overflows.
    std::size_t toVictim = 0;
    for (int batch = 0; batch < 20; ++batch) {
        for (int i = 0; i < 1000; ++i)
            victim.send(server.endpoint(), LinkGuard::request(static_cast<std::uint32_t>(batch * 1000 + i), key));
        toVictim += victim.received(Clock::now() + 50ms).size();
    }
    toVictim += victim.received(Clock::now() + 200ms).size();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GT(toVictim, 0u);
    EXPECT_LE(static_cast<double>(toVictim), 512 + 256 * seconds);

    std::vector<std::unique_ptr<StrangerSocket>> net;
    for (int host = 1; host < 256; ++host)
        net.push_back(std::make_unique<StrangerSocket>(attacks::loopback(0, 9, static_cast<std::uint8_t>(host))));
    const auto netStart = Clock::now();
    for (int round = 0; round < 40; ++round) {
        for (const auto& socket : net)
            socket->send(server.endpoint(), LinkGuard::request(static_cast<std::uint32_t>(round), key));
        std::this_thread::sleep_for(5ms);
    }
    std::size_t toNet = 0;
    for (const auto& socket : net)
        toNet += socket->received(Clock::now() + 10ms).size();
    const double netSeconds = std::chrono::duration<double>(Clock::now() - netStart).count();
    EXPECT_GT(toNet, 0u);
    EXPECT_LE(static_cast<double>(toNet), 2048 + 1024 * netSeconds);
}

} // namespace
