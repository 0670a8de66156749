// What one stranger can do to a real korvane-rooms: its honest rooms must not notice.

#include "Attacks.h"
#include "Newcomers.h"
#include "RoomsProcess.h"
#include "multiplayer/Client.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>

using namespace multiplayer;
using namespace std::chrono_literals;

namespace attacks {
void PrintTo(const Attack& attack, std::ostream* out) {
    *out << attack.name;
}
} // namespace attacks

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProbeInterval = 20ms;
constexpr int kIntruderCount = 10;
// Each honest player has an address of its own in 127.0.2.0/24, as players on the internet do.
constexpr std::uint8_t kHonestNet = 2;

// An honest player who stamps every event it raises and notes how long the other one's took.
struct Probe final : Listener {
    Probe(const Endpoint& server, HostAddress from, const std::string& appId) : client(*this, appId, "1") {
        char text[16];
        const auto bytes = reinterpret_cast<const std::uint8_t*>(&from);
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
        client.connect({server, "1", "probe", text});
    }

    void connectReturn(Error error) override {
        connected = error == Error::None;
        connectedAt = Clock::now();
    }
    void joinRoomEventAction(int playerCount) override { players = playerCount; }
    void leaveRoomEventAction() override {
        ++cutOff;
        leftAt = Clock::now();
    }
    void disconnectReturn() override { ++cutOff; }
    void customEventAction(std::uint8_t, ByteView payload) override {
        Clock::rep sentAt = 0;
        std::memcpy(&sentAt, payload.data(), std::min(payload.size(), sizeof sentAt));
        delays.push_back(Clock::now() - Clock::time_point(Clock::duration(sentAt)));
    }

    void stamp() {
        const Clock::rep now = Clock::now().time_since_epoch().count();
        client.opRaiseEvent(0, {reinterpret_cast<const std::uint8_t*>(&now), sizeof now});
    }

    Client client;
    bool connected = false;
    Clock::time_point connectedAt;
    int players = 0;
    int cutOff = 0;
    Clock::time_point leftAt;
    std::vector<Clock::duration> delays;
};

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double highestKibibytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    double kibibytes = 0;
    for (std::string word; status >> word;) {
        if (word == "VmHWM:" && status >> kibibytes)
            return kibibytes;
    }
    return 0;
}

// Two rooms that play all along, and whatever else the test adds.
class UnderAttack : public testing::Test {
protected:
    UnderAttack() {
        for (std::uint8_t i = 0; i < 4; ++i)
            honest(i + 1);
        run(8s, [&] {
            for (std::size_t i = 0; i < 4; ++i) {
                // Each pair meets in a room of its own.
                if (m_probes[i].connected && m_probes[i].players == 0 && !m_probes[i].client.getIsInRoom())
                    m_probes[i].client.opCreateRoom({"probe", {{"room", static_cast<int>(i / 2)}}});
            }
            return std::ranges::all_of(m_probes, [](const Probe& probe) { return probe.players == 2; });
        });
    }

    Probe& honest(std::uint8_t number, const std::string& appId = "app") {
        return m_probes.emplace_back(m_server.endpoint(), attacks::loopback(0, kHonestNet, number), appId);
    }

