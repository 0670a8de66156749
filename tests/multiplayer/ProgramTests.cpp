#include "BareHost.h"
#include "Players.h"
#include "ReceiveBuffer.h"
#include "RoomsProcess.h"
#include "multiplayer/Wire.h"

#include <sys/stat.h>

#include <csignal>
#include <fstream>

namespace {

class RoomsProgram : public Players {
protected:
    RoomsProgram() { m_endpoint = m_server.endpoint(); }

    RoomsProcess m_server;
};

class RoomsProgramAndIntruder : public RoomsProgram {
protected:
    void serviceOthers() override { m_intruder.service(); }

    BareHost m_intruder{m_endpoint};
};

TEST_F(RoomsProgram, LogsItsRoomsAndSaysGoodbyeOnSigterm) {
    auto [ann, bob] = match();
    EXPECT_EQ(m_server.stop(SIGTERM), 0);
    expectHeard(ann, {"server: server stopped", "disconnected"});
    expectHeard(bob, {"server: server stopped", "disconnected"});
    EXPECT_EQ(m_server.log(), m_server.greeting() + "room 1: user1 (1) meets user2 (2)\nstopped\n");
}

TEST_F(RoomsProgram, AKilledServerEndsEveryKindOfConnection) {
    auto [playing, leaving] = match();
    Player& hangingUp = connected();
    m_server.stop(SIGKILL);
    leaving.client.opLeaveRoom();
    hangingUp.client.disconnect();
    Player& late = connecting();

    expectHeard(playing, {"connection: connection lost", "disconnected"});
    expectHeard(leaving, {"connection: connection lost", "disconnected"});
    expectHeard(hangingUp, {"disconnected"});
    expectHeard(late, {"connect: server unreachable", "disconnected"});
}

TEST_F(RoomsProgramAndIntruder, APacketTooLargeDropsItsSenderAtOnce) {
    using namespace multiplayer;
    auto [ann, bob] = match();
    runUntil([&] { return m_intruder.connected; });
    m_intruder.send(*wire::encode(wire::Hello{wire::kProtocolVersion, "app", "1", "9", "intruder"}));
    m_intruder.send(*wire::encode(wire::JoinOrCreate{}));
    // Welcomed and seated, so that the intruder's room is the one waiting.
    runUntil([&] { return m_intruder.received == 2; });
    Player& cat = connected();
    ASSERT_TRUE(cat.client.opJoinRandomOrCreateRoom());
    expectHeard(cat, {"players 2"});

    const auto sent = std::chrono::steady_clock::now();
    m_intruder.send(Bytes(5000, 6));
    m_intruder.send(*wire::encode(wire::Event{0, {'h', 'i'}}));
    expectHeard(cat, {"opponent left"});
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
    runUntil([&] { return m_intruder.droppedFor.has_value(); });
    EXPECT_EQ(m_intruder.droppedFor, Error::InvalidMessage);

    ann.say("still playing");
    expectHeard(bob, {"0 still playing"});
    EXPECT_EQ(m_server.log(), m_server.greeting() +
                                  "room 1: user1 (1) meets user2 (2)\nroom 2: intruder (9) meets user3 (3)\n"
                                  "dropped intruder (9): invalid message\n");
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The key outlives the process, stays the owner's alone, and a server never starts on a key it cannot read.
TEST(RoomsProgramIdentity, IsKeptPrivateInTheDataFolderAcrossStarts) {
    char pattern[] = "/tmp/identity-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = std::filesystem::path(pattern) / "rooms";
    const std::filesystem::path file = folder / "identity.key";
    multiplayer::PublicKey first{};
    {
        const RoomsProcess server(folder);
        first = server.identityKey();
    }
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);

    chmod(folder.c_str(), 0755);
    chmod(file.c_str(), 0644);
    {
        const RoomsProcess server(folder);
        EXPECT_EQ(server.identityKey(), first);
    }
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);

    std::ofstream(file, std::ios::trunc) << std::string(64, 'x') << '\n';
    EXPECT_THROW(RoomsProcess{folder}, std::runtime_error);
    std::filesystem::remove_all(pattern);
}

} // namespace
