/*
 * Reads all 5000 real-time stages through FileManager and checks that each is sound and differs
 * from the rest. blocksOf turns a map's flat values into blocks with board cells, cellsOf spreads
 * a block over its cells, and the tests feed these to flawOf, outlineOf and leadsToTheFloor. A map
 * refers to its obstacle layout by index. Two tests carry a set of known kinds from stage to
 * stage, so they must take the stages in order.
 */
#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "livegame/FileManager.h"
#include "livegame/MetaInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace LiveGame;

namespace {

constexpr int kStages = 5000;
// No brick starts below this row, which gives a new player more than twenty seconds.
constexpr int kLowestStartRow = 6;

struct Block {
    Cell cell; // where it would start on a board without a top
    BlockKind kind;
    int hp;
};

// The values run from the top row down, and the last row becomes row 1: of 20 rows, the first gets
// 20 - 0 = 20 and the last 20 - 19 = 1. Zero is an empty cell and gives no block.
std::vector<Block> blocksOf(const MapData& map) {
    const int count = static_cast<int>(map.m_vecValue.size());
    std::vector<Block> blocks;
    for (int i = 0; i < count; ++i)
        if (const int value = map.m_vecValue[i])
            blocks.push_back({{i % kColumns, count / kColumns - i / kColumns}, kindOf(value), hpOf(value)});
    return blocks;
}

// The block's own cell comes first, and the table adds the others as offsets from it. Were {0, 0}
// among the offsets, the check for overlaps would find the block in its own way.
std::vector<Cell> cellsOf(const Block& block) {
    std::vector<Cell> cells{block.cell};
    if (isMultiCell(block.kind))
        for (const Cell offset : MetaInfo::getInstance()->m_vecBrickCells[brickIndex(block.kind)])
            cells.push_back(block.cell + offset);
    return cells;
}

// Null for a sound block.
const char* flawOf(const Block& block) {
    // The comparison adds one for a double square, so 30 counts as 60 against kMaxHp. Big bricks
    // take their factor from the table.
    const int scale = isMultiCell(block.kind) ? MetaInfo::getInstance()->m_vecBrickHpScale[brickIndex(block.kind)]
                                              : 1 + (block.kind == BlockKind::SquareDouble);
    if (isFixed(block.kind))
        return "a fixed block, which would dam its column";
    if (isBreakable(block.kind) ? block.hp < 1 || block.hp * scale > kMaxHp : block.hp != 0)
        return "a durability that does not suit the kind";
    if (block.cell.row < kLowestStartRow)
        return "it starts too low";
    return nullptr;
}

bool isTriangle(BlockKind kind) {
    return isBetween(kind, BlockKind::TriangleB, BlockKind::TriangleA);
}

// Other durabilities, other items or another height do not make another map.
std::string outlineOf(const std::vector<Block>& blocks) {
    // Sorted by row, and a row is made only when a breakable cell falls in it, so gaps and height
    // drop out. Triangles keep their kind, since their direction changes the map. Columns index
    // straight into the row's text and must have been checked before.
    std::map<int, std::string> rows;
    for (const Block& block : blocks)
        if (isBreakable(block.kind))
            for (const Cell cell : cellsOf(block))
                rows.try_emplace(cell.row, kColumns, '.').first->second[cell.column] =
                    isTriangle(block.kind) ? static_cast<char>(block.kind) : '#';
    std::string outline;
    for (const auto& [row, text] : rows)
        outline += text;
    return outline;
}

// Whether a ball can get from the cell down to the floor without breaking anything.
bool leadsToTheFloor(Cell cell, std::set<Cell>& closed) {
    // The set holds both the obstacles and the cells already visited, so the search ends, but the
    // set is used up afterwards. The insert stands last to keep cells off the board out of it.
    // Rows below 0 need no test, because row 0 returns before any further step.
    if (cell.column < 0 || cell.column >= kColumns || cell.row >= kEntryRow || !closed.insert(cell).second)
        return false;
    constexpr Cell kSteps[] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    return cell.row == 0 ||
           std::ranges::any_of(kSteps, [&](Cell step) { return leadsToTheFloor(cell + step, closed); });
}

class RealTimeMaps : public testing::Test {
protected:
    MapData load(int stage) const { return FileManager::getInstance()->ReadMapFile(stage).value(); }

    // Declared before the layouts, so that the driver is set up by the time FileManager reads
    // them.
    drive::Driver m_game{{.player = drive::Player{}}};
    std::vector<ObstacleLayout> m_layouts = FileManager::getInstance()->ReadBlockHardFile();
};

} // namespace

