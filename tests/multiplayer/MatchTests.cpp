#include "Attacks.h"
#include "BareHost.h"
#include "Players.h"
#include "multiplayer/Transport.h"
#include "multiplayer/Wire.h"
#include "rooms/Server.h"

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

// Sends the given packets, whatever they hold, as soon as its link opens.
struct Intruder : Transport::Handler {
    Intruder(const Endpoint& server, std::vector<Bytes> toSend)
        : transport(Transport::dial(*parseHostAddress(server.host), server.port)), packets(std::move(toSend)) {}

    void linkOpened(LinkId link) override {
        for (const Bytes& packet : packets)
            transport->send(link, packet);
    }
    void packetReceived(LinkId, ByteView) override {}
    void packetRefused(LinkId) override {}
    void linkClosed(LinkId, Error reason) override { droppedFor = reason; }

    std::unique_ptr<Transport> transport;
    std::vector<Bytes> packets;
    std::optional<Error> droppedFor;
};

class Match : public Players {
protected:
    Match() { m_endpoint = m_server.endpoint(); }

    void serviceOthers() override {
        m_server.poll(0ms);
        if (m_intruder)
            m_intruder->transport->poll(*m_intruder, 0ms);
    }

    rooms::Server m_server{{kDefaultHost, 0}, [](const std::string&) {}};
    std::optional<Intruder> m_intruder;
};

TEST_F(Match, EventsReachOnlyTheOpponentInOrder) {
    auto [ann, bob] = match();
    auto [cat, dan] = match();
    ann.say("one");
    ann.say("two", 7);
    dan.say("three");
    expectHeard(bob, {"0 one", "7 two"});
    expectHeard(cat, {"0 three"});

    bob.say("four");
    cat.say("");
    expectHeard(ann, {"0 four"});
    expectHeard(dan, {"0 "});
}

TEST_F(Match, PlayersSearchingAtTheSameMomentMeet) {
    Player& ann = connected();
    Player& bob = connected();
    ann.client.opJoinRandomOrCreateRoom();
    bob.client.opJoinRandomOrCreateRoom();
    EXPECT_TRUE(runUntil([&] { return ann.heard.size() + bob.heard.size() == 3; }));
    EXPECT_THAT(ann.heard, testing::Contains("players 2"));
    EXPECT_THAT(bob.heard, testing::Contains("players 2"));
}

TEST_F(Match, OtherApplicationsAndVersionsWaitApart) {
    waiting("app", "1");
    waiting("app", "2");
    waiting("other", "1");
}

TEST_F(Match, ALeaveFollowsTheLastEventAndClosesTheRoom) {
    auto [ann, bob] = match();
    EXPECT_TRUE(ann.say("last"));
    EXPECT_TRUE(ann.client.opLeaveRoom());
    EXPECT_FALSE(ann.say("late"));
    EXPECT_FALSE(ann.client.opLeaveRoom());
    bob.say("crossing");
    expectHeard(ann, {"left"});
    expectHeard(bob, {"0 last", "opponent left"});
    EXPECT_FALSE(ann.client.getIsInRoom());

    waiting();
    EXPECT_TRUE(bob.say("to nobody"));
}

TEST_F(Match, DisconnectingDeliversWhatWasRaised) {
    auto [ann, bob] = match();
    ann.say("last");
    ann.client.disconnect();
    expectHeard(ann, {"disconnected"});
    expectHeard(bob, {"0 last", "opponent left"});
}

TEST_F(Match, ACancelledSearchLeavesNoRoomBehind) {
    Player& early = connecting();
    early.client.disconnect();
    expectHeard(early, {"disconnected"});

    EXPECT_TRUE(early.client.connect({m_endpoint}));
    expectHeard(early, {"connect"});
    early.client.opJoinRandomOrCreateRoom();
    early.client.disconnect();
    expectHeard(early, {"disconnected"});
    waiting();
}

TEST_F(Match, OperationsOutOfTurnAreRefused) {
    Player& ann = connecting();
    EXPECT_FALSE(ann.client.connect({m_endpoint}));
    EXPECT_FALSE(ann.client.opJoinRandomOrCreateRoom());
    expectHeard(ann, {"connect"});
    EXPECT_FALSE(ann.say("alone"));
    EXPECT_FALSE(ann.client.opLeaveRoom());
    EXPECT_FALSE(ann.client.opJoinRandomRoom("lobby", "C0 is 5"));
    EXPECT_TRUE(ann.client.opJoinRandomOrCreateRoom());
    EXPECT_FALSE(ann.client.opJoinRandomOrCreateRoom());
    expectHeard(ann, {"players 1"});
    EXPECT_FALSE(ann.say(std::string(kMaxPayloadSize + 1, 'x')));

    expectHeard(connecting("no\nid"), {"connect: invalid message", "disconnected"});
}