    // Services everything, the two rooms raising an event each way every 20 ms, until `done` or the time is up.
    bool run(Clock::duration most, const std::function<bool()>& done) {
        const auto deadline = Clock::now() + most;
        while (!done() && Clock::now() < deadline) {
            const auto now = Clock::now();
            if (now >= m_nextStamp) {
                m_nextStamp = now + kProbeInterval;
                for (std::size_t i = 0; i < 4 && m_probes[i].players == 2; ++i)
                    m_probes[i].stamp();
            }
            for (Probe& probe : m_probes)
                probe.client.service();
            for (attacks::Intruder& intruder : m_intruders)
                intruder.service();
            if (m_idlers)
                m_idlers->service();
            if (m_sitters)
                m_sitters->service();
            for (honest::Newcomer& newcomer : m_newcomers)
                newcomer.client.service();
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    void forgetRelays() {
        for (std::size_t i = 0; i < 4; ++i)
            m_probes[i].delays.clear();
    }

    // The 99th percentile of the rooms' relays since they were last forgotten, in milliseconds.
    double relayP99() const {
        std::vector<Clock::duration> delays;
        for (std::size_t i = 0; i < 4; ++i)
            delays.insert(delays.end(), m_probes[i].delays.begin(), m_probes[i].delays.end());
        if (delays.empty())
            return 1e9;
        std::ranges::sort(delays);
        return milliseconds(delays[(delays.size() - 1) * 99 / 100]);
    }

    void expectRoomsPlayedOn() {
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(m_probes[i].cutOff, 0) << "player " << i;
            EXPECT_FALSE(m_probes[i].delays.empty()) << "player " << i;
        }
    }

    // Players 4 and 5 played and now look at their result; player 6 looks at its own after its opponent left.
    void openResultScreens() {
        for (std::uint8_t i = 0; i < 4; ++i)
            honest(30 + i);
        ASSERT_TRUE(run(5s, [&] {
            return std::all_of(m_probes.begin() + 4, m_probes.end(), [](const Probe& p) { return p.connected; });
        }));
        for (std::size_t i = 4; i < 8; ++i)
            m_probes[i].client.opCreateRoom({"probe", {{"room", static_cast<int>(i / 2)}}});
        ASSERT_TRUE(
            run(5s, [&] { return std::ranges::all_of(m_probes, [](const Probe& p) { return p.players == 2; }); }));
        for (std::size_t i = 4; i < 8; ++i)
            m_probes[i].stamp();
        ASSERT_TRUE(run(5s, [&] {
            return std::all_of(m_probes.begin() + 4, m_probes.end(), [](const Probe& p) { return !p.delays.empty(); });
        }));
        m_probes[7].client.disconnect();
        ASSERT_TRUE(run(5s, [&] { return m_probes[6].cutOff == 1; }));
    }

    void expectResultScreensKept() {
        for (std::size_t i = 4; i < 7; ++i) {
            EXPECT_EQ(m_probes[i].cutOff, i == 6 ? 1 : 0) << "player " << i;
            EXPECT_TRUE(m_probes[i].client.getIsInRoom()) << "player " << i;
        }
    }

    std::vector<HostAddress> strangerAddresses(int count) const {
        std::vector<HostAddress> from;
        for (int i = 0; i < count; ++i)
            from.push_back(
                attacks::loopback(6, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(i % 250 + 1)));
        return from;
    }

    RoomsProcess m_server;
    std::deque<Probe> m_probes;
    std::deque<attacks::Intruder> m_intruders;
    std::optional<attacks::Idlers> m_idlers;
    std::optional<attacks::Sitters> m_sitters;
    std::deque<honest::Newcomer> m_newcomers;
    Clock::time_point m_nextStamp;
};

class CommandsUnderAttack : public UnderAttack, public testing::WithParamInterface<attacks::Attack> {};

// Each stranger sits in a room of its own; the first one has an honest partner.
TEST_P(CommandsUnderAttack, TheSenderIsDroppedAndNoHonestRoomNotices) {
    forgetRelays();
    run(1s, [] { return false; });
    const double undisturbed = relayP99();
    for (std::uint8_t i = 0; i < kIntruderCount; ++i)
        m_intruders.emplace_back(m_server.endpoint(), attacks::loopback(0, 3, i + 1), "attack" + std::to_string(i));
    ASSERT_TRUE(run(5s, [&] { return std::ranges::all_of(m_intruders, &attacks::Intruder::isSeated); }));
    Probe& partner = honest(10, "attack0");
    ASSERT_TRUE(run(5s, [&] { return partner.connected; }));
    partner.client.opJoinRandomOrCreateRoom();
    ASSERT_TRUE(run(5s, [&] { return partner.players == 2; }));
    const double before = highestKibibytes(m_server.pid());

    for (attacks::Intruder& intruder : m_intruders)
        intruder.attack(GetParam());
    Clock::time_point firstDropped;
    forgetRelays();
    run(12s, [&] {
        if (m_intruders[0].droppedFor() && firstDropped == Clock::time_point())
            firstDropped = Clock::now();
        return std::ranges::all_of(m_intruders,
                                   [](const attacks::Intruder& intruder) { return intruder.droppedFor().has_value(); });
    });
    run(500ms, [] { return false; });
    const double attacked = relayP99();

    for (const attacks::Intruder& intruder : m_intruders)
        EXPECT_EQ(intruder.droppedFor(), Error::InvalidMessage) << intruder.appId();
    EXPECT_EQ(partner.cutOff, 1);
    EXPECT_LT(partner.leftAt - firstDropped, 1s);
    expectRoomsPlayedOn();
    EXPECT_LT(attacked, undisturbed + 50) << "relay p99 in ms";
    EXPECT_LT(highestKibibytes(m_server.pid()) - before, kIntruderCount * 256.0) << "growth in KiB";

    // One line for each, and no other drop.
    const std::string log = m_server.log();
    const auto count = [&](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = 0; (at = log.find(text, at)) != std::string::npos; at += text.size())
            ++found;
        return found;
    };
    EXPECT_EQ(count("dropped intruder (0): invalid message\n"), kIntruderCount);
    EXPECT_EQ(count("dropped"), kIntruderCount);
}

