#pragma once

#include "game/BlockKind.h"

#include <vector>

namespace board {

// The bricks and items of one row of the endless game, at most nine, in no particular columns. The two counters are
// the rows since the last laser and since the last double bricks, and are kept up to date.
std::vector<_blockKind> drawClassicRow(int turn, int& laserCounter, int& doubleCounter);

} // namespace board
