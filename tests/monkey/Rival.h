#pragma once

#include "Dice.h"
#include "core/GameTypes.h"
#include "multiplayer/Client.h"
#include "rooms/Server.h"

namespace monkey {

// A match server on loopback, and an opponent who turns up there whenever the game is connected. Mostly it plays by the
// rules; now and then it stays away, falls silent, talks nonsense or leaves.
class Rival : private multiplayer::Listener {
public:
    explicit Rival(std::uint64_t seed);

    std::string server() const;
    // Once a frame.
    void update();

private:
    void connect();
    void play();
    void send(_jniMessage command, int value = 0);
    void sendNonsense();
    void offerMap();

    void connectReturn(multiplayer::Error error) override;
    void joinRoomEventAction(int playerCount) override;
    void leaveRoomEventAction() override;
    void customEventAction(std::uint8_t eventCode, multiplayer::ByteView payload) override;

    Dice m_dice;
    rooms::Server m_server;
    std::optional<multiplayer::Client> m_client;
    int m_nFrames = 0;
    int m_nScore = 0;
    bool m_bPlaying = false;
    bool m_bSilent = false;
};

} // namespace monkey
