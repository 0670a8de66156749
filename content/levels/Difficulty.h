#pragma once

// Everything that decides how hard the levels are. Changing a load or a ball count changes only durabilities; changing
// the rows, the rhythm or the debuts deals other layouts as well. After any change, run korvane-bot.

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
    {1, {40, 55, 5}},     {5, {50, 110, 5}},     {20, {55, 150, 7}},    {60, {60, 200, 11}},
    {200, {65, 255, 13}}, {1000, {70, 300, 15}}, {9000, {80, 335, 17}},
};

inline constexpr Debut kDebuts[] = {
    {Piece::PlusOne, 2, 3},    {Piece::LaserRow, 6, 7},     {Piece::LaserColumn, 9, 10}, {Piece::Double, 12, 12},
    {Piece::BombRow, 15, 16},  {Piece::LaserCross, 19, 19}, {Piece::BombColumn, 23, 24}, {Piece::PlusTwo, 28, 28},
    {Piece::BombArea, 33, 34}, {Piece::Scatter, 41, 42},    {Piece::BombCross, 51, 52},
};

// How much stronger each figure of a map is than the one before, in percent.
inline constexpr int kGainPerFigure = 25;

// The volleys it takes to break into a closed figure, in which the balls land next to nothing.
inline constexpr int kOpeningVolleys = 2;

// No brick takes more than this percentage of the balls fired after those and before it reaches the floor.
inline constexpr int kMostForOneBrick = 40;

// A day's three missions, before the extra balls that the game grants in them.
inline constexpr Difficulty kMissions[] = {{45, 220, 10}, {50, 300, 13}, {55, 340, 16}};

// The hits that clear a whole 100-ball map, which is played with a single volley.
inline constexpr int kHundredBallHits = 900;

} // namespace turn

namespace live {

// A ball makes nearly three trips in the four seconds between descents, and lands two or three hits on each.
// The first three stages are only a few rows high up, and would be over in moments at a lighter load.
inline constexpr Milestone kCurve[] = {
    {1, {60, 200, 4}},   {3, {65, 170, 4}},     {4, {70, 170, 12}},     {23, {80, 330, 12}},
    {60, {90, 450, 13}}, {200, {100, 640, 16}}, {1000, {120, 800, 18}}, {5000, {150, 850, 19}},
};

// Up to stage 23 these follow the tips that the game shows.
inline constexpr Debut kDebuts[] = {
    {Piece::Double, 6, 6},       {Piece::LaserRow, 7, 8},   {Piece::Glass, 9, 10},       {Piece::LaserColumn, 11, 12},
    {Piece::LaserCross, 13, 14}, {Piece::BombRow, 15, 16},  {Piece::BombColumn, 17, 19}, {Piece::BombCross, 20, 22},
    {Piece::PlusOne, 23, 24},    {Piece::BombArea, 26, 27}, {Piece::Scatter, 34, 35},    {Piece::PlusTwo, 56, 56},
    {Piece::PlusThree, 81, 81},
};

inline constexpr int kFirstBigBrickStage = 29;
inline constexpr int kFirstObstacleStage = 38;
inline constexpr int kFirstTurningStage = 44;
inline constexpr int kFirstWarpStage = 51;

// Steep, so that a stage builds to a climax: the points are won high up on the first figures, and the last is the
// one that can reach the floor.
inline constexpr int kGainPerFigure = 130;

// Obstacles send some balls back unspent, so their stages carry this percentage of the load.
inline constexpr int kLoadWithObstacles = 80;

// The load a good player sustains, somewhat more than the bot does. Stages are eased until that is enough for three
// stars.
inline constexpr int kGoodPlayerLoad = 840;

} // namespace live

} // namespace levels
