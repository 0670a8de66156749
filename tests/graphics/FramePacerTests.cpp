/*
 * Times a pacer with 10 ms frames against the steady clock, then stalls it twice.
 */
#include "engine/FramePacer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(FramePacer, NeverRunsAheadAndMakesUpOnlyForShortDelays) {
    const auto start = std::chrono::steady_clock::now();
    engine::FramePacer pacer(0.01f);
    for (int frames = 0; frames <= 10;)
        frames += pacer.waitForFrames();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 99ms);

    std::this_thread::sleep_for(35ms);
    EXPECT_GE(pacer.waitForFrames(), 3);
    // Sixty frames late is too long to make up, so one is due.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(pacer.waitForFrames(), 1);
}
