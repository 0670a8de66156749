#include "BareHost.h"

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

} // namespace