INSTANTIATE_TEST_SUITE_P(Strangers, CommandsUnderAttack, testing::ValuesIn(attacks::commandAttacks()),
                         [](const auto& test) {
                             std::string name = test.param.name;
                             std::ranges::replace_if(
                                 name, [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

struct Flood {
    const char* name;
    std::vector<HostAddress> from;
};

void PrintTo(const Flood& flood, std::ostream* out) {
    *out << flood.name;
}

class ConnectsUnderAttack : public UnderAttack, public testing::WithParamInterface<Flood> {};

TEST_P(ConnectsUnderAttack, ANewPlayerGetsInWithinThreeSeconds) {
    const std::vector<HostAddress>& from = GetParam().from;
    attacks::floodConnects(m_server.endpoint(), from, std::max<std::size_t>(from.size(), 4100));
    const auto flooded = Clock::now();
    Probe& newcomer = honest(20);
    EXPECT_TRUE(run(3s, [&] { return newcomer.connected; }));
    EXPECT_LT(newcomer.connectedAt - flooded, 3s);

    // The flooder's own address, once what it left half open is freed.
    run(1s, [] { return false; });
    const auto asked = Clock::now();
    Probe& flooder = m_probes.emplace_back(m_server.endpoint(), from.front(), "app");
    EXPECT_TRUE(run(4s, [&] { return flooder.connected; }));
    EXPECT_LT(flooder.connectedAt - asked, 4s);
    expectRoomsPlayedOn();
}

std::vector<HostAddress> addresses(int count) {
    std::vector<HostAddress> from;
    for (int i = 0; i < count; ++i)
        from.push_back(
            attacks::loopback(1, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(i % 250 + 1)));
    return from;
}

INSTANTIATE_TEST_SUITE_P(Floods, ConnectsUnderAttack,
                         testing::Values(Flood{"one_address", {attacks::loopback(0, 4, 1)}},
                                         Flood{"a_thousand_addresses", addresses(1000)},
                                         Flood{"more_addresses_than_slots", addresses(5000)}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace

namespace {

using honest::Searcher;

struct Walkers {
    const char* name;
    int links;
};

void PrintTo(const Walkers& walkers, std::ostream* out) {
    *out << walkers.name;
}

class SearchesUnderAttack : public testing::TestWithParam<Walkers> {};

// Twenty arrive over five seconds while the stranger walks out on whomever it meets.
TEST_P(SearchesUnderAttack, HonestSearchersMeetEachOther) {
    RoomsProcess server;
    std::optional<attacks::Walkouts> stranger;
    if (GetParam().links > 0)
        stranger.emplace(server.endpoint(), attacks::loopback(0, 7, 1), "app", GetParam().links);
    std::deque<Searcher> searchers;
    const auto start = Clock::now();
    const auto serviceAll = [&] {
        if (stranger)
            stranger->service();
        for (Searcher& searcher : searchers)
            searcher.client.service();
        std::this_thread::sleep_for(1ms);
    };
    // The stranger is searching before the first honest player comes.
    while (Clock::now() < start + 500ms)
        serviceAll();
    for (std::uint8_t i = 0; i < 20; ++i) {
        searchers.emplace_back(server.endpoint(), attacks::loopback(0, 8, i + 1));
        while (Clock::now() < start + 500ms + (i + 1) * 250ms)
            serviceAll();
    }
    const auto met = [&] { return std::ranges::count_if(searchers, &Searcher::metAnHonestPlayer); };
    const auto deadline = Clock::now() + 3s;
    while (met() < 20 && Clock::now() < deadline)
        serviceAll();

    EXPECT_GE(met(), GetParam().links > 0 ? 18 : 20) << "the stranger met " << (stranger ? stranger->meetings() : 0);
}

INSTANTIATE_TEST_SUITE_P(Walkouts, SearchesUnderAttack,
                         testing::Values(Walkers{"no_stranger", 0}, Walkers{"one_link", 1},
                                         Walkers{"four_links_of_one_address", 4}),
                         [](const auto& test) { return std::string(test.param.name); });

// Every slot that an honest room does not hold is taken by a link that said hello and does nothing.
class IdleLinks : public UnderAttack, public testing::WithParamInterface<bool> {};

TEST_P(IdleLinks, GiveWaySoThatANewPlayerGetsIn) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    std::vector<HostAddress> from;
    for (int i = 0; i < 1023; ++i)
        from.push_back(
            attacks::loopback(5, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(i % 250 + 1)));
    attacks::Idlers& idlers = m_idlers.emplace(m_server.endpoint(), from, 4, GetParam());
    ASSERT_TRUE(run(10s, [&] { return idlers.holding() + 4 >= Transport::kMaxLinks - 1; })) << idlers.holding();

    const auto full = Clock::now();
    Probe& newcomer = honest(20);
    EXPECT_TRUE(run(3s, [&] { return newcomer.connected; }));
    EXPECT_LT(newcomer.connectedAt - full, 3s);
    newcomer.client.opJoinRandomOrCreateRoom();
    EXPECT_TRUE(run(2s, [&] { return newcomer.players == 1; }));
    expectRoomsPlayedOn();
}

INSTANTIATE_TEST_SUITE_P(Idlers, IdleLinks, testing::Bool(),
                         [](const auto& test) { return test.param ? "dialling_again" : "holding_on"; });

} // namespace

namespace {

void raiseFileLimit() {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
}

using Manner = attacks::Sitters::Manner;

struct Sitting {
    const char* name;
    Manner manner;
    bool redial;
};

void PrintTo(const Sitting& sitting, std::ostream* out) {
    *out << sitting.name;
}

class SittingStrangers : public UnderAttack, public testing::WithParamInterface<Sitting> {};

// Every slot but one is held: by the two honest rooms, two result screens, and strangers from 1,024 addresses who
// sit two by two in rooms of their own and never play.
TEST_P(SittingStrangers, GiveWaySoThatNewPlayersGetInAndMeet) {
    raiseFileLimit();
    openResultScreens();
    const std::size_t count = Transport::kMaxLinks - 1 - (m_probes.size() - 1);
    attacks::Sitters& sitters =
        m_sitters.emplace(m_server.endpoint(), strangerAddresses(1024), count, GetParam().manner, GetParam().redial);
    ASSERT_TRUE(run(20s, [&] { return sitters.seated() + 64 >= count; })) << sitters.seated() << " of " << count;

    for (std::uint8_t i = 0; i < 2; ++i)
        m_newcomers.emplace_back(m_server.endpoint(), attacks::loopback(0, 9, i + 1), "newcomers", true);
    const bool met = run(6s, [&] {
        return std::ranges::all_of(m_newcomers, [](const honest::Newcomer& newcomer) { return newcomer.players == 2; });
    });
    EXPECT_TRUE(met);
    for (const honest::Newcomer& newcomer : m_newcomers) {
        EXPECT_TRUE(newcomer.gotInWithin(3s)) << (newcomer.refusedFor ? describe(*newcomer.refusedFor) : "");
        EXPECT_FALSE(newcomer.wasDropped);
    }
    expectRoomsPlayedOn();
    expectResultScreensKept();
}

INSTANTIATE_TEST_SUITE_P(Strangers, SittingStrangers,
                         testing::Values(Sitting{"pinging_without_acknowledging", Manner::Pinging, false},
                                         Sitting{"serviced", Manner::Serviced, false},
                                         Sitting{"serviced_and_dialling_again", Manner::Serviced, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// On a server with room to spare, too: a room that has carried no game traffic for half a minute holds no match.
TEST_F(UnderAttack, RoomsThatNeverCarryAGameAreLetGo) {
    openResultScreens();
    attacks::Sitters& sitters = m_sitters.emplace(m_server.endpoint(), strangerAddresses(4), 8, Manner::Serviced);
    ASSERT_TRUE(run(5s, [&] { return sitters.seated() == 8; }));
    const auto seated = Clock::now();

    EXPECT_TRUE(run(40s, [&] { return sitters.dropped() == 8; })) << sitters.dropped();
    EXPECT_GT(Clock::now() - seated, 25s);
    expectRoomsPlayedOn();
    expectResultScreensKept();
    EXPECT_NE(m_server.log().find(": let go, no game in 3"), std::string::npos) << m_server.log();
}

// Behind a carrier's NAT many phones share an address. On a crowded server, one of them that sits idle and is let
// go costs the others nothing.
TEST_F(UnderAttack, OneIdlePhoneOfACrowdedAddressLocksOutNoOther) {
    raiseFileLimit();
    // Matches that play on, up to where the server is crowded.
    const std::size_t count = Transport::kMaxLinks - 32 - m_probes.size() + 1;
    attacks::Sitters& players = m_sitters.emplace(m_server.endpoint(), strangerAddresses(1024), count, Manner::Playing);
    ASSERT_TRUE(run(20s, [&] { return players.seated() == count; })) << players.seated() << " of " << count;

    const HostAddress carrier = attacks::loopback(0, 11, 1);
    honest::Newcomer& idle = m_newcomers.emplace_back(m_server.endpoint(), carrier, "app");
    ASSERT_TRUE(run(5s, [&] { return idle.wasDropped; }));
    honest::Newcomer& next = m_newcomers.emplace_back(m_server.endpoint(), carrier, "carrier", true);
    EXPECT_TRUE(run(4s, [&] { return next.players == 1; }));
    EXPECT_TRUE(next.gotInWithin(3s));
    EXPECT_EQ(players.dropped(), 0u);
    expectRoomsPlayedOn();
}

} // namespace
