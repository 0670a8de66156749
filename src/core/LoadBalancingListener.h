/*
 * Declares the callbacks for the connection, the room and the opponent's events. The class keeps
 * no state of its own, so what one report means for the next is up to the manager.
 */
#pragma once

#include "multiplayer/Client.h"

// Hands what the match client reports to the PhotonManager. Runs on the service thread.
class LoadBalancingListener : public multiplayer::Listener {
public:
    void connectReturn(multiplayer::Error error) override;
    void connectionErrorReturn(multiplayer::Error error) override;
    void clientErrorReturn(multiplayer::Error error) override;
    void serverErrorReturn(multiplayer::Error error) override;
    void disconnectReturn() override;
    // Only logged; the match goes on.
    void warningReturn(const std::string& line) override;

    void joinRandomRoomReturn(multiplayer::Error error) override;
    void joinRoomEventAction(int playerCount) override;
    void leaveRoomEventAction() override;
    void customEventAction(std::uint8_t eventCode, multiplayer::ByteView payload) override;
    void leaveRoomReturn() override;
};
