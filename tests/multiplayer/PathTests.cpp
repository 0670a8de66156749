// Matches between two clients and a real korvane-rooms over paths that lose, delay, reorder and cut datagrams, and
// change a player's port, as phones' networks do.

#include "RoomsProcess.h"
#include "UdpRelay.h"
#include "multiplayer/Client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// What the game sends at most during a match: a score now and then, well below this.
constexpr auto kEventInterval = 200ms;
// Searching, a few round trips at most however bad the path.
constexpr auto kMeetTimeout = 20s;
// Each end's resends and its partner's relay come after an outage ends, at the latest.
constexpr auto kSettleTime = 3s;

// A player who raises a numbered event every `kEventInterval` once seated, and notes every trouble it is told of.
struct Phone final : Listener {
    Phone(const Endpoint& server, const std::string& appId) : client(*this, appId, "1") {
        client.connect({server, "1", "phone"});
    }

    void connectReturn(Error error) override {
        if (error != Error::None)
            trouble.push_back(std::string("connect: ") + describe(error));
        else if (!client.opJoinRandomOrCreateRoom())
            trouble.push_back("search refused");
    }
    void connectionErrorReturn(Error error) override { trouble.push_back(std::string("lost: ") + describe(error)); }
    void clientErrorReturn(Error error) override { trouble.push_back(std::string("client: ") + describe(error)); }
    void serverErrorReturn(Error error) override { trouble.push_back(std::string("server: ") + describe(error)); }
    void disconnectReturn() override { trouble.push_back("disconnected"); }
    void joinRoomEventAction(int playerCount) override { players = playerCount; }
    void leaveRoomEventAction() override { trouble.push_back("opponent left"); }
    void customEventAction(std::uint8_t, ByteView payload) override {
        std::uint32_t number = 0;
        std::memcpy(&number, payload.data(), std::min(payload.size(), sizeof number));
        if (number != received)
            trouble.push_back("event " + std::to_string(number) + " in place of " + std::to_string(received));
        received = number + 1;
    }

    void service(Clock::time_point now) {
        if (raising && players == 2 && now >= nextEvent) {
            nextEvent = now + kEventInterval;
            if (client.opRaiseEvent(0, {reinterpret_cast<const std::uint8_t*>(&sent), sizeof sent}))
                ++sent;
        }
        client.service();
    }

    Client client;
    int players = 0;
    bool raising = true;
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    Clock::time_point nextEvent;
    std::vector<std::string> trouble;
};

// One pair of phones whose datagrams all pass one relay.
class OverPath : public testing::Test {
protected:
    void start(const UdpRelay::Path& path) {
        m_relay.emplace(m_server.endpoint(), *parseHostAddress("127.0.5.1"), path);
        addPair("path");
    }

    void addPair(const std::string& appId) {
        for (int i = 0; i < 2; ++i)
            m_phones.emplace_back(m_relay->endpoint(), appId);
    }

    bool seated() {
        return std::ranges::all_of(m_phones, [](const Phone& phone) { return phone.players == 2; });
    }

    // Services every phone until `done` or the time is up.
    bool run(
        Clock::duration most, const std::function<bool()>& done = [] { return false; }) {
        const auto deadline = Clock::now() + most;
        while (!done() && Clock::now() < deadline) {
            for (Phone& phone : m_phones)
                phone.service(Clock::now());
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    // Every event raised by each got to the other, in order, and nobody heard of any trouble.
    void expectMatchKept() {
        for (Phone& phone : m_phones)
            phone.raising = false;
        run(kSettleTime);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("phone " + std::to_string(i));
            EXPECT_EQ(m_phones[i].trouble, std::vector<std::string>{});
            EXPECT_GT(m_phones[i].sent, 0u);
            EXPECT_EQ(m_phones[1 - i].received, m_phones[i].sent);
        }
    }

    RoomsProcess m_server;
    std::optional<UdpRelay> m_relay;
    std::deque<Phone> m_phones;
};

struct PathCase {
    const char* name;
    UdpRelay::Path path;
    Clock::duration play;
    // Done once, this long into the match.
    Clock::duration eventAt = 0s;
    std::function<void(UdpRelay&)> event;
};

void PrintTo(const PathCase& path, std::ostream* out) {
    *out << path.name;
}

class MatchOverPath : public OverPath, public testing::WithParamInterface<PathCase> {};

TEST_P(MatchOverPath, IsKept) {
    const PathCase& path = GetParam();
    start(path.path);
    ASSERT_TRUE(run(kMeetTimeout, [&] { return seated(); }));
    if (path.event) {
        run(path.eventAt);
        path.event(*m_relay);
    }
    run(path.play - path.eventAt);
    expectMatchKept();
}

constexpr UdpRelay::Path kNearby{0, 30ms, 10ms};
constexpr UdpRelay::Path kFar{0, 150ms, 75ms};

UdpRelay::Path lossy(UdpRelay::Path path, double loss) {
    path.loss = loss;
    return path;
}

// Shorter than a whole match: each case runs long enough for the mechanism it stands for to show.
INSTANTIATE_TEST_SUITE_P(
    Paths, MatchOverPath,
    testing::Values(PathCase{"nearby_losing_a_fifth", lossy(kNearby, 0.2), 20s},
                    PathCase{"far_losing_a_fifth", lossy(kFar, 0.2), 40s},
                    PathCase{"far_cut_for_five_seconds", kFar, 12s, 3s, [](UdpRelay& relay) { relay.cut(5s); }},
                    PathCase{"far_given_new_ports", lossy(kFar, 0.05), 10s, 3s,
                             [](UdpRelay& relay) { relay.rebind(); }},
                    PathCase{"far_losing_a_fifth_cut_and_given_new_ports", lossy(kFar, 0.2), 20s, 3s,
                             [](UdpRelay& relay) {
                                 relay.cut(5s);
                                 relay.rebind();
                             }}),
    [](const auto& test) { return std::string(test.param.name); });

// Both searches of each pair start, over a path that loses a quarter of the datagrams both ways.
TEST_F(OverPath, PlayersMeetOnAPathLosingAQuarter) {
    start(lossy(kFar, 0.25));
    for (int pair = 1; pair < 5; ++pair)
        addPair("pair" + std::to_string(pair));
    EXPECT_TRUE(run(kMeetTimeout, [&] { return seated(); }));
    for (const Phone& phone : m_phones) {
        EXPECT_EQ(phone.players, 2);
        EXPECT_EQ(phone.trouble, std::vector<std::string>{});
    }
}

// A player whose own network fails sees the server fall silent, and is told that the connection is lost.
TEST_F(OverPath, ALinkEndsWhenTheOtherEndIsNoLongerHeard) {
    start(kNearby);
    ASSERT_TRUE(run(kMeetTimeout, [&] { return seated(); }));
    m_relay->cut(60s);
    run(2s);
    EXPECT_GT(m_phones[0].client.getServerSilence(), 1500ms);
    const auto cut = Clock::now();
    EXPECT_TRUE(run(Transport::kSilenceLimit + 2s, [&] { return !m_phones[0].trouble.empty(); }));
    EXPECT_GT(Clock::now() - cut, Transport::kSilenceLimit - 3s);
    EXPECT_EQ(m_phones[0].trouble, (std::vector<std::string>{"lost: connection lost", "disconnected"}));
}

} // namespace
