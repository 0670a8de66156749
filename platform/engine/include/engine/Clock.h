#pragma once

#include <cstdint>
#include <ctime>

// The device clock. Everything that needs the date asks here, so that a driver can set it. Safe on any thread.
namespace engine::clock {

// Since the Unix epoch.
std::int64_t nowMicroseconds();
std::int64_t now();

// In the device's time zone; all zero for a time that has no date.
std::tm localTime(std::int64_t seconds);

// Stops following the system clock and stands at this time, but for `advance`.
void freezeAt(std::int64_t microseconds);
// Moves the clock, frozen or not; backwards when negative.
void advance(std::int64_t microseconds);
void followSystem();

} // namespace engine::clock
