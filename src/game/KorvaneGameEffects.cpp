/*
 * Carries out what follows when blocks are hit by beams and bombs, and turns ball items into
 * balls. Bombs and beams walk the cells of a row, column or square through forEachBlockIn. A ball
 * item is replaced by a copy that jumps to the floor, where releaseWonBalls swaps it for balls
 * that glide to the launch point. Two variants of this path differ in their landing and arrival
 * callbacks: one waits for the first ball of the volley to arrive, the other updates the ball
 * count and the undo data.
 */
#include "game/KorvaneGame.h"

#include "engine/ParticleSystem.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/SpriteBodies.h"
#include "game/undoSaveGameInfo.h"
#include "ui/Ui.h"

#include <algorithm>

using namespace engine;
using namespace board;

namespace {

// A beam that has only just lit up carries one of these, plus its row or column.
constexpr int kTagNewRowBeam = 700;
// Row 3 gives tag 703 and column 3 gives 723, so the two ranges stay apart only while row numbers
// are below 20.
constexpr int kTagNewColumnBeam = 720;
constexpr float kNewBeamSeconds = 0.03f;

// A crowd of balls sets a laser off several times a frame. That many beams are no brighter, only slow to draw.
void lightBeam(Node* game, const std::string& name, const ui::Place& place) {
    if (game->getChildByTag(place.tag))
        return;
    Node* beam = ui::playOnce(game, "spine/" + name, name, place);
    // Once the tag is dropped, the next hit may light a new beam while this one is still playing
    // out.
    beam->runAction(act::sequence(act::delay(kNewBeamSeconds), act::call([beam] { beam->setTag(kNoTag); })));
}

} // namespace

// Both ends are inclusive and are clipped to the board, so callers may pass a column count or -1:
// a square around column 0 asks for -1 to 1 and gets 0 to 1. Empty cells are skipped.
template <class Function>
void KorvaneGame::forEachBlockIn(int firstColumn, int lastColumn, int firstRow, int lastRow, Function function) {
    // Each cell is read only when its turn comes, as a bomb before it may have emptied it.
    for (int column = std::max(firstColumn, 0); column <= std::min(lastColumn, m_nColumnNum - 1); ++column)
        for (int row = std::max(firstRow, 0); row <= std::min(lastRow, m_nRowNum - 1); ++row)
            if (Block* block = m_pBlock[row][column])
                function(block);
}

// A cross is neither row nor column and so passes both tests; a block in the crossing cell is
// struck by each pass if it is still there.
void KorvaneGame::boomBlock(int column, int row, _direction direction, int weight) {
    const Vec2 cell = m_vCellPos[row][column];
    const int z = direction == eDirection_Cross ? kZOverPieces : kZBoard;
    const auto strike = [weight](Block* block) { block->setBoomBroken(2 * weight); };
    if (direction != eDirection_Column) {
        lightBeam(this, "razer_h", {{kCentreX, cell.y}, z, kTagNewRowBeam + row});
        forEachBlockIn(0, m_nColumnNum, row, row, strike);
    }
    if (direction != eDirection_Row) {
        lightBeam(this, "razer_v", {{cell.x, kMiddleY}, z, kTagNewColumnBeam + column});
        forEachBlockIn(column, column, 0, m_nRowNum, strike);
    }
}

void KorvaneGame::boomBlock_LineAll(Block* bomb, int column, int row, _blockKind kind) {
    // The bomb leaves the board before the sweep, so that the sweep does not come upon it again in
    // its own cell. The pieces come first, since they need its cell and texture. A null bomb means
    // a blast without a block behind it, as in setContinueGame.
    if (bomb) {
        makeBlockPiece(bomb);
        removeBlock(column, row);
    }
    const Vec2 cell = m_vCellPos[row][column];
    const auto destroy = [](Block* block) { block->destroyBlock(); };
    if (kind == eBlock_BombColumn || kind == eBlock_BombCross) {
        ui::playOnce(this, "spine/boom_v", "boom_v", {cell.x, kScreenCentre.y});
        forEachBlockIn(column, column, 0, m_nRowNum, destroy);
    }
    if (kind == eBlock_BombRow || kind == eBlock_BombCross || kind == eBlock_RowBlast) {
        ui::playOnce(this, "spine/boom_h", "boom_h", {kCentreX, cell.y});
        forEachBlockIn(0, m_nColumnNum, row, row, destroy);
    }
    if (kind == eBlock_Bomb3x3) {
        ui::playOnce(this, "spine/boom3x3", "boom3x3", cell);
        forEachBlockIn(column - 1, column + 1, row - 1, row + 1, destroy);
    }
}

void KorvaneGame::makeBlockPiece(Block* block) {
    scatterPieces(block, "effect/effect_plist_blockbreak.plist");
    ++m_nBreakBlockCount;
}

