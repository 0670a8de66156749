/*
 * Turns Unix times into local-date day numbers and six-digit text.
 */
#include "core/Days.h"

#include "engine/Clock.h"

#include <fmt/core.h>

namespace days {

int of(std::int64_t unixSeconds) {
    const std::tm date = engine::clock::localTime(unixSeconds);
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 gives 240305.
    return (date.tm_year - 100) * 10000 + (date.tm_mon + 1) * 100 + date.tm_mday;
}

int today() {
    return of(engine::clock::now());
}

std::string text(int day) {
    return fmt::format("{:06}", day);
}

} // namespace days
