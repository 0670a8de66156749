#pragma once

#include "multiplayer/Endpoint.h"
#include "multiplayer/Transport.h"

#include <algorithm>
#include <fstream>
#include <string>

// The most that the system grants any socket for its receive buffer, in bytes; 0 when it does not say.
inline std::size_t largestReceiveBuffer() {
    std::size_t allowed = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> allowed;
    return allowed;
}

// What a match server logs first: where it listens, and what the system withheld of the buffer it asked for.
inline std::string serverGreeting(const multiplayer::Endpoint& endpoint) {
    using multiplayer::Transport;
    std::string greeting = "listening on " + endpoint.toString() + '\n';
    if (const std::size_t allowed = largestReceiveBuffer(); allowed > 0 && allowed < Transport::kServerReceiveBuffer)
        greeting += "the socket's receive buffer holds " + std::to_string(allowed / 1024) + " KiB, not the " +
                    std::to_string(Transport::kServerReceiveBuffer / 1024) + " KiB asked for\n";
    return greeting;
}
