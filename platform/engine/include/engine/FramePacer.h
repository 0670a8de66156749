#pragma once

#include <chrono>

namespace engine {

// Keeps frames at a fixed rate by the wall clock, whatever the monitor's.
class FramePacer {
public:
    explicit FramePacer(float frameSeconds);

    // Sleeps until the next frame is due, and returns how many are: more than one when the caller has fallen behind.
    // Time lost in a long stall is given up rather than raced through.
    int waitForFrames();

private:
    using Clock = std::chrono::steady_clock;

    Clock::duration m_interval;
    Clock::time_point m_due = Clock::now();
};

} // namespace engine
