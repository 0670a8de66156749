#include "Composer.h"
#include "Difficulty.h"
#include "Extras.h"
#include "Levels.h"
#include "Output.h"

#include <fmt/core.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace levels {
namespace {

constexpr int kStageCount = 9000;
constexpr int kMissionCount = 600;
constexpr int kHundredBallCount = 29;

constexpr int kColumns = 9;
// The game starts with the last nine rows of a map in view, the last of them one step above the floor.
constexpr int kRowsInView = 9;
constexpr int kEveryPieceKnown = kStageCount;

int kindOf(const Cell& cell) {
    switch (cell.piece) {
    case Piece::Empty:
        return 0;
    case Piece::Square:
        return 1;
    case Piece::Double:
        return 2;
    case Piece::TriangleBL:
        return 3;
    case Piece::TriangleBR:
        return 4;
    case Piece::TriangleTR:
        return 5;
    case Piece::TriangleTL:
        return 6;
    case Piece::BombRow:
        return 7;
    case Piece::BombColumn:
        return 8;
    case Piece::BombCross:
        return 9;
    case Piece::BombArea:
        return 10;
    case Piece::LaserRow:
        return 18;
    case Piece::LaserColumn:
        return 19;
    case Piece::LaserCross:
        return 20;
    case Piece::PlusOne:
        return 21;
    case Piece::PlusTwo:
        return 22;
    case Piece::Scatter:
        return 24;
    default:
        throw std::logic_error("a piece that the turn-based game does not have");
    }
}

// The reader expects the first cell exactly seven characters after a layer's name.
std::string mapText(const Board& map) {
    return fmt::format("[header]\nwidth={}\nheight={}\n\n"
                       "[layer]\ntype=Tile Layer 1\ndata=\n{}\n\n"
                       "[layer]\ntype=Tile Layer 2\ndata=\n{}\n",
                       map.width(), map.height(), listCells(map, kindOf), listCells(map, &Cell::strength));
}

// The durability for a strength of 100 at which the most pressing row, with all below it, takes just the given load.
int fullDurability(const Board& map, const Difficulty& difficulty) {
    int full = INT_MAX;
    int strengthSoFar = 0;
    for (int y = map.height() - 1, volleys = 1; y >= 0; --y, ++volleys) {
        const int ballsAtWork = difficulty.balls * std::max(1, volleys - turn::kOpeningVolleys);
        strengthSoFar += map.hitsInRow(y);
        if (strengthSoFar > 0)
            full = std::min(full, ballsAtWork * difficulty.load / strengthSoFar);
        for (int x = 0; x < map.width(); ++x)
            if (const int strength = map[{x, y}].hitsToBreak(); strength > 0)
                full = std::min(full, ballsAtWork * turn::kMostForOneBrick / strength);
    }
    return full;
}

// The lead figure hangs from the top of the view, and the others follow it in.
Board composeMap(const Composer& composer, Board map, int stage, int rows, Random& random) {
    const auto decorate = [&](Board& figure) { furnish(figure, turn::kDebuts, stage, random); };
    const int clearance = kRowsInView - map.height();
    decorate(map);
    composer.stackFigures(map, rows, random, decorate);
    map.addEmptyRowsBelow(clearance);
    return map;
}

// Balances and writes a map, and gives its line of the rule table. Every brick states its own durability, so the
// table's base value is only a fallback.
std::string writeMap(const std::filesystem::path& folder, int number, Board map, const Difficulty& difficulty) {
    const int full = fullDurability(map, difficulty);
    setDurabilities(map, full);
    writeFile(folder / fmt::format("mapdata{}.txt", number), mapText(map));
    return fmt::format("s{}={},{},\n", number, difficulty.balls, std::max(1, full / 2));
}

} // namespace

void writeStages(const std::filesystem::path& assets) {
    Composer composer(MapSet::Stages, kColumns, turn::kGainPerFigure);
    std::string rules;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const Difficulty difficulty = difficultyAt(turn::kCurve, stage);
        const Board map = composer.unique(stage, [&](Random& random) {
            if (const Board opener = composer.opener(stage); opener.height() > 0)
                return composeMap(composer, opener, stage, 0, random);
            const Board lead = composer.leadFigure(stage, random.between(5, 6), random);
            return composeMap(composer, lead, stage, difficulty.rows, random);
        });
        rules += writeMap(assets / "map", stage, map, difficulty);
    }
    writeFile(assets / "map/gamedata_savelv.txt", rules);
}

void writeMissions(const std::filesystem::path& assets) {
    const std::filesystem::path folder = assets / "map/210805_todaymission";
    Composer composer(MapSet::Missions, kColumns, turn::kGainPerFigure);
    std::string rules;
    for (int number = 1; number <= kMissionCount; ++number) {
        // A day's missions are the maps 3d, 3d + 1 and 3d + 2.
        const Difficulty& difficulty = turn::kMissions[number % std::size(turn::kMissions)];
        const Board map = composer.unique(number, [&](Random& random) {
            const Board lead = composer.leadFigure(number, random.between(5, 6), random);
            return composeMap(composer, lead, kEveryPieceKnown, difficulty.rows, random);
        });
        rules += writeMap(folder, number, map, difficulty);
    }
    writeFile(folder / "gamedata_savelv.txt", rules);
}

void writeHundredBallMaps(const std::filesystem::path& assets) {
    constexpr Piece kLasers[] = {Piece::LaserRow, Piece::LaserColumn, Piece::LaserCross};
    constexpr Piece kBombs[] = {Piece::BombRow, Piece::BombColumn, Piece::BombArea};
    Composer composer(MapSet::HundredBalls, kColumns);
    for (int number = 1; number <= kHundredBallCount; ++number) {
        Board map = composer.unique(number, [&](Random& random) {
            Board figure = composer.leadFigure(number, 7, random);
            addExtra(figure, random.pick(kLasers), random);
            addExtra(figure, random.pick(kBombs), random);
            figure.addEmptyRowsBelow(kRowsInView - figure.height());
            return figure;
        });
        int strength = 0;
        for (const Cell& cell : map.cells())
            strength += cell.hitsToBreak();
        setDurabilities(map, turn::kHundredBallHits * 100 / strength);
        writeFile(assets / fmt::format("map/mapdata100ball_{}.txt", number), mapText(map));
    }
}

} // namespace levels
