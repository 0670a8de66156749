#pragma once

#include "Play.h"

#include <array>
#include <vector>

namespace bot {

inline constexpr int kTries = 3;

// The tries at one map. Plain data, since it comes back from another process through shared memory.
struct Trial {
    Mode mode = Mode::Stage;
    int map = 0;
    std::array<Outcome, kTries> tries{};
    // The game crashed, hung or misbehaved; the reason has gone to the standard error.
    bool faulty = false;
};

// Plays every try, also after a clear, with each map in a process of its own and so many of those at a time.
void runTrials(std::vector<Trial>& trials, int processes, unsigned seed);

} // namespace bot
