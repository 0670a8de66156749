// Matches between two clients and a real korvane-rooms over paths that lose, delay, reorder and cut datagrams, and
// change a player's port, as phones' networks do.

#include "Phones.h"

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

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
                    PathCase{"far_cut_for_seven_seconds", kFar, 14s, 3s, [](UdpRelay& relay) { relay.cut(7s); }},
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
