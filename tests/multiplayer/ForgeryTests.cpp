// What a stranger who knows a player's address and port can send, on the path or from anywhere, to a real
// korvane-rooms and to the players' clients: nobody loses a match, a move or a place.

#include "Attacks.h"
#include "Phones.h"
#include "multiplayer/Wire.h"

#include <enet/enet.h>

#include <random>

using namespace multiplayer;

namespace {

constexpr std::uint16_t kSlots = 4096;
constexpr std::uint8_t kSessions = 4;

template <typename Command>
Bytes bytesOf(const Command& command) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(&command);
    return Bytes(begin, begin + sizeof command);
}

// A datagram of ENet's header for the slot and session, then the commands: as ENet alone writes it, or with room for
// a counter and a tag, both guessed, as this transport's datagrams have.
Bytes forged(std::uint16_t slot, std::uint8_t session, ByteView commands, bool guessed, std::mt19937& random) {
    const auto word = static_cast<std::uint16_t>(slot | (session << ENET_PROTOCOL_HEADER_SESSION_SHIFT) |
                                                 ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
    Bytes datagram{static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word), 0, 0};
    const auto guess = [&](std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            datagram.push_back(static_cast<std::uint8_t>(random()));
    };
    if (guessed)
        guess(4);
    datagram.insert(datagram.end(), commands.begin(), commands.end());
    if (guessed)
        guess(8);
    return datagram;
}

// The same commands for every slot and session, in both forms.
std::vector<Bytes> sweep(ByteView commands, std::uint16_t slots = kSlots) {
    std::mt19937 random(7);
    std::vector<Bytes> datagrams;
    for (const bool guessed : {false, true}) {
        for (std::uint16_t slot = 0; slot < slots; ++slot) {
            for (std::uint8_t session = 0; session < kSessions; ++session)
                datagrams.push_back(forged(slot, session, commands, guessed, random));
        }
    }
    return datagrams;
}

Bytes disconnect() {
    ENetProtocolDisconnect command{};
    command.header.command = ENET_PROTOCOL_COMMAND_DISCONNECT;
    command.header.channelID = 0xFF;
    return bytesOf(command);
}

Bytes unreliable() {
    ENetProtocolSendUnreliable command{};
    command.header.command = ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE;
    command.dataLength = ENET_HOST_TO_NET_16(1);
    Bytes bytes = bytesOf(command);
    bytes.push_back('u');
    return bytes;
}

// Events of a score of 999 under every sequence number that the stream of a young link may wait for.
std::vector<Bytes> moves() {
    const Bytes event = wire::encode(wire::Event{0, {0xE7, 0x03, 0, 0}}).value();
    std::vector<Bytes> datagrams;
    for (std::uint16_t first = 1; first < 512; first += 32) {
        Bytes commands;
        for (std::uint16_t sequence = first; sequence < first + 32; ++sequence) {
            const Bytes command = attacks::reliableCommand(sequence, event);
            commands.insert(commands.end(), command.begin(), command.end());
        }
        for (Bytes& datagram : sweep(commands, 8))
            datagrams.push_back(std::move(datagram));
    }
    return datagrams;
}

struct Forgery {
    const char* name;
    std::function<void(UdpRelay&)> send;
};

void PrintTo(const Forgery& forgery, std::ostream* out) {
    *out << forgery.name;
}

void sendAsPlayer(UdpRelay& relay, const std::vector<Bytes>& datagrams) {
    for (const Bytes& datagram : datagrams)
        relay.sendAsPlayer(0, datagram);
}

void sendAsServer(UdpRelay& relay, const std::vector<Bytes>& datagrams) {
    for (const Bytes& datagram : datagrams)
        relay.sendAsServer(0, datagram);
}

class ForgedDatagrams : public OverPath, public testing::WithParamInterface<Forgery> {};

TEST_P(ForgedDatagrams, LeaveTheMatchAsItWas) {
    start({});
    ASSERT_TRUE(run(kMeetTimeout, [&] { return seated(); }));
    run(1s);
    GetParam().send(*m_relay);
    run(3s);
    expectMatchKept();
}

INSTANTIATE_TEST_SUITE_P(OnThePath, ForgedDatagrams,
                         testing::Values(Forgery{"disconnects_for_every_link",
                                                 [](UdpRelay& relay) { sendAsPlayer(relay, sweep(disconnect())); }},
                                         Forgery{"unreliable_commands_for_every_link",
                                                 [](UdpRelay& relay) { sendAsPlayer(relay, sweep(unreliable())); }},
                                         Forgery{"moves_for_every_link",
                                                 [](UdpRelay& relay) { sendAsPlayer(relay, moves()); }},
                                         Forgery{"a_captured_datagram_again_and_again",
                                                 [](UdpRelay& relay) {
                                                     const Bytes captured = relay.sentBy(0).back();
                                                     sendAsPlayer(relay, std::vector<Bytes>(1100, captured));
                                                 }},
                                         Forgery{"disconnects_posing_as_the_server",
                                                 [](UdpRelay& relay) { sendAsServer(relay, sweep(disconnect(), 1)); }}),
                         [](const auto& test) { return std::string(test.param.name); });

// Connects that a stranger sends in the name of a player's address, four every 20 ms, hold nothing there.
TEST(ForgedConnects, LeaveRoomForThePlayersOfThatAddress) {
    RoomsProcess server;
    const HostAddress address = attacks::loopback(0, 6, 1);
    std::deque<Phone> phones;
    const auto flood = [&] { attacks::floodConnects(server.endpoint(), {address}, 4); };
    const auto deadline = Clock::now() + 10s;
    for (int i = 0; i < 25; ++i) {
        flood();
        std::this_thread::sleep_for(20ms);
    }
    for (int i = 0; i < 2; ++i)
        phones.emplace_back(server.endpoint(), "crowded", "127.0.6.1");
    auto nextFlood = Clock::now();
    while (Clock::now() < deadline &&
           !std::ranges::all_of(phones, [](const Phone& phone) { return phone.players == 2; })) {
        if (Clock::now() >= nextFlood) {
            flood();
            nextFlood += 20ms;
        }
        for (Phone& phone : phones)
            phone.service(Clock::now());
        std::this_thread::sleep_for(1ms);
    }
    for (const Phone& phone : phones)
        EXPECT_EQ(phone.players, 2);
}

} // namespace
