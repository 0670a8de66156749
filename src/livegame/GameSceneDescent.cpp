#include "livegame/GameScene.h"
#include "livegame/Resources.h"

#include <algorithm>

namespace LiveGame {

using namespace engine;

namespace {

// The game is judged this long before a glide ends.
constexpr float kGameOverLead = 0.05f;
// The ceiling bar keeps this many rows away from the foot of every fixed block.
constexpr int kDownBarClearance = 3;

Easing reversed(Easing easing) {
    return [easing = std::move(easing)](float t) { return 1 - easing(1 - t); };
}

Easing inOut(Easing in) {
    return [in = std::move(in)](float t) { return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2; };
}

// By MetaInfo::m_nDownEase, from 1.
const Easing kDownEasings[] = {
    ease::in(2),
    ease::out(2),
    ease::inOut(2),
    ease::in(3),
    reversed(ease::in(3)),
    ease::inOut(3),
    ease::exponentialIn(),
    ease::exponentialOut(),
    inOut(ease::exponentialIn()),
    ease::backIn(),
    ease::backOut(),
    inOut(ease::backIn()),
    ease::elasticIn(),
    ease::elasticOut(),
    ease::elasticInOut(),
    reversed(ease::bounceOut()),
    ease::bounceOut(),
    inOut(reversed(ease::bounceOut())),
};

int rowOf(const BlockSprite* block) {
    return block->m_data.m_vCell.row;
}

} // namespace

void GameScene::CalcDownBlockTime() {
    int lowestRow = kRows - 1;
    for (const BlockSprite* block : GetBlockSprites())
        lowestRow = std::min(lowestRow, rowOf(block));
    const int index = std::max(lowestRow, 1) - 1;
    m_fDescentInterval = m_pMetaInfo->m_vecDownInterval[index];
    m_fDescentMoveTime = m_pMetaInfo->m_vecDownMoveTime[index];
}

Action GameScene::GetBlockDownAction(Action action) const {
    const int kind = m_pMetaInfo->m_nDownEase;
    if (kind < 1 || kind > std::ssize(kDownEasings))
        return action;
    return act::eased(kDownEasings[kind - 1], std::move(action));
}

void GameScene::DownBlock() {
    // Settles this frame's hits first: while cells and tags disagree, a blast would miss the blocks of its own row.
    Refresh_BlockList();

    auto blocks = GetBlockSprites();
    std::ranges::stable_sort(blocks, {}, rowOf);
    // All fixed blocks count from the start, since a tall brick can meet one that stands above its anchor.
    Occupancy occupancy;
    for (const BlockSprite* block : blocks)
        if (isFixed(block->m_data.m_nKind))
            occupancy.fixed.insert(block->m_data.m_vCell);
    for (BlockSprite* block : blocks)
        if (!isFixed(block->m_data.m_nKind))
            MoveBlockDown(*block, occupancy);

    m_nMaxNormalHp = GetNormalBlockMaxHp();
    m_bDescentRefresh = true;
    Refresh_BlockList();
    m_bDescentRefresh = false;

    if (m_eMode == GameMode::Arcade && std::ranges::none_of(m_vecColumnQueue, &std::deque<int>::empty))
        ++m_nScore;
    EnterNextRow(occupancy);
    m_pEffectLayer->runAfter(m_fDescentMoveTime - kGameOverLead, [this] { CheckGameOver(); });
    m_nCombo = 0;
    if (m_vecColumnQueue[0].empty())
        LowerDownBar(occupancy.fixed);
    BlockColliderCheckStart();
}

// Changes only the record. The sprite keeps its old tag until the refresh sets it gliding.
void GameScene::MoveBlockDown(BlockSprite& block, Occupancy& occupancy) {
    BlockData& data = block.m_data;
    const Cell from = data.m_vCell;
    if (data.m_bTriggered)
        ++data.m_nTriggeredDescents;
    const int row = from.row - FindDrop(data, occupancy);
    const int lowestRow = isItem(data.m_nKind) ? 1 : 0;
    if (data.m_nTriggeredDescents >= m_pMetaInfo->m_nItemDescentLife || row < lowestRow) {
        DeleteBlock(from, true);
        return;
    }
    data.m_vCell.row = row;
    occupancy.add(data.m_nKind, GetCoveredCells(data.m_nKind, data.m_vCell));
    m_vecRefreshCells.push_back(from);
}

// A block falls past fixed ones, and stays where it is when another holds the place it would fall to.
int GameScene::FindDrop(const BlockData& block, const Occupancy& occupancy) const {
    for (int drop = 1;; ++drop) {
        const Cell target = block.m_vCell + Cell{0, -drop};
        if (m_eMode == GameMode::Multiplay && target.row <= 0 && isBreakable(block.m_nKind))
            return 0;
        const auto cells = GetCoveredCells(block.m_nKind, target);
        const auto blocked = std::ranges::find_if(cells, [&](Cell cell) { return occupancy.holds(cell); });
        if (blocked == cells.end())
            return drop;
        if (!occupancy.fixed.contains(*blocked))
            return 0;
    }
}

void GameScene::EnterNextRow(Occupancy& occupancy) {
    for (int column = 0; column < kColumns; ++column) {
        auto& queue = m_vecColumnQueue[column];
        if (queue.empty())
            continue;
        if (const BlockKind kind = kindOf(queue.front()); kind != BlockKind::Empty) {
            const auto cells = GetCoveredCells(kind, {column, kEntryRow});
            if (std::ranges::any_of(cells, [&](Cell cell) { return occupancy.holds(cell); }))
                continue;
            occupancy.add(kind, cells);
            SetBlock(cells.front(), queue.front());
        }
        queue.pop_front();
    }
}

// Follows the last row of the map down, so that the balls have no empty space to waste time in.
void GameScene::LowerDownBar(const std::set<Cell>& fixed) {
    const Vec2 position = m_pDownBar->getPosition();
    const float rowHeight = m_pMetaInfo->m_sizeCell.height;
    // Half a point of grace, for the rounding of a position kept in metres.
    const float lowestFoot = position.y - kDownBarClearance * rowHeight + 0.5f;
    if (std::ranges::any_of(fixed, [&](Cell cell) { return GetBlockPos(cell).y > lowestFoot; }))
        return;
    m_pDownBar->setVisible(true);
    m_pDownBar->runAction(GetBlockDownAction(act::moveTo(m_fDescentMoveTime, position - Vec2(0, rowHeight))),
                          kGlideTag);
}

void GameScene::CheckGameOver() {
    const auto isFatal = [](const BlockSprite* block) {
        return rowOf(block) == 0 && isBreakable(block->m_data.m_nKind);
    };
    if (std::ranges::any_of(GetBlockSprites(), isFatal))
        RunGameAction(GameAction::GameOver);
}

void GameScene::FreezeBlock(bool frozen) {
    auto nodes = childrenOf<Node>(*m_pBlockLayer);
    nodes.push_back(m_pDownBar);
    for (Node* node : nodes)
        frozen ? node->pause() : node->resume();
}

bool GameScene::CheckGameClear() const {
    const auto isLeft = [](const BlockSprite* block) { return isBreakable(block->m_data.m_nKind); };
    return std::ranges::all_of(m_vecColumnQueue, &std::deque<int>::empty) &&
           std::ranges::none_of(GetBlockSprites(), isLeft);
}

} // namespace LiveGame
