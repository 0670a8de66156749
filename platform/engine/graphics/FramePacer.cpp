/*
 * Sleeps until the next frame is due, then says how many to advance: 2.5 intervals late gives 3,
 * at most 6, while a stall beyond half a second is forgotten and gives 1.
 */
#include "engine/FramePacer.h"

#include <thread>

namespace engine {
namespace {

constexpr int kMaxFramesAtOnce = 6;
constexpr std::chrono::milliseconds kLongStall{500};

} // namespace

FramePacer::FramePacer(float frameSeconds)
    : m_interval(std::chrono::round<Clock::duration>(std::chrono::duration<float>(frameSeconds))) {}

int FramePacer::waitForFrames() {
    std::this_thread::sleep_until(m_due);
    const Clock::time_point now = Clock::now();
    if (now - m_due > kLongStall)
        m_due = now;
    const int frames = std::min(kMaxFramesAtOnce, 1 + static_cast<int>((now - m_due) / m_interval));
    m_due += frames * m_interval;
    return frames;
}

} // namespace engine
