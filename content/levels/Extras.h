#pragma once

#include "Board.h"
#include "Difficulty.h"
#include "Random.h"

#include <span>

namespace levels {

// Adds an item, a bomb or a row of special bricks where it does some good, keeping the figure's symmetry.
void addExtra(Board& figure, Piece piece, Random& random);

// Adds the piece that the stage introduces, or else a few of those already known.
void furnish(Board& figure, std::span<const Debut> debuts, int stage, Random& random);

// Joins groups of squares into the real-time game's multi-cell bricks.
void joinBigBricks(Board& figure, Random& random);

} // namespace levels
