#pragma once

#include <sodium.h>

#include <cstdlib>

namespace multiplayer::sodium {

// The library must be set up once before any of its calls; it fails only where the system has no random source.
inline void ready() {
    static const bool initialised = sodium_init() >= 0;
    if (!initialised)
        std::abort();
}

} // namespace multiplayer::sodium
