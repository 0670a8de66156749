#pragma once

#include <cstddef>
#include <fstream>

// The most that the system grants any socket for its receive buffer, in bytes; 0 when it does not say.
inline std::size_t largestReceiveBuffer() {
    std::size_t allowed = 0;
    std::ifstream("/proc/sys/net/core/rmem_max") >> allowed;
    return allowed;
}
