/*
 * Fills the column queues in m_pBlockStock and feeds the board from them. Classic games add one
 * random row per turn, while stages and the 100-ball game queue a whole map at once through
 * queueMapCells. feedRow then moves one block per free column onto the board.
 */
#include "game/KorvaneGame.h"

#include "core/hGameControl.h"
#include "engine/Files.h"
#include "engine/Random.h"
#include "game/Block.h"
#include "game/ClassicRows.h"

#include <fmt/core.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr int kLast100BallMap = 29;

// 0 when there is none.
int first100BallMapFrom(int first) {
    // Gaps in the numbering are skipped: if map 4 is missing and map 5 exists, a search from 4
    // gives 5.
    for (int map = first; map <= kLast100BallMap; ++map)
        if (files::exists(fmt::format("map/mapdata100ball_{}.txt", map)))
            return map;
    return 0;
}

} // namespace

void KorvaneGame::getClassicInfo() {
    std::vector<_blockKind> kinds = board::drawClassicRow(m_nTurnCount, m_nLaserCounter, m_nDoubleCounter);
    kinds.resize(m_nColumnNum, eBlock_Empty);
    for (BlockStock* stock : m_pBlockStock) {
        // Each kind is erased once drawn, so the row is shuffled without repeating or losing a
        // kind. The resize above guarantees one kind per column.
        const auto drawn = kinds.begin() + random::between(0, static_cast<int>(kinds.size()) - 1);
        stock->addBlock(Block::createwithBlockState(*drawn, m_nTurnCount));
        kinds.erase(drawn);
    }
}

void KorvaneGame::getStageInfo(int stage, bool load) {
    // Without load, the map data already held by the game control is queued again.
    if (load)
        control().loadMapData(stage);
    m_nBreakBlockCount = 0;
    m_nStageBlockTotal = queueMapCells();
    resetStageScore();
}

void KorvaneGame::get100BallInfo() {
    int map = first100BallMapFrom(control().m_nStage);
    if (map == 0)
        map = control().m_nStage = 1;
    control().loadMapData(map);
    queueMapCells();
    resetStageScore();
}

int KorvaneGame::queueMapCells() {
    const std::vector<loadMapDataStack>& cells = control().m_pMapBlockArray;
    const int count = static_cast<int>(cells.size());
    int breakable = 0;
    // From the end, as the last line of the file stands lowest.
    for (int index = count - 1; index >= 0; --index) {
        const loadMapDataStack& cell = cells[index];
        const int rowsBelow = (count - 1 - index) / m_nColumnNum;
        // Applies to cells that give no durability of their own. With 7 columns and 21 cells,
        // index 20 has 0 rows below and index 13 has 1; a rule of 4 with step 2 gives them 5 and
        // 7.
        const int byRule = m_pMapRule.m_nDurability + m_pMapRule.m_nDurabilityStep * rowsBelow + 1;
        // Everything else takes a brick below 1 for one that has been broken.
        const int durability = std::max(cell.m_nDurability != 0 ? cell.m_nDurability : byRule, 1);
        Block* block = Block::createwithBlockState(static_cast<_blockKind>(cell.m_nBlockKind), durability);
        if (!block)
            continue;
        m_pBlockStock[index % m_nColumnNum]->addBlock(block);
        breakable += block->isBreakBlock();
    }
    return breakable;
}

bool KorvaneGame::hasStock() const {
    return std::ranges::any_of(m_pBlockStock, [](const BlockStock* stock) { return !stock->m_pBlockArray.empty(); });
}

void KorvaneGame::feedRow(int row) {
    for (int column = 0; column < m_nColumnNum; ++column) {
        // An occupied cell leaves its column's queue untouched, whereas an empty kind is taken
        // from the queue and puts nothing on the board.
        if (m_pBlock[row][column])
            continue;
        const RefPtr<Block> next = m_pBlockStock[column]->takeBlock();
        if (next && next->m_nBlockKind != eBlock_Empty)
            placeBlock(next, column, row);
    }
}
