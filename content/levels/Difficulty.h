#pragma once

// Everything that decides how hard the levels are. Changing a load or a ball count changes only durabilities; changing
// the rows, the rhythm or the debuts deals other layouts as well.

#include "Board.h"

#include <span>

namespace levels {

struct Difficulty {
    int balls = 0;
    // The hits each ball must land per descent of the board for the player to keep up, in hundredths.
    int load = 0;
    // Figures are stacked until the map has about this many rows.
    int rows = 0;
};

// Difficulty runs in a straight line from one milestone to the next.
struct Milestone {
    int stage = 0;
    Difficulty difficulty;
};

// A piece is absent before stage `first`, sure to be in view from there to `last`, and left to chance afterwards.
struct Debut {
    Piece piece = Piece::Empty;
    int first = 0;
    int last = 0;
};

// The load of each stage in a run of ten, in percent of the curve: two climbs, each followed by a rest.
inline constexpr int kRhythm[] = {70, 85, 95, 100, 110, 65, 90, 100, 105, 120};

Difficulty difficultyAt(std::span<const Milestone> curve, int stage);

namespace turn {

// A ball sent straight at a brick lands one hit in a volley, a fair shot three or four, a trapped ball ten or more.
inline constexpr Milestone kCurve[] = {
    {1, {40, 42, 5}},     {5, {50, 85, 5}},      {20, {55, 120, 7}},     {60, {60, 150, 11}},
    {200, {65, 185, 14}}, {1000, {80, 240, 18}}, {9000, {100, 290, 22}},
};

inline constexpr Debut kDebuts[] = {
    {Piece::PlusOne, 2, 3},    {Piece::LaserRow, 6, 7},     {Piece::LaserColumn, 9, 10}, {Piece::Double, 12, 12},
    {Piece::BombRow, 15, 16},  {Piece::LaserCross, 19, 19}, {Piece::BombColumn, 23, 24}, {Piece::PlusTwo, 28, 28},
    {Piece::BombArea, 33, 34}, {Piece::Scatter, 41, 42},    {Piece::BombCross, 51, 52},
};

// No brick takes more than this percentage of the balls fired before it reaches the floor.
inline constexpr int kMostForOneBrick = 30;

// A day's three missions, before the extra balls that the game grants in them.
inline constexpr Difficulty kMissions[] = {{45, 170, 11}, {50, 210, 15}, {55, 250, 19}};

// The hits that clear a whole 100-ball map, which is played with a single volley.
inline constexpr int kHundredBallHits = 900;

} // namespace turn

namespace live {

// A ball makes nearly three trips in the four seconds between descents, and lands a hit or two on each.
// The first three stages are only a few rows high up, and would be over in moments at a lighter load.
inline constexpr Milestone kCurve[] = {
    {1, {60, 200, 4}},   {3, {65, 170, 4}},     {4, {70, 100, 12}},     {23, {80, 125, 15}},
    {60, {90, 150, 17}}, {200, {100, 185, 20}}, {1000, {120, 230, 25}}, {5000, {150, 270, 30}},
};

// Up to stage 23 these follow the tips that the game shows.
inline constexpr Debut kDebuts[] = {
    {Piece::Double, 5, 5},       {Piece::LaserRow, 7, 8},   {Piece::Glass, 9, 10},       {Piece::LaserColumn, 11, 12},
    {Piece::LaserCross, 13, 14}, {Piece::BombRow, 15, 16},  {Piece::BombColumn, 17, 19}, {Piece::BombCross, 20, 22},
    {Piece::PlusOne, 23, 24},    {Piece::BombArea, 26, 27}, {Piece::Scatter, 34, 35},    {Piece::PlusTwo, 56, 56},
    {Piece::PlusThree, 81, 81},
};

inline constexpr int kFirstBigBrickStage = 29;
inline constexpr int kFirstObstacleStage = 38;
inline constexpr int kFirstTurningStage = 44;
inline constexpr int kFirstWarpStage = 51;

// Obstacles send some balls back unspent, so their stages carry this percentage of the load.
inline constexpr int kLoadWithObstacles = 80;

// The load a good player sustains. Stages are eased until that is enough for three stars.
inline constexpr int kGoodPlayerLoad = 450;

} // namespace live

} // namespace levels
