/*
 * Decides what balls can collide with. SetHardBlockList marks the hard cells, then draws their
 * frame and lays wall edges along their outline. BlockColliderCheckStart floods the board and
 * enables the bodies it touches; BlockColliderCheck carries the flood on when a block is removed.
 * The flood keeps two grids: m_vecCellOwner names the anchor of the block that fills a cell, and
 * m_vecColliderMask holds the closed sides of a reached cell. Both have to be set up by the start
 * call before a removal is reported.
 */
#include "livegame/GameScene.h"
#include "livegame/Physics.h"
#include "livegame/Resources.h"
#include "ui/Ui.h"

#include <fmt/core.h>

namespace LiveGame {

using enum BlockKind;

namespace {

// One bit per side, so that the closed sides of a cell add up to a mask.
enum Side { kBottom = 1, kRight = 2, kLeft = 4, kTop = 8, kAllSides = 15 };

// Differs from every mask, including the 0 of a cell that is reached and open on all sides.
constexpr int kUnreached = -1;

struct Direction {
    Cell step;
    Side side;
    Side facing; // the neighbour's side that touches `side`
};

constexpr Direction kDirections[] = {
    {{0, -1}, kBottom, kTop}, {{1, 0}, kRight, kLeft}, {{-1, 0}, kLeft, kRight}, {{0, 1}, kTop, kBottom}};

// The cells around a grid corner, in the order of their bits in the number of its frame image.
constexpr Cell kAroundCorner[] = {{-1, 0}, {0, 0}, {-1, -1}, {0, -1}};

// A triangle is closed along its two legs only: TriangleB blocks bottom and left, and the flood
// passes through its right and top. Kinds that give 0 do not stop the flood at all.
constexpr int closedSidesOf(BlockKind kind) {
    constexpr int kTriangles[] = {kBottom | kLeft, kBottom | kRight, kTop | kRight, kTop | kLeft};
    if (isBetween(kind, TriangleB, TriangleA))
        return kTriangles[offsetFrom(TriangleB, kind)];
    if (isBetween(kind, HardTriangleB, HardTriangleA))
        return kTriangles[offsetFrom(HardTriangleB, kind)];
    return isBreakable(kind) || kind == HardSquare ? kAllSides : 0;
}

constexpr bool isInReach(Cell cell) {
    return isOnGrid(cell) && cell.row <= kEntryRow;
}

} // namespace

// Draws the hard cells as one seamless shape and runs an edge along each straight piece of its outline.
void GameScene::SetHardBlockList(const std::vector<Cell>& cells) {
    // All cells are marked before anything is drawn, since images and edges depend on their
    // neighbours. The cells must be on the grid.
    for (const Cell cell : cells)
        m_vecHardCell[cell.column][cell.row] = true;
    // There is one more grid corner than cells in each direction, hence the <=.
    for (int x = 0; x <= kColumns; ++x)
        for (int y = 0; y <= kRows; ++y)
            AddFrameImage({x, y});
    for (int y = 0; y <= kRows; ++y)
        AddFrameEdges({0, y}, {1, 0}, {0, -1}, kColumns);
    for (int x = 0; x <= kColumns; ++x)
        AddFrameEdges({x, 0}, {0, 1}, {-1, 0}, kRows);
}

bool GameScene::IsHardCell(Cell cell) const {
    return isOnGrid(cell) && m_vecHardCell[cell.column][cell.row];
}

void GameScene::AddFrameImage(Cell corner) {
    int mask = 0;
    // A corner is the bottom-left point of the cell with the same numbers. If only that cell is
    // hard, bit 1 is set and the image is frame02.
    for (int bit = 0; bit < std::ssize(kAroundCorner); ++bit)
        mask |= IsHardCell(corner + kAroundCorner[bit]) << bit;
    if (mask == 0)
        return;
    const engine::Vec2 position = m_pMetaInfo->m_vOrigin + m_pMetaInfo->m_sizeCell.at(corner.column, corner.row);
    ui::addSprite(m_pFrameLayer, imagePath(fmt::format("frame/frame{:02}", mask)), position)
        ->setContentSize(m_pMetaInfo->m_sizeCell);
}

// Walks one grid line. It ends on a cell off the grid, which closes the last run.
void GameScene::AddFrameEdges(Cell start, Cell along, Cell across, int length) {
    std::optional<Cell> runStart;
    Cell point = start;
    for (int i = 0; i <= length; ++i, point = point + along) {
        // An edge lies where just one of the two cells beside the line is hard. With columns 2 to
        // 4 of row 0 hard, the line y = 0 gets a single edge from (2, 0) to (5, 0), with no joints
        // for a ball to catch on.
        const bool edge = IsHardCell(point) != IsHardCell(point + across);
        if (edge && !runStart) {
            runStart = point;
        } else if (!edge && runStart) {
            SetHardBlockList_Box2dDraw({*runStart, point});
            runStart.reset();
        }
    }
}

void GameScene::SetHardBlockList_Box2dDraw(const std::vector<Cell>& gridPoints) {
    if (gridPoints.size() < 2)
        return;
    const auto place = [this](Cell point) { return m_pMetaInfo->m_sizeCell.at(point.column, point.row); };
    b2Body* body = createBody(*m_pWorld, b2_staticBody, m_pMetaInfo->m_vOrigin);
    addEdge(*body, place(gridPoints[0]), place(gridPoints[1]), kGroupWall);
}

// Floods the board from below and switches on every block that the flood touches. Buried blocks cost the physics
// nothing.
void GameScene::BlockColliderCheckStart() {
    for (int column = 0; column < kColumns; ++column) {
        m_vecColliderMask[column].fill(kUnreached);
        // Row 0 counts as reached and open, which gives the flood its starting point.
        m_vecColliderMask[column][0] = 0;
        for (int row = 0; row < std::ssize(m_vecCellOwner[column]); ++row)
            m_vecCellOwner[column][row] = {column, row};
    }
    for (const BlockSprite* block : GetBlockSprites()) {
        const BlockData& data = block->m_data;
        if (isMultiCell(data.m_nKind))
            for (const Cell cell : GetCoveredCells(data.m_nKind, data.m_vCell))
                // Where a map lets a brick overlap another block, that block keeps its cell.
                if (isOnGrid(cell) && !GetBlock(cell))
                    m_vecCellOwner[cell.column][cell.row] = data.m_vCell;
    }
    for (int column = 0; column < kColumns; ++column)
        BlockColliderCheck({column, 1}, false);
}

void GameScene::BlockColliderCheck(Cell cell, bool removed) {
    if (!isInReach(cell))
        return;
    if (removed)
        return ReopenCellsOf(cell);

    const Cell owner = m_vecCellOwner[cell.column][cell.row];
    // Ends the recursion: a cell that was entered is not expanded again.
    if (m_vecColliderMask[owner.column][owner.row] != kUnreached)
        return;
    int closedSides = 0;
    if (const BlockSprite* block = GetBlock(owner)) {
        // Enabled on touch, before asking whether the flood can go further: a square lets nothing
        // through, yet balls can hit it.
        block->getBody()->SetEnabled(true);
        closedSides = closedSidesOf(block->m_data.m_nKind);
    }
    // A triangle touched on a closed side stays unreached, so that the flood can still enter it
    // later from an open one.
    if (!CanEnter(owner, closedSides))
        return;
    m_vecColliderMask[owner.column][owner.row] = closedSides;
    for (const Direction& direction : kDirections)
        if (!(closedSides & direction.side))
            BlockColliderCheck(owner + direction.step, false);
}

// The block must already be gone from the layer, or the flood would find it again. All its cells
// are reset before any is flooded, so that none still points to the old anchor.
void GameScene::ReopenCellsOf(Cell anchor) {
    std::vector<Cell> freed;
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row) {
            if (m_vecCellOwner[column][row] == anchor) {
                m_vecCellOwner[column][row] = {column, row};
                m_vecColliderMask[column][row] = kUnreached;
                freed.push_back({column, row});
            }
        }
    }
    for (const Cell cell : freed)
        BlockColliderCheck(cell, false);
}

bool GameScene::CanEnter(Cell cell, int closedSides) const {
    for (const Direction& direction : kDirections) {
        const Cell neighbour = cell + direction.step;
        if ((closedSides & direction.side) || !isInReach(neighbour))
            continue;
        // Passage needs both touching sides open. Cells that a brick covers beyond its anchor stay
        // unreached, as only the owner's entry is written.
        const int mask = m_vecColliderMask[neighbour.column][neighbour.row];
        if (mask != kUnreached && !(mask & direction.facing))
            return true;
    }
    return false;
}

} // namespace LiveGame
