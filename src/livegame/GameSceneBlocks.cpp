/*
 * Creates blocks and answers questions about those on the board. InitBlockTables prepares the
 * image and brick tables; SetBlock then joins a sprite, its BlockData and a Box2D body, and queues
 * the cell so that the first refresh gives the block its image and place. No separate list of
 * blocks is kept: the children of m_pBlockLayer, tagged by cell, are the board, and the lookups,
 * colour rules and scores below read them from there.
 */
#include "livegame/GameScene.h"
#include "livegame/Physics.h"
#include "livegame/Resources.h"

#include <algorithm>
#include <map>

namespace LiveGame {

using namespace engine;
using enum BlockKind;

namespace {

// The images of each run of consecutive kinds.
const std::pair<BlockKind, std::vector<const char*>> kImages[] = {
    {Empty,
     {"square", "square", "square", "special/special_glass block", "triangleB", "triangleC", "triangleD", "triangleA"}},
    {Brick22,
     {"brick_22", "brick_33", "brick_12", "brick_13", "brick_14", "brick_15", "brick_16", "brick_17", "brick_21",
      "brick_31"}},
    {BrickL1,
     {"brick_L_1", "brick_L_2", "brick_L_3", "brick_L_4", "brick_Z_23", "brick_Z_32", "brick_S_23", "brick_S_32"}},
    {BrickT1, {"brick_T_1", "brick_T_2", "brick_T_3", "brick_T_4", "brick_cross"}},
    {BombHorizon,
     {"special/special_bomb_horizon", "special/special_bomb_verti", "special/special_bomb_cross",
      "special/special_bomb_33"}},
    {LaserHorizon, {"special/special_laser_horizon", "special/special_laser_verti", "special/special_laser_cross"}},
    {PlusBall1, std::vector<const char*>(3, "special/special_ball_1")},
    {Random, {"special/special_random", "special/special_warp01", "special/special_warp02"}},
    {HardSquare,
     std::vector<const char*>(5, "special/special_rotate_daia")}, // never shown: the frame images draw these
    {RotateTriangle500, {"special/special_rotate_triangle", "special/special_rotate_daia"}},
    {RotateTriangle550, {"special/special_rotate_triangle", "special/special_rotate_daia"}},
};

// The bricks whose middle is not solid, and the share of their height at which the number stands instead.
constexpr std::pair<BlockKind, float> kNumberHeights[] = {
    {BrickL1, 0.166f}, {BrickL2, 0.166f}, {BrickL3, 0.833f}, {BrickL4, 0.833f}, {BrickT1, 0.75f}, {BrickT3, 0.25f},
};

// In a cell 51 wide the side is 50 and an item's radius 20.
constexpr float kItemRadiusShare = 0.4f;
constexpr float kTurnSpeed = 1; // radians a second

// The square less the corner opposite the right angle; `turn` is 0 to 3 for triangles B, C, D and A.
Outline triangle(int turn, float side) {
    // The corner two places on from the right angle is dropped: turn 0 removes index 2, turn 3
    // removes index 1. The other three keep their order around the shape.
    Outline corners = rectangle({}, {side, side});
    corners.erase(corners.begin() + (turn + 2) % 4);
    return corners;
}

// Counter-clockwise around a shape without holes, from the bottom-left corner of cell (0, 0), in its lowest row.
Outline outlineOf(const std::vector<Cell>& cells, float side) {
    // Edge i runs from corner i to corner i + 1, and kBeyondEdge[i] is the cell across it, so the
    // two tables must keep the same order.
    constexpr Cell kCorners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    constexpr Cell kBeyondEdge[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // Maps each point of the boundary to the one after it. An edge shared by two cells is inside
    // the shape and is left out.
    std::map<Cell, Cell> next;
    for (const Cell cell : cells)
        for (int edge = 0; edge < 4; ++edge)
            if (std::ranges::count(cells, cell + kBeyondEdge[edge]) == 0)
                next[cell + kCorners[edge]] = cell + kCorners[(edge + 1) % 4];

    // Walks the boundary once and keeps only the points where it turns. Cells (0, 0) and (1, 0)
    // have six boundary points, of which (1, 0) and (1, 1) lie on straight pieces, leaving four
    // corners. This keeps long bricks within the few vertices that a Box2D polygon may have.
    Outline outline;
    // Starts at (0, 0), which has to be on the boundary; otherwise the first lookup throws.
    Cell before;
    do {
        const Cell point = next.at(before);
        const Cell after = next.at(point);
        if (before.column != after.column && before.row != after.row)
            outline.push_back(Vec2(point.column, point.row) * side);
        before = point;
    } while (before != Cell{});
    return outline;
}

} // namespace

void GameScene::InitBlockTables() {
    for (const auto& [first, names] : kImages)
        for (int i = 0; i < std::ssize(names); ++i)
            m_vecBlockImage.emplace_back(static_cast<BlockKind>(static_cast<int>(first) + i), names[i]);

    // The cells are offsets from a brick's anchor cell, which the starting zeros account for.
    // Bricks may reach left of the anchor but not below it, so no bottom is tracked.
    for (const auto& cells : m_vecBrickCells) {
        int left = 0, right = 0, top = 0;
        for (const Cell cell : cells) {
            left = std::min(left, cell.column);
            right = std::max(right, cell.column);
            top = std::max(top, cell.row);
        }
        const Vec2 size(right - left + 1, top + 1);
        m_vecBrickSize.push_back(size);
        // Puts the left edge of the anchor cell at the sprite's position. A brick from column -1
        // to 1 is 3 wide, so its anchor is at 1/3.
        m_vecBrickAnchor.emplace_back(-left / size.x, 0);
        m_vecBrickNumberAnchor.push_back(kAnchorCentre);
    }
    // Only the height changes; the number stays centred across the brick.
    for (const auto& [kind, height] : kNumberHeights)
        m_vecBrickNumberAnchor[brickIndex(kind)].y = height;
}

// The block stays at (0, 0) until its first refresh, and takes no hits until balls can reach it.
bool GameScene::SetBlock(Cell cell, int value) {
    const BlockKind kind = kindOf(value);
    // A taken cell keeps its block. Only anchor cells count as taken, since GetBlock does not look
    // at the other cells of a brick.
    if (kind == Empty || GetBlock(cell))
        return false;

    // A static body ignores velocity, so a block that turns has to be kinematic.
    b2Body* body = createBody(*m_pWorld, isTurning(kind) ? b2_kinematicBody : b2_staticBody);
    body->SetEnabled(false);
    AddBlockFixture(*body, kind);
    // Negative is clockwise. The kinds from RotateTriangle550 on turn that way, which ties this
    // line to the order of the enum.
    if (isTurning(kind))
        body->SetAngularVelocity(kind >= RotateTriangle550 ? -kTurnSpeed : kTurnSpeed);

    auto* block = autoreleased(new BlockSprite({.m_vCell = cell, .m_nKind = kind, .m_nHp = hpOf(value)}));
    // Contact handlers reach the block's data through its body, and the damage they note there is
    // what Refresh_Block reads.
    setRecord(*body, block->m_data);
    block->setBody(body);
    m_pBlockLayer->addChild(block, 0, GetBlockTag(cell));
    m_vecRefreshCells.push_back(cell);
    return true;
}

// Shapes are relative to the cell's bottom-left corner, or to the centre for turning kinds. The
// straight bricks are tested before the other multi-cell kinds: they are rectangles and fit a
// polygon, while the L, Z, S, T and cross shapes are not convex, which Box2D polygons must be, and
// get a loop.
void GameScene::AddBlockFixture(b2Body& body, BlockKind kind) const {
    // Hard cells close up without seams; all others leave a point of play.
    const float full = m_pMetaInfo->m_sizeCell.width;
    const float side = full - 1;

    if (isBetween(kind, TriangleB, TriangleA))
        addPolygon(body, triangle(offsetFrom(TriangleB, kind), side), kGroupBlock);
    else if (isBetween(kind, HardTriangleB, HardTriangleA))
        addPolygon(body, triangle(offsetFrom(HardTriangleB, kind), full), kGroupBlock);
    else if (kind == HardSquare)
        addPolygon(body, rectangle({}, {full, full}), kGroupBlock);
    else if (isBetween(kind, Brick22, Brick31))
        addPolygon(body, outlineOf(GetCoveredCells(kind, {}), side), kGroupBlock);
    else if (isMultiCell(kind))
        addLoop(body, outlineOf(GetCoveredCells(kind, {}), side), kGroupBlock);
    else if (isItem(kind))
        addCircle(body, {side / 2, side / 2}, kItemRadiusShare * side, kGroupBlock);
    else if (isTurning(kind))
        addPolygon(body, regularPolygon(kind == RotateTriangle500 || kind == RotateTriangle550 ? 3 : 4, side / 2),
                   kGroupBlock);
    else
        addPolygon(body, rectangle({0.5f, 0.5f}, {side, side}), kGroupBlock);
}

Vec2 GameScene::GetBlockPos(Cell cell) const {
    if (!isOnGrid(cell))
        return {};
    // All rows above the entry row share one height. With an offset of 0.5 they all wait half a
    // cell above it.
    const float row = cell.row > kEntryRow ? kEntryRow + m_pMetaInfo->m_fRowOffset : cell.row;
    return m_pMetaInfo->m_vOrigin + m_pMetaInfo->m_sizeCell.at(cell.column, row);
}

BlockSprite* GameScene::GetBlock(Cell cell) const {
    return isOnGrid(cell) ? static_cast<BlockSprite*>(m_pBlockLayer->getChildByTag(GetBlockTag(cell))) : nullptr;
}

std::vector<BlockSprite*> GameScene::GetBlockSprites() const {
    return childrenOf<BlockSprite>(*m_pBlockLayer);
}

// The anchor comes first. Cells may lie off the grid, so callers that index by them have to test
// each one.
std::vector<Cell> GameScene::GetCoveredCells(BlockKind kind, Cell anchor) const {
    std::vector<Cell> cells{anchor};
    if (isMultiCell(kind))
        for (const Cell offset : m_vecBrickCells[brickIndex(kind)])
            cells.push_back(anchor + offset);
    return cells;
}

// With no cells given, lists the cell of every block. Otherwise returns the given cells plus the
// anchor of each brick that covers one: for a brick at (2, 3) that also covers (3, 3), asking for
// (3, 3) yields both.
std::vector<Cell> GameScene::GetBlockList(const std::vector<Cell>& cells) const {
    std::vector<Cell> list = cells;
    for (const BlockSprite* block : GetBlockSprites()) {
        const BlockData& data = block->m_data;
        if (cells.empty() ||
            (isMultiCell(data.m_nKind) &&
             std::ranges::find_first_of(cells, GetCoveredCells(data.m_nKind, data.m_vCell)) != cells.end()))
            list.push_back(data.m_vCell);
    }
    if (!cells.empty()) {
        std::ranges::sort(list);
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return list;
}

// The durability as the map gave it, before a multi-cell brick's multiplier.
int GameScene::GetHpPerCell(BlockKind kind, int hp) const {
    const int scale = isMultiCell(kind) ? m_pMetaInfo->m_vecBrickHpScale[brickIndex(kind)] : 1;
    // 120 points at a scale of 4 are 30 per cell. A scale of 0 gives 0 instead of a division by
    // zero.
    return scale == 0 ? 0 : hp / scale;
}

int GameScene::GetBlockColorIndex(BlockKind kind, int hp) const {
    int step = 0;
    // Mode 0 moves one step every ten points and starts over at 90: 47 gives 5, 90 gives 1. Mode 1
    // measures a cell's durability against the strongest, which itself reaches kColorSteps and is
    // clamped to the last step. Weak blocks and other modes stay at 0.
    if (m_pMetaInfo->m_nColorMode == 0)
        step = hp % 90 / 10 + 1;
    else if (m_pMetaInfo->m_nColorMode == 1 && hp > m_pMetaInfo->m_nColorLowHp && m_nMaxNormalHp != 0)
        step = kColorSteps * GetHpPerCell(kind, hp) / m_nMaxNormalHp;
    return std::clamp(step, 0, kColorSteps - 1);
}

Color3 GameScene::GetHpColor(float ratio) {
    // Five bands blend from one colour to the next: 0 is red, 0.2 yellow, 0.4 green, 0.6 cyan, 0.8
    // blue and 1 magenta. Ratios outside 0 to 1 take the nearest end.
    const float band = std::clamp(ratio, 0.0f, 1.0f) * 5;
    const auto channel = [](float level) { return static_cast<std::uint8_t>(std::clamp(level, 0.0f, 1.0f) * 255); };
    return {channel(std::max(2 - band, band - 4)), channel(std::min(band, 4 - band)), channel(band - 2)};
}

int GameScene::GetNormalBlockMaxHp() const {
    if (m_pMetaInfo->m_nColorMode != 1)
        return 0;
    int strongest = 0;
    for (const BlockSprite* block : GetBlockSprites()) {
        const BlockData& data = block->m_data;
        // Compared per cell, so a large brick does not outrank a square only because its
        // durability was multiplied.
        if (isBetween(data.m_nKind, Square, Brick17) && data.m_nKind != Glass)
            strongest = std::max(strongest, GetHpPerCell(data.m_nKind, data.m_nHp));
    }
    return strongest;
}

std::vector<int> GameScene::GetRemainingValues() const {
    std::vector<int> values;
    // Blocks on the board count with the durability they have left; those still queued above keep
    // their map values.
    for (const BlockSprite* block : GetBlockSprites())
        values.push_back(mapValue(block->m_data.m_nKind, block->m_data.m_nHp));
    for (const auto& queue : m_vecColumnQueue)
        values.insert(values.end(), queue.begin(), queue.end());
    return values;
}

int GameScene::GetStarScore() const {
    // Queued blocks count too: 12 breakable ones at 10 points each score 120.
    const auto count = std::ranges::count_if(GetRemainingValues(), isBreakable, kindOf);
    return m_pMetaInfo->m_nStarScorePerBlock * static_cast<int>(count);
}

} // namespace LiveGame
