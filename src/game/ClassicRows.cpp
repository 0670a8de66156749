/*
 * Fills one row by the turn's tier: first any double bricks that are due, then single bricks and
 * triangles up to the drawn total, then one plus-ball item and at times a laser. The caller must
 * hand the same two counters back each turn, because they alone space out the doubles and the
 * lasers.
 */
#include "game/ClassicRows.h"

#include "engine/Random.h"

#include <algorithm>
#include <climits>

namespace board {
namespace {

using engine::random::between;

struct Tier {
    int lastTurn;
    int fewestDoubles, mostDoubles;
    int fewestBricks, mostBricks;
    int doublesDueAfter;
    bool hasPlusTwo;
};

// Sorted by lastTurn, as the first tier that reaches the turn is taken. The INT_MAX entry makes
// sure that one is found, so the search result can be dereferenced unchecked.
constexpr Tier kTiers[] = {
    {40, 1, 3, 5, 6, 4, true},   {70, 1, 3, 5, 6, 3, true},       {150, 2, 3, 6, 7, 2, false},
    {300, 2, 3, 7, 7, 2, false}, {INT_MAX, 3, 3, 7, 7, 2, false},
};

constexpr int kLaserDueAfter = 4;
constexpr int kPlusTwoEvery = 10;

// Counts a row. What is due comes with an even chance, and for sure in the row after.
bool comesNow(int& counter, int dueAfter) {
    ++counter;
    // With dueAfter at 4, the fourth call after a hit has the even chance and the fifth is
    // certain.
    const bool comes = counter > dueAfter || (counter == dueAfter && between(0, 1) == 0);
    if (comes)
        counter = 0;
    return comes;
}

_blockKind drawBrick() {
    return between(0, 100) > 74 ? static_cast<_blockKind>(eBlock_TriangleBL + between(0, 3)) : eBlock_Normal;
}

_blockKind drawLaser() {
    const int draw = between(0, 100);
    if (draw < 30)
        return eBlock_LaserColumn;
    return draw < 90 ? eBlock_LaserRow : eBlock_LaserCross;
}

} // namespace

std::vector<_blockKind> drawClassicRow(int turn, int& laserCounter, int& doubleCounter) {
    const Tier& tier = *std::ranges::find_if(kTiers, [turn](const Tier& each) { return turn <= each.lastTurn; });
    const int doubles =
        comesNow(doubleCounter, tier.doublesDueAfter) ? between(tier.fewestDoubles, tier.mostDoubles) : 0;

    std::vector<_blockKind> row(doubles, eBlock_Double);
    // The doubles count towards the brick total: 3 doubles in a row of 5 leave 2 to draw. A tier's
    // mostDoubles must not exceed its fewestBricks, or this count could turn negative.
    std::generate_n(std::back_inserter(row), between(tier.fewestBricks, tier.mostBricks) - doubles, drawBrick);
    row.push_back(tier.hasPlusTwo && turn % kPlusTwoEvery == 0 ? eBlock_PlusBall2 : eBlock_PlusBall);
    if (comesNow(laserCounter, kLaserDueAfter))
        row.push_back(drawLaser());
    return row;
}

} // namespace board
