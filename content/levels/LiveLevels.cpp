#include "Composer.h"
#include "Difficulty.h"
#include "Extras.h"
#include "Families.h"
#include "Levels.h"
#include "Obstacles.h"
#include "Output.h"

#include <fmt/core.h>

#include <algorithm>

namespace levels {
namespace {

constexpr int kStageCount = 5000;
constexpr int kColumns = 11;
// A map's last row starts on row 1; this is the highest row that a ball can reach.
constexpr int kTopRow = 13;
constexpr int kRowsOfSmallFigure = 5;

// A brick scores ten times its row, and three stars take 95 for each brick. The rest is a margin.
constexpr int kScorePerRow = 10;
constexpr int kWantedScorePerBrick = 100;

// A stage has one at most: big bricks would jump far down to pass an obstacle, and warps need the room for themselves.
enum class Twist { None, BigBricks, Obstacles, Turning, Warp };

struct TwistRule {
    Twist twist;
    int firstStage;
    int chance;
};

constexpr TwistRule kTwists[] = {
    {Twist::BigBricks, live::kFirstBigBrickStage, 28},
    {Twist::Obstacles, live::kFirstObstacleStage, 14},
    {Twist::Turning, live::kFirstTurningStage, 14},
    {Twist::Warp, live::kFirstWarpStage, 10},
};

Twist pickTwist(int stage, Random& random) {
    for (const TwistRule& rule : kTwists)
        if (stage == rule.firstStage || stage == rule.firstStage + 1)
            return rule.twist;
    int draw = random.between(0, 99);
    for (const TwistRule& rule : kTwists)
        if ((draw -= rule.chance) < 0)
            return stage > rule.firstStage ? rule.twist : Twist::None;
    return Twist::None;
}

int kindOf(const Cell& cell) {
    switch (cell.piece) {
    case Piece::Empty:
    case Piece::Covered:
        return 0;
    case Piece::Square:
        return 1;
    case Piece::Double:
        return 2;
    case Piece::Glass:
        return 3;
    case Piece::TriangleBL:
        return 4;
    case Piece::TriangleBR:
        return 5;
    case Piece::TriangleTR:
        return 6;
    case Piece::TriangleTL:
        return 7;
    case Piece::BigBrick:
        return cell.bigKind;
    case Piece::BombRow:
        return 200;
    case Piece::BombColumn:
        return 201;
    case Piece::BombCross:
        return 202;
    case Piece::BombArea:
        return 203;
    case Piece::LaserRow:
        return 300;
    case Piece::LaserColumn:
        return 301;
    case Piece::LaserCross:
        return 302;
    case Piece::PlusOne:
        return 303;
    case Piece::PlusTwo:
        return 304;
    case Piece::PlusThree:
        return 305;
    case Piece::Scatter:
        return 306;
    case Piece::WarpIn:
        return 307;
    case Piece::WarpOut:
        return 308;
    }
    return 0;
}

// A wall with the entrance under it and the exit in a clear hall behind it. The lanes along the sides let the balls
// out again. The game keeps a warped ball off the outer columns and the top row, so the exit stays off them too.
Board warpHall(Random& random) {
    constexpr std::string_view kWalls[] = {"#########/#########", "J#######L/7#######F", "#########/7#F7#F7#F",
                                           "J#LJ#LJ#L/#########", "#########/#.#.#.#.#", "##.###.##/7#######F"};
    Board hall = Board::fromArt(random.pick(kWalls)).centredIn(kColumns);
    shade(hall, random);
    hall.addEmptyRowsAbove(3);
    hall.addEmptyRowsBelow(2);
    const int side = random.chance(50) ? 1 : -1;
    hall[{kColumns / 2 + side * random.between(1, 3), 1}].piece = Piece::WarpOut;
    hall[{kColumns / 2 - side * random.between(1, 3), hall.height() - 1}].piece = Piece::WarpIn;
    return hall;
}

Board composeMap(const Composer& composer, int stage, Twist twist, int rows, Random& random) {
    const auto decorate = [&](Board& figure) {
        if (twist == Twist::BigBricks)
            joinBigBricks(figure, random);
        furnish(figure, live::kDebuts, stage, random);
    };
    Board map = composer.opener(stage);
    if (map.height() > 0) {
        rows = 0;
    } else {
        if (twist == Twist::Warp) {
            map = warpHall(random);
        } else {
            map = composer.leadFigure(stage, random.between(5, 6), random);
            decorate(map);
        }
        // A lone figure reaches too far down to score three stars, so another always follows it.
        rows = std::max(rows, map.height() + kRowsOfSmallFigure);
    }
    const int clearance = std::max(kTopObstacleRow, kTopRow - map.height());
    composer.stackFigures(map, rows, random, decorate);
    map.addEmptyRowsBelow(clearance);
    return map;
}

// The mean score of a brick for a player who clears the rows from the bottom up, wearing down so much strength
// between two descents.
int expectedScorePerBrick(const Board& map, int strengthPerDescent) {
    constexpr int kTick = 100; // time is counted in hundredths of a descent
    int time = 0, score = 0, bricks = 0;
    for (int y = map.height() - 1, startRow = 1; y >= 0; --y, ++startRow) {
        const int begin = std::max(time, (startRow - kTopRow) * kTick);
        time = begin + map.hitsInRow(y) * kTick / strengthPerDescent;
        score += map.bricksInRow(y) * kScorePerRow * (startRow - (begin + time) / 2 / kTick);
        bricks += map.bricksInRow(y);
    }
    return score / bricks;
}

// The durability for a strength of 100 at which the average row takes the given load, or less if three stars need it.
int fullDurability(const Board& map, const Difficulty& difficulty) {
    Board bricks = map;
    bricks.trim();
    int strength = 0;
    for (const Cell& cell : bricks.cells())
        strength += cell.hitsToBreak();
    int full = difficulty.balls * difficulty.load * bricks.height() / strength;
    while (full > 1 &&
           expectedScorePerBrick(map, difficulty.balls * live::kGoodPlayerLoad / full) < kWantedScorePerBrick)
        --full;
    return full;
}

std::string mapText(const Board& map, int balls, int obstacles) {
    return fmt::format(
        "{{\"ballCount\":{},\"hardBlockIndex\":{},\n\"blockKindList\":[\n{}],\n\"blockHpList\":[\n{}]}}\n", balls,
        obstacles, listCells(map, kindOf), listCells(map, &Cell::strength));
}

} // namespace

void writeLiveStages(const std::filesystem::path& assets) {
    const std::filesystem::path folder = assets / "LiveRes/mapData";
    Composer composer(MapSet::Live, kColumns, live::kGainPerFigure);
    for (int stage = 1; stage <= kStageCount; ++stage) {
        Difficulty difficulty = difficultyAt(live::kCurve, stage);
        int obstacles = kNoObstacles;
        Board map = composer.unique(stage, [&](Random& random) {
            const Twist twist = pickTwist(stage, random);
            const bool obstructed = twist == Twist::Obstacles || twist == Twist::Turning;
            obstacles = obstructed ? pickObstacles(twist == Twist::Turning, random) : kNoObstacles;
            return composeMap(composer, stage, twist, difficulty.rows, random);
        });
        if (obstacles != kNoObstacles)
            difficulty.load = difficulty.load * live::kLoadWithObstacles / 100;
        setDurabilities(map, fullDurability(map, difficulty));
        writeFile(folder / fmt::format("mapData_N{}.txt", stage), mapText(map, difficulty.balls, obstacles));
    }
    writeFile(folder / "hardBlockList.txt", obstacleFileText());
}

} // namespace levels
