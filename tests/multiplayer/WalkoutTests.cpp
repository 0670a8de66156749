// A walkout is charged to a player who chose to leave, at the address it leaves from, and only there.

#include "Players.h"
#include "RoomsProcess.h"
#include "UdpRelay.h"

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

class Walkouts : public Players {
protected:
    Walkouts() { m_endpoint = m_server.endpoint(); }

    Player& from(const std::string& host, const Endpoint& server) {
        Player& player = m_players.emplace_back("app", "1");
        const auto id = std::to_string(m_players.size());
        EXPECT_TRUE(player.client.connect({server, id, "user" + id, host}));
        expectHeard(player, {"connect"});
        return player;
    }
    Player& from(const std::string& host) { return from(host, m_endpoint); }

    // The two meet in a room of their own.
    void meet(Player& first, Player& second, int room) {
        EXPECT_TRUE(first.client.opCreateRoom({"", {{"room", room}}}));
        expectHeard(first, {"players 1"});
        EXPECT_TRUE(second.client.opCreateRoom({"", {{"room", room}}}));
        expectHeard(second, {"players 2"});
        expectHeard(first, {"players 2"});
    }

    // Whether a new player from `host` meets one who waits for it within two seconds of its search.
    bool meetsAtOnce(const std::string& host, int room) { return newcomerWhoMeetsAtOnce(host, room) != nullptr; }

    Player* newcomerWhoMeetsAtOnce(const std::string& host, int room) {
        Player& waiting = from("127.0.60." + std::to_string(room));
        EXPECT_TRUE(waiting.client.opCreateRoom({"", {{"room", room}}}));
        expectHeard(waiting, {"players 1"});
        Player& searching = from(host);
        EXPECT_TRUE(searching.client.opCreateRoom({"", {{"room", room}}}));
        const auto deadline = Clock::now() + 2s;
        runUntil([&] { return !searching.heard.empty() || Clock::now() > deadline; });
        if (searching.heard != Lines{"players 2"})
            return nullptr;
        searching.heard.clear();
        return &searching;
    }

    void runFor(Clock::duration time) {
        const auto until = Clock::now() + time;
        while (Clock::now() < until)
            runUntil([&] { return Clock::now() >= until; });
    }

    RoomsProcess m_server;
};

struct Going {
    const char* name;
    std::function<void(Player&)> go;
    bool walksOut;
};

void PrintTo(const Going& going, std::ostream* out) {
    *out << going.name;
}

class WaysToGo : public Walkouts, public testing::WithParamInterface<Going> {};

// Two players of one address go soon after they met someone, which for walkouts is all that one address may do
// at once.
TEST_P(WaysToGo, CostTheirAddressAWalkoutOnlyWhenChosen) {
    Player& first = from("127.0.61.1");
    Player& second = from("127.0.61.1");
    Player& firstMet = from("127.0.62.1");
    Player& secondMet = from("127.0.62.2");
    meet(first, firstMet, 1);
    meet(second, secondMet, 2);

    GetParam().go(first);
    GetParam().go(second);
    expectHeard(firstMet, {"opponent left"});
    expectHeard(secondMet, {"opponent left"});

    EXPECT_EQ(meetsAtOnce("127.0.61.1", 3), !GetParam().walksOut);
}

INSTANTIATE_TEST_SUITE_P(
    Players, WaysToGo,
    testing::Values(Going{"leaving_the_room", [](Player& player) { player.client.opLeaveRoom(); }, true},
                    Going{"hanging_up", [](Player& player) { player.client.disconnect(); }, true},
                    // The server hears no more of it, as of a phone whose network failed.
                    Going{"lost_to_the_network", [](Player& player) { player.frozen = true; }, false}),
    [](const auto& test) { return std::string(test.param.name); });

// A player whose link moved to another address walks out from there; its old address owes nothing.
TEST_F(Walkouts, AreChargedWhereTheLinkIsNow) {
    UdpRelay relay(m_endpoint, *parseHostAddress("127.0.63.1"), {});
    Player& moving = from("", relay.endpoint());
    Player& met = from("127.0.62.1");
    meet(moving, met, 1);
    relay.rebind(*parseHostAddress("127.0.64.1"));
    // Its next datagrams take the link to the new address.
    moving.say("moved");
    expectHeard(met, {"0 moved"});
    moving.client.opLeaveRoom();
    expectHeard(met, {"opponent left"});

    // A walkout from the old address itself, then a player from there who must not be held back.
    Player& stayed = from("127.0.63.1");
    Player& metToo = from("127.0.62.2");
    meet(stayed, metToo, 2);
    stayed.client.opLeaveRoom();
    expectHeard(metToo, {"opponent left"});
    EXPECT_TRUE(meetsAtOnce("127.0.63.1", 3));
    relay.check();
}

// Behind a carrier's NAT many phones share an address. Matches that they play to the end earn it walkouts, so that
// a few of its players who then walk out hold back none of the others.
TEST_F(Walkouts, OfAnAddressWhosePlayersPlayMatchesHoldNoneOfThemBack) {
    const std::string carrier = "127.0.65.1";
    for (int room = 1; room <= 2; ++room) {
        Player& phone = from(carrier);
        Player& other = from("127.0.66." + std::to_string(room));
        meet(phone, other, room);
        phone.say("score");
    }
    runFor(31s);
    // The transport takes only a few links of one address, so each goes once it is done.
    for (Player& player : m_players) {
        if (player.client.getIsInRoom())
            player.client.opLeaveRoom();
    }
    runFor(500ms);
    for (Player& player : m_players)
        player.client.disconnect();

    // Two walkouts are what an address may make without matches; those two earn two more.
    for (int room = 3; room <= 6; ++room) {
        Player* const phone = newcomerWhoMeetsAtOnce(carrier, room);
        ASSERT_NE(phone, nullptr) << "room " << room;
        phone->client.opLeaveRoom();
        expectHeard(*phone, {"left"});
        phone->client.disconnect();
    }
    EXPECT_FALSE(meetsAtOnce(carrier, 7));
}

} // namespace
