#pragma once

#include "multiplayer/Endpoint.h"

#include <atomic>
#include <thread>

// A UDP relay on loopback between one client and a server, whose path can be cut: from then on it drops every
// datagram both ways, as a network that failed on the client's side would.
class PathCutter {
public:
    // Throws std::runtime_error when it cannot open its sockets.
    explicit PathCutter(const multiplayer::Endpoint& server);
    ~PathCutter();
    PathCutter(const PathCutter&) = delete;
    PathCutter& operator=(const PathCutter&) = delete;

    // Where the client is to send.
    const multiplayer::Endpoint& endpoint() const { return m_endpoint; }
    void cut() { m_cut = true; }

private:
    void relay(std::stop_token stop);

    int m_clientSide = -1;
    int m_serverSide = -1;
    multiplayer::Endpoint m_endpoint;
    std::atomic<bool> m_cut = false;
    std::jthread m_thread;
};
