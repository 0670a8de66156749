#pragma once

#include "core/LoadBalancingListener.h"
#include "multiplayer/Transport.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

// The connection to the match server. Each connection is one run of the service thread, which keeps real time
// whatever the frames do, touches no engine object and reports only through the bridge's inbound lists.
class PhotonManager {
public:
    enum State : std::int8_t {
        ePhoton_Idle = 0,
        ePhoton_Connecting = 1,
        ePhoton_Connected = 2,
        ePhoton_Matching = 3, // and playing
        ePhoton_JoinFailed = 4,
        ePhoton_Disconnecting = 7,
        ePhoton_Disconnected = 8,
    };

    // The key of a player who takes any opponent.
    static constexpr int kAnyOpponent = -1;
    static constexpr std::uint8_t kFrameEvent = 0;
    // A link outlives this much silence of its other end; longer, and it is lost.
    static constexpr std::chrono::milliseconds kLinkLifetime = multiplayer::Transport::kSilenceLimit;

    // ---- Engine thread.

    static PhotonManager* getInstance();
    // Returns when the service thread has ended.
    static void closeInstance();
    // The service thread runs and has not been asked to stop.
    static bool isServing() { return m_cThreadRunning == kRunning; }
    // No connection is alive or ending, so a new one can be opened.
    static bool isIdle() { return m_cThreadRunning == kNoThread; }

    // With a key, looks for an opponent whose own is the same or near it.
    void connectPhotonSvr(const std::string& appId, const std::string& appVersion, int key);

    // Ends the connection as soon as it is up.
    std::atomic<bool> m_bCancelPending = false;

    // ---- Service thread.

    void setState(State state) { m_cState = state; }
    void disconnectPhotonSvr();
    // Disconnects and tells the game that the connection is lost; `ownLinkLost` when the link to the server failed.
    void errorProc(bool ownLinkLost = false);
    void hangUp();
    void serviceLoopEnd();

    void sendData(multiplayer::ByteView frame);
    void recvData(multiplayer::ByteView frame);
    void sendMyInfo();
    void leaveOpponent();

private:
    enum ThreadFlag : std::int8_t { kNoThread, kRunning, kStopping };

    PhotonManager() = default;

    void serviceLoop(const multiplayer::Endpoint& server);
    void tick();
    void advanceState();
    void joinRandomRoom();
    void createRoom();
    // Passes the oldest received frame on; false when there was none.
    bool recvDataProc();
    void releaseClient();

    static inline PhotonManager* m_pInstance = nullptr;
    static inline std::atomic<ThreadFlag> m_cThreadRunning = kNoThread;

    // Set up by the engine thread; from the start of the service thread, that thread's alone.
    std::unique_ptr<LoadBalancingListener> m_pListener;
    std::unique_ptr<multiplayer::Client> m_pClient;
    std::string m_szUserName;
    State m_cState = ePhoton_Idle;
    int m_cWaitCount = 0; // ticks spent disconnecting
    int m_nMatchKey = kAnyOpponent;
    int m_cJoinRetry = 0;

    std::mutex m_mtxRecv;
    std::deque<multiplayer::Bytes> m_listRecvEvent;

    std::thread m_thread;
};
