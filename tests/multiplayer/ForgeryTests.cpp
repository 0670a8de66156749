// What a stranger who knows a player's address and port can send, on the path or from anywhere, to a real
// korvane-rooms and to the players' clients: nobody loses a match, a move or a place.

#include "Attacks.h"
#include "Phones.h"

using namespace multiplayer;

namespace {

using namespace attacks::forgeries;

// A score of 999.
const Bytes kFalseScore{0xE7, 0x03, 0, 0};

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
                                                 [](UdpRelay& relay) { sendAsPlayer(relay, moves(kFalseScore)); }},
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
