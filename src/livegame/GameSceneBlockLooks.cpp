/*
 * Brings each block's sprite in line with its BlockData. Cells whose blocks changed wait in
 * m_vecRefreshCells; Refresh_BlockList drains that list, and Refresh_Block takes a cell through a
 * fixed order: damage, removal, laser, image, place, number. The number is drawn in a child node
 * of the block or, once InitNumberLayer has run, in a separate layer with one node per cell. The
 * image paths come from the table that InitBlockTables fills, so that has to run first.
 */
#include "livegame/GameScene.h"
#include "livegame/Resources.h"
#include "ui/Ui.h"

#include <algorithm>

namespace LiveGame {

using namespace engine;
using enum BlockKind;

namespace {

// Of a block's children, beside the number; each is also its z-order.
constexpr int kWarpEffectTag = 1;

// SetBlock adds blocks at z-order 0, so a warp exit is drawn over its neighbours.
constexpr int kWarpExitZ = 10;
constexpr int kNumberTextTag = 100;
constexpr float kNumberTextSize = 22;
constexpr float kRaisedNumberY = 1000;

// Relies on the order of the enum: Glass lies inside the range but has a single image, as do the
// kinds outside it.
constexpr bool hasColorSteps(BlockKind kind) {
    return isBetween(kind, Square, BrickCross) && kind != Glass;
}

// Column 3 of row 7 gives 703. Tags stay unique as long as the grid has no more than 100 columns.
constexpr int numberLayerTag(Cell cell) {
    return cell.column + 100 * cell.row;
}

// Position (0, 0) doubles as the mark of a block that has not been placed yet, so no cell may have
// its real place there.
bool isUnplaced(const BlockSprite& block) {
    return block.getPosition() == Vec2();
}

std::ptrdiff_t visibleChildren(const Node& node) {
    return std::ranges::count_if(node.getChildren(), [](const auto& child) { return child->isVisible(); });
}

void hideChildren(const Node& node) {
    for (const auto& child : node.getChildren())
        child->setVisible(false);
}

// The digit sprites are tagged from the units up, and kept for the next number.
void showDigits(Node& node, int number, std::span<const RefPtr<Texture>> textures) {
    // Zero counts no digits and would show nothing; Refresh_Block asks for a number only above
    // zero.
    int count = 0;
    for (int rest = number; rest > 0; rest /= 10)
        ++count;
    // For 120 the passes draw 0, 2 and 1, at +1, 0 and -1 digit widths, which centres the row on
    // the node.
    for (int i = 0; i < count; ++i, number /= 10) {
        auto* digit = static_cast<Sprite*>(node.getChildByTag(i));
        if (!digit)
            digit = node.addChild(Sprite::create(), 0, i);
        // The caller hides all digits first, so going from 100 to 99 leaves the third sprite
        // hidden, ready for reuse.
        digit->setVisible(true);
        digit->setTexture(textures[number % 10].get());
        digit->setPosition({((count - 1) / 2.0f - i) * digit->getContentSize().width, 0});
    }
}

void showText(Node& node, int number) {
    auto* label = node.getChildByTag<TextLabel>(kNumberTextTag);
    if (!label)
        label = ui::addText(&node, "", kNumberTextSize, {{}, 0, kNumberTextTag});
    label->setVisible(true);
    ui::setNumber(label, number);
}

} // namespace

// Square with index 4 gives "bricks/square_4"; a kind with one image ignores the index. The kind
// must be in the table, since the search result is used directly.
std::string GameScene::GetBlockImagePath(BlockKind kind, int colorIndex) const {
    const std::string& name =
        std::ranges::find(m_vecBlockImage, kind, &std::pair<BlockKind, std::string>::first)->second;
    return imagePath("bricks/" + name + (hasColorSteps(kind) ? "_" + std::to_string(colorIndex) : ""));
}

void GameScene::PreloadBlock(BlockKind kind) const {
    if (kind == Empty)
        return;
    for (int step = 0; step < (hasColorSteps(kind) ? kColorSteps : 1); ++step)
        Texture::load(GetBlockImagePath(kind, step));
}

void GameScene::Refresh_BlockList() {
    // Lowest first, so that a descending block never takes a tag that is still in use.
    auto& cells = m_vecRefreshCells;
    if (cells.empty())
        return;
    std::ranges::sort(cells, {}, [](Cell cell) { return std::pair(cell.row, cell.column); });
    // A cell is queued once per hit. The damage is already summed in the block, so one refresh
    // covers them all.
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    const int blocks = m_pBlockLayer->getChildrenCount();
    // Bombs and lasers lengthen the list on the way, so a chain of them ends within this pass.
    for (std::size_t i = 0; i < cells.size(); ++i)
        Refresh_Block(cells[i]);
    // Cleared only after the loop, which also has to reach the cells added during it.
    cells.clear();
    // Numbers that came, went, moved or lost a digit may leave their neighbours more or less room.
    if (std::exchange(m_bNumberFitStale, false) || m_bDescentRefresh || m_pBlockLayer->getChildrenCount() != blocks)
        FitBlockNumbers();
}

// Returns false if the cell has no block, and the result of DeleteBlock if the block goes. The
// cell is the one the block's tag still names; m_vCell may already hold another, which PlaceBlock
// then turns into the new tag. It is passed by value because the refresh list can grow, and move
// its storage, during the call.
bool GameScene::Refresh_Block(Cell cell, float fadeIn) {
    BlockSprite* block = GetBlock(cell);
    if (!block)
        return false;
    BlockData& data = block->m_data;
    const bool hit = data.m_nPendingDamage > 0;
    // Read before the steps below reset the damage and the colour index. A number in the separate
    // layer is always stale, because the next line hides it.
    const bool numberStale = hit || data.m_nColorIndex == -1 || m_pNumberLayer;
    ClearLayerNumber(cell);
    if (hit)
        ApplyPendingDamage(*block);

    // Leaves before any drawing, as the block must not be used after its removal. This is also why
    // the bomb's sound, which needs the kind, is played first.
    if ((isBreakable(data.m_nKind) && data.m_nHp < 1) || (isPlusBall(data.m_nKind) && data.m_bTriggered)) {
        if (isBomb(data.m_nKind))
            m_pListener->Audio_PlayEff(kSoundBomb);
        return DeleteBlock(cell, true);
    }
    if (isLaser(data.m_nKind) && data.m_nItemCharge > 0)
        FireLaser(data);

    // The image goes first: it sets the size that the number's position is worked out from, and it
    // tests for an unplaced block, which PlaceBlock ends.
    RefreshBlockImage(*block);
    PlaceBlock(*block, fadeIn);
    if (numberStale && data.m_nHp > 0 && data.m_nKind != Glass)
        RefreshBlockNumber(*block);
    return true;
}

void GameScene::ApplyPendingDamage(BlockSprite& block) {
    BlockData& data = block.m_data;
    // The exchange empties the pending damage so that it counts once. With 5 left and 8 pending
    // the result is 0, not -3.
    data.m_nHp = std::max(0, data.m_nHp - std::exchange(data.m_nPendingDamage, 0));
    if (block.isVisible() && m_pMetaInfo->m_bHitFlash)
        FlashBlock(block);
    if (!isWarp(data.m_nKind))
        m_pListener->Audio_PlayEff(kSoundHit);
}

// A copy of the block swells and fades behind it. Each cell keeps its copy for the next hit.
void GameScene::FlashBlock(const BlockSprite& block) {
    auto* flash = static_cast<Sprite*>(m_pFlashLayer->getChildByTag(block.getTag()));
    if (!flash)
        flash = m_pFlashLayer->addChild(Sprite::create(), 0, block.getTag());
    flash->setSpriteFrame(block.getSpriteFrame());
    flash->setContentSize(block.getContentSize());
    // Finds the block's middle whatever its anchor: a 60 x 30 block at (100, 200) anchored
    // bottom-left gives (130, 215).
    flash->setPosition(block.getPosition() + block.getContentSize().centre() - block.getAnchorPointInPoints());
    flash->setRotation(block.getRotation());
    // A flash still under way is left to finish, so rapid hits do not hold it at its start. A
    // finished one is transparent and scaled, hence the reset.
    if (flash->getNumberOfRunningActions() == 0) {
        const float time = m_pMetaInfo->m_fFlashTime;
        flash->setScale(1);
        flash->setOpacity(255);
        flash->runAction(act::together(act::fadeOut(time), act::scaleTo(time, m_pMetaInfo->m_fFlashScale)));
    }
}

void GameScene::RefreshBlockImage(BlockSprite& block) {
    BlockData& data = block.m_data;
    const BlockKind kind = data.m_nKind;
    const int step = hasColorSteps(kind) ? GetBlockColorIndex(kind, data.m_nHp) : -1;
    // The new step is stored either way. Kinds with one image compare -1 with -1, so only the test
    // for an unplaced block lets their first image load.
    if (std::exchange(data.m_nColorIndex, step) == step && !isUnplaced(block))
        return;

    block.setTexture(GetBlockImagePath(kind, step));
    const Vec2 cells = isMultiCell(kind) ? m_vecBrickSize[brickIndex(kind)] : Vec2(1, 1);
    const Vec2 size = m_pMetaInfo->m_sizeCell.at(cells.x, cells.y);
    block.setContentSize({size.x, size.y});
    // Frame images stand in for the hard kinds. Being invisible also keeps these blocks from
    // flashing in ApplyPendingDamage.
    block.setVisible(!isHard(kind));
    if (kind == Warp02 && !block.getChildByTag(kWarpEffectTag)) {
        ui::addLoop(&block, kWarpSkeleton, "warp_out", {ui::centreOf(&block), kWarpEffectTag, kWarpEffectTag});
        block.setLocalZOrder(kWarpExitZ);
    }
}

void GameScene::PlaceBlock(BlockSprite& block, float fadeIn) {
    const BlockKind kind = block.m_data.m_nKind;
    const Cell cell = block.m_data.m_vCell;
    const Vec2 target = isTurning(kind) ? GetCellCentre(cell) : GetBlockPos(cell);
    // GetBlock searches by tag, so the tag has to follow the block to its new cell.
    block.setTag(GetBlockTag(cell));

    // The first placement sets the block down at once and fades it in; with no fadeIn given, the
    // default time applies. Cascading opacity makes the number fade along.
    if (isUnplaced(block)) {
        if (!isTurning(kind))
            block.setAnchorPoint(isMultiCell(kind) ? m_vecBrickAnchor[brickIndex(kind)] : kAnchorBottomLeft);
        block.setPosition(target);
        block.setCascadeOpacityEnabled(true);
        block.setOpacity(0);
        block.runAction(act::eased(ease::out(2), act::fadeIn(fadeIn > 0 ? fadeIn : m_pMetaInfo->m_fBlockFadeInTime)));
        return;
    }
    // Only a descent starts a glide. Otherwise a remainder of up to 1 is snapped away, unless a
    // glide is still running, and a larger distance is left alone.
    const float distance = (block.getPosition() - target).length();
    if (distance > 1 && m_bDescentRefresh) {
        block.stopActionByTag(kGlideTag);
        block.runAction(GetBlockDownAction(act::moveTo(m_fDescentMoveTime, target)), kGlideTag);
    } else if (distance > 0 && distance <= 1 && !block.hasActionWithTag(kGlideTag)) {
        block.setPosition(target);
    }
}

void GameScene::RefreshBlockNumber(BlockSprite& block) {
    Node* node = GetNumberNode(block);
    const auto shown = visibleChildren(*node);
    hideChildren(*node);
    if (m_pNumberLayer && m_pMetaInfo->m_bNumberLayerText)
        showText(*node, block.m_data.m_nHp);
    else
        showDigits(*node, block.m_data.m_nHp, m_vecDigitTexture);
    // From 100 to 99 the count drops from 3 to 2 and the numbers need fitting again; from 99 to 98
    // it does not. In the separate layer the count before is 0, as the number was just hidden.
    m_bNumberFitStale |= visibleChildren(*node) != shown;
}

Node* GameScene::GetNumberNode(BlockSprite& block) {
    if (m_pNumberLayer)
        return m_pNumberLayer->getChildByTag(numberLayerTag(block.m_data.m_vCell));
    Node* node = block.getChildByTag(kNumberTag);
    if (!node) {
        node = ui::add(&block, Node::create(), {GetNumberPos(block), kNumberTag, kNumberTag});
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

Vec2 GameScene::GetNumberPos(const BlockSprite& block) const {
    const BlockKind kind = block.m_data.m_nKind;
    const Size size = block.getContentSize();
    if (isMultiCell(kind)) {
        const Vec2 share = m_vecBrickNumberAnchor[brickIndex(kind)];
        return size.at(share.x, share.y);
    }
    if (!isBetween(kind, TriangleB, TriangleA))
        return size.centre();
    // In the solid half.
    const bool left = kind == TriangleB || kind == TriangleA;
    const bool low = kind == TriangleB || kind == TriangleC;
    // On a 40 x 40 block TriangleB gives (10, 10) and then (14, 10); TriangleD gives (30, 30) and
    // then (21, 30).
    return size.at(left ? 0.25f : 0.75f, low ? 0.25f : 0.75f) + Vec2(left ? 4 : -9, 0);
}

// Once the layer exists, all number drawing goes through it. Every cell gets its node here,
// because later lookups use the node without a check.
void GameScene::InitNumberLayer() {
    m_pNumberLayer = m_pFieldLayer->addChild(Node::create());
    for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row <= kRows; ++row) {
            const Cell cell{column, row};
            Node* node = ui::add(m_pNumberLayer, Node::create(), {GetCellCentre(cell), 0, numberLayerTag(cell)});
            if (m_pMetaInfo->m_bNumberLayerRaised)
                node->setPositionY(kRaisedNumberY);
        }
    }
}

// A number in the separate layer does not leave with its block.
void GameScene::ClearLayerNumber(Cell cell) {
    if (m_pNumberLayer)
        hideChildren(*m_pNumberLayer->getChildByTag(numberLayerTag(cell)));
}

} // namespace LiveGame
