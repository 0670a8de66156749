#pragma once

#include "Random.h"

#include <string>

namespace levels {

// The index of the layout without obstacles.
inline constexpr int kNoObstacles = 0;

// Every layout lies on the rows up to this one, under the bricks that a stage starts with.
inline constexpr int kTopObstacleRow = 6;

// The index of a layout of hard cells alone, or of one with turning blocks.
int pickObstacles(bool turning, Random& random);

// The file that holds all the layouts.
std::string obstacleFileText();

} // namespace levels
