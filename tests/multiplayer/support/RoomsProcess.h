#pragma once

#include "multiplayer/Endpoint.h"

#include <sys/types.h>

// A real `korvane-rooms` on a free loopback port. It never outlives this object or the thread that made it.
class RoomsProcess {
public:
    // Returns once the server listens; throws std::runtime_error when it does not.
    RoomsProcess();
    ~RoomsProcess();
    RoomsProcess(const RoomsProcess&) = delete;
    RoomsProcess& operator=(const RoomsProcess&) = delete;

    const multiplayer::Endpoint& endpoint() const { return m_endpoint; }
    pid_t pid() const { return m_pid; }
    // Everything the server has printed so far.
    std::string log() const;
    // Sends the signal and waits for the end. Returns the exit code, or -1 when the server did not exit by itself.
    int stop(int signal);

private:
    std::optional<multiplayer::Endpoint> awaitEndpoint() const;
    void release();

    int m_logFile = -1;
    pid_t m_pid = -1;
    multiplayer::Endpoint m_endpoint;
};
