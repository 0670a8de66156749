#include "Players.h"
#include "RoomsProcess.h"

#include <csignal>

namespace {

class RoomsProgram : public Players {
protected:
    RoomsProgram() { m_endpoint = m_server.endpoint(); }

    RoomsProcess m_server;
};

TEST_F(RoomsProgram, LogsItsRoomsAndSaysGoodbyeOnSigterm) {
    auto [ann, bob] = match();
    EXPECT_EQ(m_server.stop(SIGTERM), 0);
    expectHeard(ann, {"server: server stopped", "disconnected"});
    expectHeard(bob, {"server: server stopped", "disconnected"});
    EXPECT_EQ(m_server.log(),
              "listening on " + m_endpoint.toString() + "\nroom 1: user1 (1) meets user2 (2)\nstopped\n");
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

} // namespace
