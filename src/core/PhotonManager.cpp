/*
 * Runs one match connection at a time on a service thread that wakes about every 50 ms.
 * connectPhotonSvr prepares the members and starts the thread; a tick lets the client work, moves
 * the state on, honours a cancel, then passes on one received frame and has the bridge send its
 * messages. News for the game goes out as inbound messages. m_cThreadRunning is the handshake
 * between the threads: it returns to kNoThread once the client is released.
 */
#include "core/PhotonManager.h"

#include "core/GameSettings.h"
#include "core/hNetworkMessage.h"
#include "engine/Clock.h"

#include <fmt/core.h>

#include <system_error>

namespace {

constexpr std::chrono::milliseconds kTick{50};
// At 50 ms a tick, a disconnect gets about five seconds before it is cut short.
constexpr int kMostDisconnectTicks = 100;

constexpr const char* kLobby = "mylobby";
constexpr const char* kKeyProperty = "C0";
// Each further search reaches one key further to either side.
constexpr int kMostJoinRetries = 2;

constexpr const char* kMayCancel = "m";
constexpr const char* kOpponentFound = "y";
constexpr const char* kOpponentLeft = "k";

void tellGame(const char* letter) {
    hNetworkMessage::postInbound({tInboundMessage::Kind::Bytes, letter});
}

multiplayer::Endpoint matchServer() {
    return multiplayer::Endpoint::parse(GameSettings::current().matchServer).value_or(multiplayer::Endpoint{});
}

// A key that does not parse refuses every server rather than none.
std::optional<multiplayer::PublicKey> matchServerKey() {
    const std::string& text = GameSettings::current().matchServerKey;
    if (text.empty())
        return std::nullopt;
    return multiplayer::parsePublicKey(text).value_or(multiplayer::PublicKey{});
}

} // namespace

PhotonManager* PhotonManager::getInstance() {
    if (!m_pInstance)
        m_pInstance = new PhotonManager;
    return m_pInstance;
}

void PhotonManager::closeInstance() {
    if (!m_pInstance)
        return;
    ThreadFlag running = kRunning;
    // Only a running thread is told to stop. A plain store could overwrite the kNoThread that the
    // thread has just set, and nothing would reset it afterwards.
    m_cThreadRunning.compare_exchange_strong(running, kStopping);
    if (m_pInstance->m_thread.joinable())
        m_pInstance->m_thread.join();
    delete std::exchange(m_pInstance, nullptr);
}

void PhotonManager::connectPhotonSvr(const std::string& appId, const std::string& appVersion, int key) {
    if (!isIdle())
        return hNetworkMessage::postDisconnected();
    // The last run is over, but its std::thread is still joinable, and assigning to a joinable one
    // terminates the program.
    if (m_thread.joinable())
        m_thread.join();

    m_bCancelPending = false;
    m_nMatchKey = key;
    m_cJoinRetry = m_cWaitCount = 0;
    m_listRecvEvent.clear();
    m_cState = ePhoton_Connecting;
    m_pListener = std::make_unique<LoadBalancingListener>();
    m_pClient = std::make_unique<multiplayer::Client>(*m_pListener, appId, appVersion);

    // Set before the thread starts, as its loop ends at once when the flag is not kRunning.
    m_cThreadRunning = kRunning;
    try {
        m_thread = std::thread(&PhotonManager::serviceLoop, this, matchServer());
    } catch (const std::system_error&) {
        releaseClient();
        m_cThreadRunning = kNoThread;
        hNetworkMessage::postDisconnected();
    }
}

void PhotonManager::releaseClient() {
    m_pClient.reset();
    m_pListener.reset();
}

// ---- The service thread.

void PhotonManager::serviceLoop(const multiplayer::Endpoint& server) {
    const std::string userId = std::to_string(static_cast<std::uint32_t>(engine::clock::nowMicroseconds() / 1000));
    if (m_szUserName.empty())
        m_szUserName = "user" + userId;
    m_pClient->connect({server, userId, m_szUserName, "", matchServerKey()});

    while (isServing())
        tick();

    releaseClient();
    bridge().dropUnsentMessages();
    // Must come last: from here on isIdle() lets the engine thread open a new connection and
    // refill these members.
    m_cThreadRunning = kNoThread;
}