TEST_F(Match, ALobbySearchFindsARoomOnceItsFilterIsWideEnough) {
    Player& host = connected();
    host.client.opCreateRoom({"lobby", {{"C0", 7}}});
    expectHeard(host, {"players 1"});
    waiting();

    Player& guest = connected();
    for (auto [lobby, filter] : {std::pair{"lobby", "C0 = 5"}, {"lobby", "4 <= C0 AND C0 <= 6"}, {"other", "C0 = 7"}}) {
        EXPECT_TRUE(guest.client.opJoinRandomRoom(lobby, filter));
        expectHeard(guest, {"search: no match found"});
    }
    guest.client.opJoinRandomRoom("lobby", "3 <= C0 AND C0 <= 7");
    expectHeard(guest, {"search", "players 2"});
    expectHeard(host, {"players 2"});
}

TEST_F(Match, AVanishedOpponentIsReportedWhileIdleMatchesLive) {
    m_endpoint.host = "localhost";
    auto [cat, dan] = match();
    auto [ann, bob] = match();
    ann.frozen = true;
    expectHeard(bob, {"opponent left"});
    cat.say("still here");
    expectHeard(dan, {"0 still here"});
}

TEST_F(Match, RubbishDropsOnlyItsSender) {
    const auto packet = [](const wire::Message& message) { return wire::encode(message).value(); };
    const Bytes hello = packet(wire::Hello{wire::kProtocolVersion, "app", "1"});
    const Bytes join = packet(wire::JoinOrCreate{});
    const Bytes event = packet(wire::Event{});
    std::vector<Bytes> flood{hello, join};
    flood.resize(4 * rooms::Server::kMessageBurst, event);

    const std::tuple<const char*, std::vector<Bytes>, Error> cases[] = {
        {"empty", {Bytes{}}, Error::InvalidMessage},
        {"unknown kind", {hello, Bytes{200}}, Error::InvalidMessage},
        {"oversized", {hello, join, Bytes(3000, 6)}, Error::InvalidMessage},
        {"no hello", {join}, Error::InvalidMessage},
        {"second hello", {hello, hello}, Error::InvalidMessage},
        {"second room", {hello, join, join}, Error::InvalidMessage},
        {"event outside a room", {hello, event}, Error::InvalidMessage},
        {"leave outside a room", {hello, packet(wire::Leave{})}, Error::InvalidMessage},
        {"the server's words", {hello, join, packet(wire::PlayerLeft{})}, Error::InvalidMessage},
        {"other protocol", {packet(wire::Hello{99})}, Error::WrongProtocol},
        {"flood", flood, Error::TooFast},
        {"mute", {}, Error::TooSlow},
    };

    auto [ann, bob] = match();
    for (const auto& [name, packets, reason] : cases) {
        SCOPED_TRACE(name);
        m_intruder.emplace(m_endpoint, packets);
        runUntil([&] { return m_intruder->droppedFor.has_value(); });
        EXPECT_EQ(m_intruder->droppedFor, reason);
        ann.say("fine");
        expectHeard(bob, {"0 fine"});
    }
    waiting();
}

class BareServer : public Players {
protected:
    BareServer() { m_endpoint = m_server.endpoint(); }

    void serviceOthers() override { m_server.service(); }

    BareHost m_server;
};

TEST_F(BareServer, APacketTooLargeEndsTheClientsConnectionAtOnce) {
    Player& ann = connecting();
    runUntil([&] { return m_server.received == 1; });
    m_server.send(*wire::encode(wire::Welcome{}));
    expectHeard(ann, {"connect"});

    const auto sent = std::chrono::steady_clock::now();
    m_server.send(Bytes(5000, 6));
    expectHeard(ann, {"client: invalid message", "disconnected"});
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
}

// A server that sends what no honest one would: the client keeps the same bounds as the server.
class HostileServer : public Players {
protected:
    void serviceOthers() override { m_server->service(); }

    std::optional<BareHost> m_server;
};

TEST_F(HostileServer, ABrokenBoundEndsTheClientsConnection) {
    for (const attacks::Attack& attack : attacks::commandAttacks()) {
        SCOPED_TRACE(attack.name);
        m_server.emplace();
        m_endpoint = m_server->endpoint();
        Player& ann = connecting();
        runUntil([&] { return m_server->received == 1; });
        m_server->send(*wire::encode(wire::Welcome{}));
        expectHeard(ann, {"connect"});

        for (const Bytes& datagram : attack.datagrams(m_server->nextSequence()))
            m_server->sendDatagram(datagram);
        expectHeard(ann, {"client: invalid message", "disconnected"});
    }
}

} // namespace
