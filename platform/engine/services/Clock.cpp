/*
 * Gives the time as the system clock plus an offset, or as the offset alone while frozen.
 */
#include "engine/Clock.h"

#include <atomic>
#include <chrono>

namespace engine::clock {
namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

std::atomic<bool> g_bFrozen = false;
// Frozen: the time itself. Otherwise: how far it is ahead of the system's.
std::atomic<std::int64_t> g_nOffset = 0;

} // namespace

std::int64_t nowMicroseconds() {
    using namespace std::chrono;
    return g_nOffset + (g_bFrozen ? 0 : duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

std::int64_t now() {
    return nowMicroseconds() / kMicrosecondsPerSecond;
}

std::tm localTime(std::int64_t seconds) {
    const std::time_t time = seconds;
    std::tm date{};
    // A time that cannot be converted gives a date with all fields zero.
    return localtime_r(&time, &date) ? date : std::tm{};
}

void freezeAt(std::int64_t microseconds) {
    g_nOffset = microseconds;
    g_bFrozen = true;
}

void advance(std::int64_t microseconds) {
    // Serves both modes: frozen at 5'000'000, a step of 2'500'000 makes now() give 7.
    g_nOffset += microseconds;
}

void followSystem() {
    g_bFrozen = false;
    g_nOffset = 0;
}

} // namespace engine::clock
