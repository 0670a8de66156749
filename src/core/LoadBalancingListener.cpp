/*
 * Routes the match client's reports into PhotonManager. Failures of the link share one path, which
 * logs the error and then calls errorProc, while a failed random join only sets a state. The
 * opponent's arrival, data and leaving each go to their own manager call.
 */
#include "core/LoadBalancingListener.h"

#include "core/PhotonManager.h"
#include "engine/Log.h"

using multiplayer::Error;

namespace {

PhotonManager& manager() {
    return *PhotonManager::getInstance();
}

// The link to the server failed or was refused; the opponent's leave comes from the server as news instead.
void fail(Error error) {
    engine::log::warning("match server: {}", describe(error));
    manager().errorProc(true);
}

} // namespace

void LoadBalancingListener::warningReturn(const std::string& line) {
    engine::log::warning("match server: {}", line);
}

void LoadBalancingListener::connectReturn(Error error) {
    if (error == Error::None)
        manager().setState(PhotonManager::ePhoton_Connected);
    else
        fail(error);
}

void LoadBalancingListener::connectionErrorReturn(Error error) {
    fail(error);
}

void LoadBalancingListener::clientErrorReturn(Error error) {
    fail(error);
}

void LoadBalancingListener::serverErrorReturn(Error error) {
    fail(error);
}

void LoadBalancingListener::disconnectReturn() {
    manager().serviceLoopEnd();
}

// Success changes nothing here: the exchange starts once joinRoomEventAction sees a full room.
void LoadBalancingListener::joinRandomRoomReturn(Error error) {
    if (error != Error::None)
        manager().setState(PhotonManager::ePhoton_JoinFailed);
}

void LoadBalancingListener::joinRoomEventAction(int playerCount) {
    // A lower count means this player is still waiting for an opponent, so nothing is sent yet.
    if (playerCount >= multiplayer::kRoomSize)
        manager().sendMyInfo();
}

void LoadBalancingListener::leaveRoomEventAction() {
    manager().leaveOpponent();
}

void LoadBalancingListener::customEventAction(std::uint8_t eventCode, multiplayer::ByteView payload) {
    // Events with another code are dropped.
    if (eventCode == PhotonManager::kFrameEvent)
        manager().recvData(payload);
}

void LoadBalancingListener::leaveRoomReturn() {
    manager().hangUp();
}
