#pragma once

#include "multiplayer/Endpoint.h"
#include "multiplayer/Identity.h"

#include <filesystem>

#include <sys/types.h>

// A real `korvane-rooms` on a free loopback port, with a data folder of its own. It never outlives this object or the
// thread that made it.
class RoomsProcess {
public:
    // Returns once the server listens; throws std::runtime_error when it does not. The folder, if given, is kept.
    explicit RoomsProcess(std::filesystem::path dataFolder = {});
    ~RoomsProcess();
    RoomsProcess(const RoomsProcess&) = delete;
    RoomsProcess& operator=(const RoomsProcess&) = delete;

    const multiplayer::Endpoint& endpoint() const { return m_endpoint; }
    // The identity key that the server printed.
    const multiplayer::PublicKey& identityKey() const { return m_identityKey; }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }
    pid_t pid() const { return m_pid; }
    // Everything the server has printed so far.
    std::string log() const;
    // What it printed as it started, up to the line of its identity key.
    const std::string& greeting() const { return m_greeting; }
    // Sends the signal and waits for the end. Returns the exit code, or -1 when the server did not exit by itself.
    int stop(int signal);

private:
    bool awaitStart();
    void release();

    int m_logFile = -1;
    pid_t m_pid = -1;
    multiplayer::Endpoint m_endpoint;
    multiplayer::PublicKey m_identityKey{};
    bool m_ownsFolder = false;
    std::filesystem::path m_dataFolder;
    std::string m_greeting;
};
