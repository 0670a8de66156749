#pragma once

#include <cstdint>
#include <string>

// A day is the number YYMMDD of a date in the device's time zone, with years counted from 2000.
namespace days {

constexpr int kSecondsPerDay = 24 * 60 * 60;

int of(std::int64_t unixSeconds);
int today();

// Six digits.
std::string text(int day);

} // namespace days
