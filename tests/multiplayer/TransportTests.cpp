#include "BareHost.h"
#include "ReceiveBuffer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

Bytes unreliableCommand() {
    ENetProtocolSendUnreliable command{};
    command.header.command = ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE;
    command.dataLength = ENET_HOST_TO_NET_16(1);
    const auto* begin = reinterpret_cast<const std::uint8_t*>(&command);
    Bytes bytes(begin, begin + sizeof command);
    bytes.push_back('u');
    return bytes;
}

struct Quiet : Transport::Handler {
    void linkOpened(LinkId) override {}
    void packetReceived(LinkId, ByteView) override {}
    void packetRefused(LinkId) override {}
    void linkClosed(LinkId, Error) override {}
};

// Polls another transport whenever a packet arrives, and then has the sender send what no link may.
struct Nesting : Quiet {
    Nesting(Transport& other, BareHost& sender) : m_other(other), m_sender(sender) {}

    void packetReceived(LinkId, ByteView) override {
        Quiet idle;
        m_other.poll(idle, 0ms);
        m_sender.sendDatagram(unreliableCommand());
        std::this_thread::sleep_for(20ms);
    }
    void packetRefused(LinkId) override { refused = true; }

    Transport& m_other;
    BareHost& m_sender;
    bool refused = false;
};

TEST(Transport, AHandlerThatPollsAnotherTransportLeavesItsOwnScreened) {
    const HostAddress loopback = *parseHostAddress(kDefaultHost);
    const auto server = Transport::listen(loopback, 0, Identity::generate());
    const auto other = Transport::listen(loopback, 0, Identity::generate());
    BareHost sender({kDefaultHost, server->port()});
    Nesting handler(*other, sender);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!sender.connected && std::chrono::steady_clock::now() < deadline) {
        server->poll(handler, 1ms);
        sender.service();
    }
    ASSERT_TRUE(sender.connected);

    sender.send({'a'});
    while (!handler.refused && std::chrono::steady_clock::now() < deadline) {
        server->poll(handler, 1ms);
        sender.service();
    }
    EXPECT_TRUE(handler.refused);
}

// Hears its link's other end, but never acknowledges what it is sent.
struct Deaf : Quiet {
    void linkOpened(LinkId link) override { opened = link; }
    void linkClosed(LinkId, Error reason) override {
        closedFor = reason;
        closedAt = std::chrono::steady_clock::now();
    }

    std::optional<LinkId> opened;
    std::optional<Error> closedFor;
    std::chrono::steady_clock::time_point closedAt;
};

TEST(Transport, ALinkWhoseOtherEndNeverAcknowledgesDies) {
    const auto server = Transport::listen(*parseHostAddress(kDefaultHost), 0, multiplayer::Identity::generate());
    BareHost stranger({kDefaultHost, server->port()});
    Deaf handler;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!(stranger.connected && handler.opened) && std::chrono::steady_clock::now() < deadline) {
        server->poll(handler, 1ms);
        stranger.service();
    }
    ASSERT_TRUE(handler.opened);

    // From now on the stranger's ENet reads nothing, while its proven datagrams keep coming.
    ASSERT_TRUE(server->send(*handler.opened, Bytes{'x'}));
    server->flush();
    const auto deaf = std::chrono::steady_clock::now();
    deadline = deaf + Transport::kSilenceLimit + 4s;
    auto nextDatagram = deaf;
    while (!handler.closedFor && std::chrono::steady_clock::now() < deadline) {
        if (std::chrono::steady_clock::now() >= nextDatagram) {
            stranger.sendDatagram(unreliableCommand());
            nextDatagram += 250ms;
        }
        server->poll(handler, 1ms);
    }
    ASSERT_EQ(handler.closedFor, Error::ConnectionLost);
    EXPECT_GT(handler.closedAt - deaf, Transport::kSilenceLimit - 2s);
}

TEST(Transport, AServerKnowsTheReceiveBufferThatTheSystemGranted) {
    const std::size_t allowed = largestReceiveBuffer();
    if (allowed == 0)
        GTEST_SKIP() << "the system does not say what it allows";
    const auto server = Transport::listen(*parseHostAddress(kDefaultHost), 0, multiplayer::Identity::generate());
    EXPECT_EQ(server->receiveBuffer(), std::min(allowed, Transport::kServerReceiveBuffer));
}

} // namespace
