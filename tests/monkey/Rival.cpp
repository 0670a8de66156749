#include "Rival.h"

#include "Lockstep.h"
#include "core/GameSettings.h"
#include "core/PeerFrames.h"
#include "core/PhotonManager.h"

#include <fmt/core.h>

#include <climits>
#include <utility>

namespace monkey {
namespace {

using State = multiplayer::Client::State;

constexpr const char* kMatchVersion = "1.0.0";

// As the game's client: twenty ticks a second. Chances below are counted in these ticks.
constexpr int kFramesPerTick = 3;
constexpr int kSecond = 20;

} // namespace

Rival::Rival(std::uint64_t seed) : m_dice(seed), m_server({"127.0.0.1", 0}, [](const std::string&) {}) {}

std::string Rival::server() const {
    return fmt::format("127.0.0.1:{}", m_server.endpoint().port);
}

void Rival::update() {
    lockstep::settle();
    if (++m_nFrames % kFramesPerTick != 0 || (PhotonManager::isIdle() && !m_client))
        return;
    lockstep::giveTurn();
    m_server.poll({});
    if (m_client) {
        m_client->service();
        play();
    } else if (m_dice.oneIn(2 * kSecond)) {
        connect();
    }
    if (m_client && PhotonManager::isIdle())
        m_client.reset();
    m_server.poll({});
}

void Rival::connect() {
    m_bPlaying = false;
    m_bSilent = m_dice.oneIn(12);
    m_client.emplace(static_cast<Listener&>(*this), GameSettings::current().applicationId, kMatchVersion);
    m_client->connect({m_server.endpoint(), "rival", "rival"});
}

void Rival::play() {
    if (m_client->getState() != State::InRoom)
        return;
    if (m_dice.oneIn(200 * kSecond))
        return m_client->disconnect();
    if (m_dice.oneIn(40 * kSecond))
        sendNonsense();
    if (m_bPlaying && m_dice.oneIn(5 * kSecond))
        send(eJni_PeerScore, m_nScore += m_dice.between(1, 4));
    if (m_bPlaying && m_dice.oneIn(150 * kSecond))
        send(eJni_PeerEnd);
}

void Rival::send(_jniMessage command, int value) {
    if (m_bSilent)
        return;
    tPeerMessage message{command, value};
    message.strNation = m_dice.pick({"de", "KR", "zz", "q7", ".."});
    m_client->opRaiseEvent(PhotonManager::kFrameEvent, peer::writeFrame(message));
}

void Rival::sendNonsense() {
    send(m_dice.pick({eJni_PeerNation, eJni_PeerWinInfo, eJni_PeerStageSelect, eJni_PeerStart, eJni_PeerScore,
                      eJni_PeerH, eJni_PeerRematch}),
         m_dice.pick({0, -1, 7, 99, 123'456, INT_MAX, INT_MIN}));
}

void Rival::offerMap() {
    send(eJni_PeerStageSelect, m_dice.between(10, 99) + peer::kBallKindFactor * m_dice.between(0, kBallKindCount - 1));
}

void Rival::connectReturn(multiplayer::Error) {
    m_client->opJoinRandomOrCreateRoom();
}

void Rival::joinRoomEventAction(int playerCount) {
    if (playerCount == multiplayer::kRoomSize)
        send(eJni_PeerNation);
}

void Rival::leaveRoomEventAction() {
    m_client->disconnect();
}

void Rival::customEventAction(std::uint8_t, multiplayer::ByteView payload) {
    switch (payload.empty() ? 0 : payload.front()) {
    case peer::kCountry:
        return send(eJni_PeerWinInfo, m_dice.between(0, 500));
    case peer::kWins:
        return offerMap();
    case peer::kStageSelect:
        return send(eJni_PeerStart);
    case peer::kStart:
        m_nScore = 0;
        m_bPlaying = true;
        return;
    case peer::kEnd:
    case peer::kFinal:
        // Its clock ends about when the game's does; now and then its final score never comes.
        if (std::exchange(m_bPlaying, false) && !m_dice.oneIn(8)) {
            send(eJni_PeerScore, m_nScore);
            send(eJni_PeerH);
        }
        return;
    case peer::kRematch:
        m_bPlaying = false;
        if (!m_dice.oneIn(4))
            offerMap();
        return;
    }
}

} // namespace monkey
