/*
 * Turns hits on blocks into damage, removals and the effects that go with them. Strike and
 * DamageBlock merely record damage and queue the cell for the refresh, so a bomb set off by
 * DeleteBlock reaches its neighbours through that queue and not by nested deletion. DeleteBlock
 * takes a block off the board first, then scores it, scatters shards and sets off a bomb or bonus
 * balls.
 */
#include "engine/Random.h"
#include "livegame/GameScene.h"
#include "livegame/MyUtil.h"
#include "livegame/Physics.h"
#include "livegame/Resources.h"
#include "ui/Ui.h"

namespace LiveGame {

using namespace engine;
using enum BlockKind;

namespace {

constexpr int kScoreNumberZ = 10;
constexpr int kShardZ = 9;
constexpr float kShardShare = 0.4f; // of a cell
constexpr int kShardOpacity = 200;
// Added to the item's own tag, for the row, the column and the cross laser.
constexpr int kLaserTags[] = {210000, 220000, 230000};

// The column part runs up to and including kEntryRow, so blocks that have just come in are hit
// too. With both flags set the centre cell is listed twice.
std::vector<Cell> linesThrough(Cell centre, bool alongRow, bool alongColumn) {
    std::vector<Cell> cells;
    for (int column = 0; alongRow && column < kColumns; ++column)
        cells.push_back({column, centre.row});
    for (int row = 0; alongColumn && row <= kEntryRow; ++row)
        cells.push_back({centre.column, row});
    return cells;
}

// The cells are not clipped to the board: a centre in column 0 also yields column -1.
std::vector<Cell> squareAround(Cell centre) {
    std::vector<Cell> cells;
    for (int column = -1; column <= 1; ++column)
        for (int row = -1; row <= 1; ++row)
            cells.push_back(centre + Cell{column, row});
    return cells;
}

// The shard waits unseen for a random delay, appears at once, then bursts in a random direction
// while a hop carries it two cell heights down. It shrinks and fades on the way and removes
// itself.
Action shardFlight(const MetaInfo& meta) {
    const Size cell = meta.m_sizeCell;
    const Vec2 burst = Vec2(cell.centre().length(), 0).rotated(random::real(0, 2 * kPi));
    const float delay = random::real(meta.m_fShardDelayMin, meta.m_fShardDelayMax);
    const float time = meta.m_fShardTime;
    return act::sequence(act::delay(delay), act::fadeTo(0, kShardOpacity),
                         act::together(act::eased(ease::out(4), act::moveBy(time, burst)),
                                       act::jumpBy(time, cell.at(0, -2), cell.height / 2, 1),
                                       act::eased(ease::in(2), act::fadeOut(time)), act::scaleTo(time, 0)),
                         act::removeSelf());
}

} // namespace

bool GameScene::DamageBlock(Cell cell, int damage) {
    BlockSprite* block = GetBlock(cell);
    if (!block)
        return false;
    // Hits add up until the refresh: 2 and then 3 leave 5 pending. Overwriting would lose the
    // first hit when two blasts reach the same block in one frame.
    block->m_data.m_nPendingDamage += damage;
    m_vecRefreshCells.push_back(cell);
    return true;
}

bool GameScene::DeleteBlock(Cell cell, bool withEffects) {
    // This reference keeps the sprite alive past destroyWithBody, because its data, size and
    // texture are still read below.
    const RefPtr<BlockSprite> block = GetBlock(cell);
    if (!block)
        return false;
    destroyWithBody(*block.get());
    ClearLayerNumber(cell);
    BlockColliderCheck(cell, true);
    if (!withEffects)
        return true;

    const BlockData& data = block->m_data;
    // Items give no points and do not lengthen the combo.
    if (!isItem(data.m_nKind))
        ScoreBlock(*block.get());
    ScatterShards(*block.get());
    if (isBomb(data.m_nKind))
        Explode(data);
    else if (isPlusBall(data.m_nKind))
        DropBonusBalls(data);
    return true;
}

void GameScene::ClearBlockList() {
    for (const Cell cell : GetBlockList())
        DeleteBlock(cell, false);
}

void GameScene::ScoreBlock(const BlockSprite& block) {
    const Cell cell = block.m_data.m_vCell;
    const int points = m_pMetaInfo->m_vecRowScore[cell.row];
    // DownBlock sets the combo back to zero, so it builds up between two descents.
    ++m_nCombo;
    m_nScore += points;
    FloatAway(BitmapLabel::create(MyUtil::IntToString(points), kScoreFont),
              GetBlockPos(cell) + block.getContentSize().centre(), m_pMetaInfo->m_fScorePopTime, kScoreNumberZ,
              kTagDebris);
}

// The label starts twice as wide and half as high, springs to its normal shape while it rises 50
// points and fades, then removes itself. The removal matters: update holds back the result of a
// cleared game while the score layer has children.
void GameScene::FloatAway(Node* label, Vec2 from, float seconds, int z, int tag) {
    ui::add(m_pScoreLayer, label, {from, z, tag});
    label->setScale({2, 0.5f});
    label->runAction(act::sequence(act::together(act::eased(ease::elasticOut(), act::scaleTo(seconds, 1)),
                                                 act::eased(ease::out(2), act::moveBy(seconds, {0, 50})),
                                                 act::eased(ease::out(4), act::fadeOut(seconds))),
                                   act::removeSelf()));
}

void GameScene::ScatterShards(const BlockSprite& block) {
    const MetaInfo& meta = *m_pMetaInfo;
    const BlockData& data = block.m_data;
    Texture* texture = isMultiCell(data.m_nKind) ? Texture::load(GetBlockImagePath(Square, 0)) : block.getTexture();
    const int count = random::between(meta.m_arrShardCount[0], meta.m_arrShardCount[1]);
    // An empty anchor turns the covered cells into offsets. The number of shards is drawn once and
    // applies to each cell, so a draw of 5 on a block of four cells makes 20.
    for (const Cell offset : GetCoveredCells(data.m_nKind, {})) {
        const Vec2 centre = GetCellCentre(data.m_vCell) + meta.m_sizeCell.at(offset.column, offset.row);
        for (int i = 0; i < count; ++i) {
            Sprite* shard = ui::add(m_pScoreLayer, Sprite::createWithTexture(texture), {centre, kShardZ, kTagDebris});
            shard->setContentSize({kShardShare * meta.m_sizeCell.width, kShardShare * meta.m_sizeCell.height});
            shard->setBlend(Blend::Additive);
            shard->setOpacity(0);
            shard->runAction(shardFlight(meta));
        }
    }
}

void GameScene::Explode(const BlockData& bomb) {
    const Cell cell = bomb.m_vCell;
    if (bomb.m_nKind == Bomb33) {
        Strike(squareAround(cell), m_pMetaInfo->m_nBombDamage);
        ui::playOnce(m_pEffectLayer, kEffectSkeleton, "boom_square", {GetCellCentre(cell), kEffectZ, kTagSquareBlast});
        return;
    }
    const bool alongRow = bomb.m_nKind != BombVerti;
    const bool alongColumn = bomb.m_nKind != BombHorizon;
    Strike(linesThrough(cell, alongRow, alongColumn), m_pMetaInfo->m_nBombDamage);
    if (alongRow)
        PlayRowEffect("boom_horizontal", cell, alongColumn ? kTagCrossBlast : kTagRowBlast);
    if (alongColumn)
        PlayColumnEffect("boom_vertical", cell, alongRow ? kTagCrossBlast : kTagColumnBlast);
}

void GameScene::FireLaser(BlockData& laser) {
    const Cell cell = laser.m_vCell;
    const bool alongRow = laser.m_nKind != LaserVerti;
    const bool alongColumn = laser.m_nKind != LaserHorizon;
    // The stored charge is the damage and is emptied in the same step, so a charge of 3 is dealt
    // once and the next call starts from 0.
    Strike(linesThrough(cell, alongRow, alongColumn), std::exchange(laser.m_nItemCharge, 0));

    // While its last beam still shows, a laser strikes without a new one.
    const int tag = GetBlockTag(cell) + kLaserTags[offsetFrom(LaserHorizon, laser.m_nKind)];
    // The tag joins the laser's own block tag with its kind, so that one laser's beam does not
    // hold back another's. The sound is skipped together with the beam.
    if (m_pEffectLayer->getChildByTag(tag))
        return;
    m_pListener->Audio_PlayEff(kSoundLaser);
    if (alongRow)
        PlayRowEffect("laser_horizon", cell, tag);
    if (alongColumn)
        PlayColumnEffect("laser_vertical", cell, tag);
}

// A brick is struck once, however many of the cells it covers.
void GameScene::Strike(const std::vector<Cell>& cells, int damage) {
    for (const Cell cell : GetBlockList(cells))
        DamageBlock(cell, damage);
}

void GameScene::PlayRowEffect(const char* name, Cell cell, int tag) {
    ui::playOnce(m_pEffectLayer, kEffectSkeleton, name, {{ui::windowCentre().x, GetCellCentre(cell).y}, kEffectZ, tag});
}

void GameScene::PlayColumnEffect(const char* name, Cell cell, int tag) {
    ui::playOnce(m_pEffectLayer, kEffectSkeleton, name, {{GetCellCentre(cell).x, ui::windowCentre().y}, kEffectZ, tag});
}

// The balls count from the next collection on; the falling sprites only show them coming.
void GameScene::DropBonusBalls(const BlockData& item) {
    // Relies on the order of the kinds: PlusBall1 gives 1 ball, the kind after it 2.
    const int count = 1 + offsetFrom(PlusBall1, item.m_nKind);
    m_nBonusBall += count;
    m_pListener->Audio_PlayEff(kSoundBonusBall);

    const Vec2 start = GetCellCentre(item.m_vCell);
    const float height = start.y - m_vLaunchPos.y;
    const float time = height / m_pMetaInfo->m_fBonusBallSpeed;
    const float spread = m_pMetaInfo->m_sizeCell.width / 2;
    for (int i = 0; i < count; ++i) {
        Sprite* ball = Sprite::createWithSpriteFrame(m_pLaunchBall->getSpriteFrame());
        ui::add(m_pEffectLayer, ball, {start, 0, kTagFallingBall});
        // The fall ends at the height of m_vLaunchPos, up to half a cell to either side. The ball
        // then stays on the effect layer, and its new tag tells that it has landed.
        ball->runAction(act::sequence(act::together(act::eased(ease::in(3), act::moveBy(time, {0, -height})),
                                                    act::moveBy(time, {random::real(-spread, spread), 0})),
                                      act::call([ball] { ball->setTag(kTagFallenBall); })));
    }
}

} // namespace LiveGame