void PhotonManager::tick() {
    m_pClient->service();
    std::this_thread::sleep_for(kTick);
    if (isServing())
        advanceState();
    // The state is tested before the exchange, so a cancel made while still connecting is kept
    // until the connection is up.
    if ((m_cState == ePhoton_Connected || m_cState == ePhoton_Matching) && m_bCancelPending.exchange(false))
        errorProc();
    if (!isServing())
        return;
    recvDataProc();
    bridge().sendPhotonMsg();
}

void PhotonManager::advanceState() {
    switch (m_cState) {
    case ePhoton_Connected:
        tellGame(kMayCancel);
        m_cState = ePhoton_Matching;
        if (m_nMatchKey == kAnyOpponent)
            m_pClient->opJoinRandomOrCreateRoom();
        else
            joinRandomRoom();
        return;
    case ePhoton_JoinFailed:
        // Set before the request, so that a state set while it runs is not overwritten. With key 7
        // the searches look for 7, then 6 to 8, then 5 to 9; the third failure opens a room of its
        // own.
        m_cState = ePhoton_Matching;
        return ++m_cJoinRetry > kMostJoinRetries ? createRoom() : joinRandomRoom();
    case ePhoton_Disconnecting:
        if (++m_cWaitCount >= kMostDisconnectTicks) {
            m_cThreadRunning = kStopping;
            hangUp();
        }
        return;
    default:
        return;
    }
}

void PhotonManager::joinRandomRoom() {
    const std::int64_t key = m_nMatchKey;
    const std::string filter = m_cJoinRetry == 0 ? fmt::format("{} = {}", kKeyProperty, key)
                                                 : fmt::format("{1} <= {0} AND {0} <= {2}", kKeyProperty,
                                                               key - m_cJoinRetry, key + m_cJoinRetry);
    if (!m_pClient->opJoinRandomRoom(kLobby, filter))
        createRoom();
}

void PhotonManager::createRoom() {
    m_pClient->opCreateRoom({kLobby, {{kKeyProperty, m_nMatchKey}}});
}

// ---- Ending.

void PhotonManager::disconnectPhotonSvr() {
    // Relies on the numeric order of State, so a second call, or one after the end, does nothing.
    if (!m_pClient || m_cState < ePhoton_Connecting || m_cState > ePhoton_JoinFailed)
        return;
    m_cState = ePhoton_Disconnecting;
    m_cWaitCount = 0;
    // Inside a room, leaving comes first and the link stays up meanwhile; advanceState hangs up if
    // that takes too long.
    if (!m_pClient->getIsInRoom() || !m_pClient->opLeaveRoom())
        hangUp();
}

void PhotonManager::errorProc(bool ownLinkLost) {
    disconnectPhotonSvr();
    hNetworkMessage::postDisconnected(ownLinkLost);
}

void PhotonManager::hangUp() {
    if (m_pClient)
        m_pClient->disconnect();
}

void PhotonManager::serviceLoopEnd() {
    m_cState = ePhoton_Disconnected;
    m_cThreadRunning = kStopping;
}

// ---- The opponent.

void PhotonManager::sendData(multiplayer::ByteView frame) {
    if (!m_pClient || !m_pClient->opRaiseEvent(kFrameEvent, frame))
        errorProc();
}

void PhotonManager::recvData(multiplayer::ByteView frame) {
    const std::lock_guard lock(m_mtxRecv);
    // The view is copied, since the frame is handed on after this call has returned.
    m_listRecvEvent.emplace_back(frame.begin(), frame.end());
}

bool PhotonManager::recvDataProc() {
    std::unique_lock lock(m_mtxRecv);
    if (m_listRecvEvent.empty())
        return false;
    const multiplayer::Bytes frame = std::move(m_listRecvEvent.front());
    m_listRecvEvent.pop_front();
    // Unlocked before the frame is handed on, so that handling it cannot hold up recvData.
    lock.unlock();

    hNetworkMessage::receivePhotonMsg(frame);
    return true;
}

void PhotonManager::sendMyInfo() {
    hNetworkMessage::postInbound({tInboundMessage::Kind::EnemyPresent});
    tellGame(kOpponentFound);
}

// The news must not overtake the opponent's last score.
void PhotonManager::leaveOpponent() {
    while (recvDataProc()) {
    }
    tellGame(kOpponentLeft);
}