// The counterpart of makeBlockPiece: restoreBoard calls it for a block that an undo brings back,
// so the count of broken blocks falls again.
void KorvaneGame::reversiBlockPiece(Block* block) {
    scatterPieces(block, "effect/effect_plist_reblockbreak.plist");
    --m_nBreakBlockCount;
}

// Reads the block's row, column and sprite, so it must run while the block still has them.
void KorvaneGame::scatterPieces(Block* block, const char* particles) {
    ParticleSystem* pieces = ui::add(this, ParticleSystem::create(particles), m_vCellPos[block->m_nRow][block->m_nCol]);
    pieces->setPositionVariance(ui::centreOf(block->m_pSprite));
    pieces->setTexture(block->m_pSprite->getTexture());
    pieces->setAutoRemoveOnFinish(true);
}

void KorvaneGame::addBall(int column, int row, int count) {
    // Stays set until the last copy has landed, or until removeItemCopies clears it.
    m_bBallAddPending = true;
    dropBallItem(column, row, count, &KorvaneGame::addBall_BallArrive);
}

void KorvaneGame::addBall_BottomInput(int column, int row, int count) {
    dropBallItem(column, row, count, &KorvaneGame::addBall_BallArrive_BottomInput);
}

// Position and texture are taken from the item before discardBlock, after which the item must not
// be used. The copy carries the number of balls in its user data for releaseWonBalls.
void KorvaneGame::dropBallItem(int column, int row, int count, void (KorvaneGame::*landed)(Node*)) {
    const PhysicsSprite* item = m_pBlock[row][column]->m_pSprite;
    const Vec2 position = item->getPosition();
    ui::playOnce(this, count == 2 ? "spine/ball_get2" : "spine/ball_get", "ball_get", {position, kZWonBalls});
    Sprite* copy = ui::add(this, Sprite::createWithTexture(item->getTexture()), {position, kZWonBalls, kTagItemCopy});
    discardBlock(column, row);

    // Half the copy's height above the floor, so that its lower edge rests on it.
    const Vec2 onFloor{position.x, kFloorY + copy->getContentSize().height / 2};
    copy->setUserData(count);
    copy->setOpacity(0);
    copy->runAction(act::sequence(act::delay(0.1f), act::fadeIn(0), act::jumpTo(0.3f, onFloor, 20, 1),
                                  act::call([this, landed, copy] { (this->*landed)(copy); })));
}

void KorvaneGame::addBall_BallArrive(Node* copy) {
    // There is nowhere to go until the first ball has fixed the launch point.
    if (m_nArriveCount == 0) {
        copy->runAfter(0.05f, [this, copy] { addBall_BallArrive(copy); });
        return;
    }
    releaseWonBalls(copy, 0.05f, &KorvaneGame::checkBallAllArrive);
    // Looked up after releaseWonBalls has removed this copy, so only other copies keep the flag
    // set.
    m_bBallAddPending = getChildByTag(kTagItemCopy) != nullptr;
}

void KorvaneGame::addBall_BallArrive_BottomInput(Node* copy) {
    releaseWonBalls(copy, 0.3f, &KorvaneGame::bottomInput_checkBallAllArrive);
}

// Each ball waits for the given time and then glides for as long again, so 0.3 means arrival after
// 0.6 seconds. The kBallWon tag makes the balls visible to areWonBallsUnderWay meanwhile.
void KorvaneGame::releaseWonBalls(Node* copy, float seconds, void (KorvaneGame::*arrived)(Ball*)) {
    for (int i = 0; i < copy->getUserData(); ++i) {
        Ball* ball = addBallSpriteAtPosition(copy->getPosition());
        ball->setTag(kBallWon);
        ball->setVisible(true);
        ball->runAction(act::sequence(act::delay(seconds), glide(seconds, m_vLaunchPos),
                                      act::call([this, arrived, ball] { (this->*arrived)(ball); })));
    }
    copy->removeFromParent();
}

void KorvaneGame::bottomInput_checkBallAllArrive(Ball* ball) {
    ball->setVisible(false);
    parkBall(ball);
    setBallCount(ballCount());
    // undoNextEvent deals this many balls, so balls won here survive a later undo.
    m_pUndoInfo->m_nBallNum = ballCount();
    // The turn moves on only when no copy and no won ball is left, so the last arrival ends the
    // wait.
    if (turnState() == eGameOrder_BottomBall && !areWonBallsUnderWay())
        becomeReadySoon();
}

bool KorvaneGame::areWonBallsUnderWay() const {
    return getChildByTag(kTagItemCopy) ||
           std::ranges::any_of(m_pBallArray, [](const Ball* ball) { return ball->getTag() == kBallWon; });
}

// The flag must be cleared here, because the landing callbacks that would do it go with the
// copies.
void KorvaneGame::removeItemCopies() {
    removeChildrenByTag(kTagItemCopy);
    m_bBallAddPending = false;
}
