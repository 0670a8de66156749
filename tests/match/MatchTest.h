#pragma once

#include "RoomsProcess.h"
#include "UdpRelay.h"
#include "core/PhotonManager.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "drive/TurnGame.h"
#include "game/KorvaneGame.h"
#include "popups/ResultLayer.h"

#include <gmock/gmock.h>

// The other player, as a bare client that says only what the test tells it to.
class Opponent : public multiplayer::Listener {
public:
    // Without a lobby it takes anybody.
    explicit Opponent(const multiplayer::Endpoint& server, multiplayer::RoomOptions room = {});

    void sendBytes(std::string_view bytes, std::uint8_t eventCode = 0);
    void send(std::string letters);
    void send(char letter, int value);

    // The first value of each frame received with this letter.
    std::vector<int> heard(char letter) const;

    multiplayer::Client client;
    int players = 0;
    bool wasLeft = false;
    // No longer serviced, which to the server looks like a killed process.
    bool frozen = false;

private:
    void connectReturn(multiplayer::Error) override { client.opCreateRoom(m_room); }
    void joinRoomEventAction(int playerCount) override { players = playerCount; }
    void leaveRoomEventAction() override { wasLeft = true; }
    void customEventAction(std::uint8_t, multiplayer::ByteView frame) override {
        m_vecFrames.emplace_back(frame.begin(), frame.end());
    }

    multiplayer::RoomOptions m_room;
    std::vector<multiplayer::Bytes> m_vecFrames;
};

// The real game, at its main menu, and a real server.
class MatchTest : public testing::Test {
protected:
    using Condition = std::function<bool()>;

    // The game reaches the server through a path that the test can cut, if it asks for one.
    enum class Path { Direct, Cuttable };
    explicit MatchTest(Path path = Path::Direct);

    // Waits for the network. The game's clock runs no faster than the real one, or its time-outs would strike.
    void await(const char* what, const Condition& condition);
    // Runs the game's clock as fast as it goes.
    void play(float seconds);
    // Waits for the network without running a frame, so that all that was sent reaches the game at once.
    void awaitWithoutFrames(const char* what, const Condition& condition);

    void search();
    // Searches until the game scene waits for the opponent's first word.
    void meet();
    void shakeHands(int stageSelect = 10, const std::string& country = "fr");
    // Offers a map and starts, as after the handshake or for a rematch, and waits until the player may aim.
    void startRound(int stageSelect = 10);
    void startMatch();
    void awaitResult();
    void awaitNotice();
    // The notice that this player's own connection failed.
    void awaitOwnConnectionNotice();
    // By the notice's button.
    void expectWayBackToTheMenu();
    void scoreSomething();

    std::string progress(int score) const { return fmt::format("{}/{}", score, game().m_nStageBlockTotal); }
    long resultCount() const;
    static KorvaneGame& game() { return *KorvaneGame::getInstance(); }
    static int wins() { return bridge().m_pMyInfo->m_nWinCount; }
    static int& myScore() { return bridge().m_pMyInfo->m_nScore; }

    RoomsProcess server;
    std::unique_ptr<UdpRelay> path;
    // The opponent's own, when a test gives it one before the meeting.
    std::unique_ptr<UdpRelay> opponentPath;
    drive::Driver driver;
    std::optional<Opponent> opponent;

private:
    void serviceOpponent();
};
