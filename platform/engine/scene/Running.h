#pragma once

#include "engine/Scheduler.h"

namespace engine {

// Frame times are floats: without this, three frames could fall just short of 0.05 s.
constexpr float kTimeTolerance = 1e-4f;

// The scheduler owns these. `target` is valid until `stopped` is set.

struct RunningAction {
    Node* target = nullptr;
    Action action;
    int tag = 0;
    double elapsed = 0;
    bool stopped = false;
};

struct Timer {
    Node* target = nullptr;
    TimerKey key;
    std::function<void(float)> function;
    float interval = 0;
    bool repeats = false;
    float untilDue = 0;
    float sinceCall = 0;
    bool stopped = false;
};

} // namespace engine
