/*
 * Applies the player's items, the undo and the continue to the board and the balls. Extra balls
 * all pass through lendBalls; free ones asked for outside the Ready turn are noted as owed. An
 * undo takes two steps: setUndo restores the launch point, the blocks and the turn state, and
 * undoNextEvent then deals the saved number of balls. A continue blasts three rows and resumes
 * play, after a wait if won balls are still moving.
 */
#include "game/KorvaneGame.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/undoSaveGameInfo.h"
#include "ui/Ui.h"

using namespace engine;
using namespace board;

namespace {

constexpr int kFreeBalls = 50;
constexpr int kRowsBlastedByContinue = 3;

// The last move goes to an absolute position, so the sprite ends exactly at home even if shakes
// overlap.
void shake(Node* sprite, Vec2 home) {
    sprite->runAction(
        act::sequence(act::moveBy(0.05f, {2, 2}), act::moveBy(0.05f, {-4, -4}), act::moveTo(0.05f, home)));
}

// Builds the block without placing it; restoreBoard does that. For a doubling block the saved
// durability is set once more, with no ball involved.
Block* remake(const undoSaveGameInfo::Cell& cell) {
    Block* block = Block::createwithBlockState(cell.kind, cell.durability);
    // It has just doubled itself again.
    if (cell.kind == eBlock_Double)
        block->setDurability(cell.durability, 0, nullptr);
    return block;
}

} // namespace

void KorvaneGame::countItemUse(const char* effect, const char* item) {
    sound().Sound_Effect(effect);
    // The total is raised first, because the event below reports the new value.
    control().countAccrue(eAccrue_ItemsUsed);
    control().setAdjustEvent(eAdjust_ItemUse, control().m_arrAccrueInfo[eAccrue_ItemsUsed]);
    reportItemUse(item);
}

// The stage is left blank outside stage mode. setUndo calls this directly, so an undo is reported
// but not added to the items used.
void KorvaneGame::reportItemUse(const char* item) const {
    const std::string stage = gameKind() == eGameKind_Stage ? std::to_string(control().m_nStage) : "";
    bridge().sendFireBaseEvent(eAnalytics_ItemUse,
                               {stage, "", modeWord(gameKind()), item, std::to_string(control().m_nItemNum1),
                                std::to_string(control().m_nItemNum2)});
}

void KorvaneGame::useItem1() {
    countItemUse(sfx::kThunder, "thunder");
    for (Block* block : breakableBlocks()) {
        // A bomb before it may have taken it.
        if (!block->getParent())
            continue;
        // Takes a fifth, rounded down, plus one, so every block loses something: 100 becomes 79, 4
        // becomes 3 and 1 becomes 0. A block that reaches 0 is not shaken.
        const int left = block->m_nDurability - block->m_nDurability / 5 - 1;
        if (left > 0)
            shake(block->m_pSprite, m_vCellPos[block->m_nRow][block->m_nCol]);
        block->setDurability(left, 0, nullptr);
    }
    // The check for an ending waits until the animation has finished.
    ui::playOnce(this, "spine/thunder", "thunder", {kScreenCentre, kZOverPieces}, [this] { isEndingCheck(); });
    m_nCombo = 0;
}

// The paid item lends one and a half times the current balls plus ten, in whole numbers: 20 balls
// bring 40 more, and 7 bring 20.
void KorvaneGame::useItem2(bool free) {
    if (!free)
        lendBalls(ballCount() * 3 / 2 + 10);
    else if (turnState() == eGameOrder_Ready)
        grantOwedBalls();
    else
        m_bFreeBallsOwed = true;
}

void KorvaneGame::grantOwedBalls() {
    m_bFreeBallsOwed = false;
    m_bAdItemUsed = true;
    ui::setAvailable(m_pAdItemBtn, false);
    lendBalls(kFreeBalls);
    m_pUndoInfo->resetUndoInfo_RewardBall();
}

void KorvaneGame::lendBalls(int count) {
    countItemUse(sfx::kExtraBalls, "balladd");
    ui::playOnce(this, "spine/add", "add", m_vLaunchPos);
    // Lent balls are added up separately, besides joining the waiting ones.
    m_nItem2BallNum += count;
    addWaitingBalls(count);
}

void KorvaneGame::setUndo() {
    control().addRuby(-kUndoPrice);
    reportItemUse("back");
    // Copies still in the air go first, or they would land and release balls after the board has
    // been restored.
    removeItemCopies();
    ui::playOnce(this, "spine/undo", "undo", {kScreenCentre, kZUndoAnimation, kTagUndoAnimation});
    sound().Sound_Effect(sfx::kUndo);
    m_nCombo = 0;
    resetSpeed();

    m_vLaunchPos = m_pUndoInfo->m_vLaunchPos;
    setGameUndoBallCollect();
    restoreBoard();
    if (isStageLike()) {
        m_nScore = m_pUndoInfo->m_nScore;
        setBreakBlockScore(m_nScore);
        resetStageScore();
    }
    // In this state startBall stops, so launches still pending from the undone volley come to
    // nothing.
    setGameOrder(eGameOrder_Collect);
}

void KorvaneGame::restoreBoard() {
    for (int row = 0; row < m_nRowNum; ++row) {
        for (int column = 0; column < m_nColumnNum; ++column) {
            discardBlock(column, row);
            if (const auto& cell = m_pUndoInfo->m_BlockInfo[row][column]; cell.kind != eBlock_Empty)
                placeBlock(remake(cell), column, row);
        }
    }
    // Colours come before the pieces below, which take their texture from the block's sprite.
    recolourBlocks();
    for (Block* block : breakableBlocks()) {
        // Reading the flag also clears it, so a second undo cannot lower the broken count for the
        // same block again.
        if (!std::exchange(m_pUndoInfo->m_BlockInfo[block->m_nRow][block->m_nCol].broken, false))
            continue;
        reversiBlockPiece(block);
        block->m_pSprite->stopAllActions();
        block->m_pSprite->setOpacity(0);
        block->m_pSprite->runAction(act::eased(ease::circleIn(), act::fadeIn(0.6f)));
    }
}

void KorvaneGame::undoNextEvent() {
    becomeReadySoon();
    checkDangerRow();
    // All balls go before the saved number is dealt, so the two do not add up.
    removeAllBalls();
    addWaitingBalls(m_pUndoInfo->m_nBallNum);
}

void KorvaneGame::setContinueGame() {
    sound().Sound_Effect(sfx::kBomb);
    for (int row = 0; row < kRowsBlastedByContinue; ++row)
        boomBlock_LineAll(nullptr, 0, row, eBlock_RowBlast);

    // Asked after the blast, so that ball items set loose by it count too. While any are under
    // way, bottomInput_checkBallAllArrive makes the turn ready later.
    const bool waitForBalls = areWonBallsUnderWay();
    advanceTurn(waitForBalls ? eGameOrder_BottomBall : eGameOrder_Ready);
    if (!isEndingCheck()) {
        m_pUndoInfo->m_bBallSaved = false;
        setBallCount(ballCount());
        if (!waitForBalls)
            setItemUse(true, false, true);
    }
    m_pUndoInfo->resetUndoInfo_Block();
}