TEST_F(RealTimeMaps, EveryStageIsSoundAndUnlikeTheOthers) {
    EXPECT_EQ(control().getMaxStage(eTab_Nonstop), kStages);
    std::map<std::string, int> outlines;
    for (int stage = 1; stage <= kStages; ++stage) {
        SCOPED_TRACE(stage);
        const MapData map = load(stage);
        ASSERT_GT(map.m_nBallCount, 0);
        ASSERT_EQ(map.m_vecValue.size() % kColumns, 0u);
        const std::vector<Block> blocks = blocksOf(map);
        ASSERT_TRUE(std::ranges::any_of(
            blocks, [](const Block& block) { return isBreakable(block.kind) && block.cell.row < kEntryRow; }));

        // Starts with the obstacles' cells, so a block that starts on one is caught as well as two
        // blocks that overlap.
        std::set<Cell> taken;
        for (const Obstacle& obstacle : m_layouts.at(map.m_nHardBlockIndex))
            taken.insert(obstacle.cell);
        for (const Block& block : blocks) {
            ASSERT_STREQ(flawOf(block), nullptr);
            for (const Cell cell : cellsOf(block))
                ASSERT_TRUE(cell.column >= 0 && cell.column < kColumns && taken.insert(cell).second)
                    << "no room at " << cell.column << ", " << cell.row;
        }
        // emplace keeps an older entry: if stage 7 repeats stage 3, it yields 3, which is not 7.
        ASSERT_EQ(outlines.emplace(outlineOf(blocks), stage).first->second, stage) << "two maps are alike";
    }
}

TEST_F(RealTimeMaps, ObstaclesKeepOffTheEndRowsAndLeaveAWayThrough) {
    ASSERT_GT(m_layouts.size(), 1u);
    for (const ObstacleLayout& layout : m_layouts) {
        SCOPED_TRACE(&layout - m_layouts.data());
        std::set<Cell> closed;
        for (const auto& [cell, kind] : layout) {
            EXPECT_TRUE(isFixed(kind) && cell.row > 1 && cell.row < kEntryRow);
            closed.insert(cell);
        }
        EXPECT_TRUE(leadsToTheFloor({0, kEntryRow - 1}, closed));
    }
}

TEST_F(RealTimeMaps, WarpsComeInPairsAndNoExitIsWalledOff) {
    int warpStages = 0;
    for (int stage = 1; stage <= kStages; ++stage) {
        SCOPED_TRACE(stage);
        const MapData map = load(stage);
        const std::vector<Block> blocks = blocksOf(map);
        const auto entrances = std::ranges::count(blocks, BlockKind::Warp01, &Block::kind);
        ASSERT_LE(entrances, 1);
        ASSERT_EQ(std::ranges::count(blocks, BlockKind::Warp02, &Block::kind), entrances);
        if (entrances == 0)
            continue;
        ++warpStages;
        // The exit comes down with the bricks, so any obstacle could close in on it later.
        ASSERT_TRUE(m_layouts.at(map.m_nHardBlockIndex).empty());
        // Only breakable cells close the way. The exit itself must stay out of the set, or the
        // search would fail at its first cell.
        std::set<Cell> closed;
        for (const Block& block : blocks)
            if (isBreakable(block.kind))
                std::ranges::copy(cellsOf(block), std::inserter(closed, closed.end()));
        ASSERT_TRUE(leadsToTheFloor(std::ranges::find(blocks, BlockKind::Warp02, &Block::kind)->cell, closed));
    }
    EXPECT_GT(warpStages, 0);
}

TEST_F(RealTimeMaps, TheFirstStagesShowWhatTheirTipsExplainAndNothingUnexplained) {
    const std::map<int, BlockKind> subjects = {
        {2, BlockKind::Square},     {3, BlockKind::PlusBall1},   {8, BlockKind::LaserHorizon},
        {9, BlockKind::LaserVerti}, {10, BlockKind::LaserCross}, {11, BlockKind::BombHorizon},
        {12, BlockKind::BombVerti}, {13, BlockKind::BombCross},
    };
    std::set<BlockKind> explained;
    int stage = 0;
    // Entry n belongs to stage n, and page 0 means that the stage has no tip.
    for (const int page : MetaInfo::getInstance()->m_vecTutorialPage) {
        SCOPED_TRACE(++stage);
        const std::vector<Block> blocks = blocksOf(load(stage));
        if (page != 0) {
            // Added before the blocks are checked, so a kind may appear in the very stage that
            // explains it.
            explained.insert(subjects.at(page));
            EXPECT_TRUE(std::ranges::any_of(blocks, [&](const Block& block) {
                return block.kind == subjects.at(page) && block.cell.row < kEntryRow;
            }));
        }
        for (const Block& block : blocks)
            EXPECT_TRUE(block.kind <= BlockKind::TriangleA || explained.contains(block.kind));
    }
}

TEST_F(RealTimeMaps, KindsComeInOneAtATime) {
    const auto familyOf = [](BlockKind kind) {
        return isTriangle(kind)    ? BlockKind::TriangleB
               : isMultiCell(kind) ? BlockKind::Brick22
               : isWarp(kind)      ? BlockKind::Warp01
               : isTurning(kind)   ? BlockKind::RotateTriangle500
                                   : kind;
    };
    std::set<BlockKind> seen;
    for (int stage = 1; stage <= kStages; ++stage) {
        // Nothing is known before stage 1, so it too may bring in only one family, obstacles
        // included.
        const std::size_t known = seen.size();
        const MapData map = load(stage);
        for (const Block& block : blocksOf(map))
            seen.insert(familyOf(block.kind));
        for (const Obstacle& obstacle : m_layouts.at(map.m_nHardBlockIndex))
            seen.insert(familyOf(obstacle.kind));
        ASSERT_LE(seen.size() - known, 1u) << "stage " << stage;
    }
}
