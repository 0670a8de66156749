#pragma once

#include "desktop/Settings.h"

#include <cstdint>

namespace monkey {

class Journal;

// Plays for at least so much game time. The same seed gives the same run. Throws std::runtime_error on a failed check.
void run(std::uint64_t seed, int minutes, const desktop::Settings& settings, Journal& journal);

} // namespace monkey
