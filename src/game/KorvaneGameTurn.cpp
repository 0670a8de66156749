/*
 * Runs the step between two volleys: rows come down, the bottom row is judged, and the game gets
 * ready for the next shot or ends. startNextTurn picks between nextBlock1, which moves one row,
 * and setDescendBlock, which repeats itself on a timer for several; both go on to nextBlock2
 * unless the game has ended. The phase set through advanceTurn ties the delayed callbacks
 * together: eGameOrder_BlockDown keeps nextBlock1 from starting twice, and eGameOrder_End makes
 * later steps stop early.
 */
#include "game/KorvaneGame.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/undoSaveGameInfo.h"
#include "popups/ResultLayer.h"
#include "ui/Ui.h"

#include <algorithm>

using namespace engine;
using namespace board;

namespace {

constexpr int kTopRow = GameUI::m_nRowNum - 1;
constexpr int kDangerRow = 1;

// When a stage's lowest brick is this high, the board comes down until it stands on the other row.
constexpr int kFirstBonusRow = 8;
constexpr int kRowAfterBonus = 6;
constexpr int kEmptyBoardBonusRows = 4;
// Percent. The rate comes from a save file, and every ball that it grants is a sprite and a body.
constexpr int kHighestBonusRate = 1000;

void blink(Node* node) {
    node->runAction(act::forever(act::sequence(act::fadeTo(1, 0), act::fadeTo(1, 150))));
}

} // namespace

void KorvaneGame::startNextTurn() {
    const std::vector<Block*> bricks = breakableBlocks();
    // front() is the lowest brick, because breakableBlocks lists the rows from the bottom up.
    if (!isStageLike() || (!bricks.empty() && bricks.front()->m_nRow < kFirstBonusRow)) {
        nextBlock1();
    } else if (!isEndingCheck()) {
        // A lowest brick in row 8 gives 2 steps and one in row 10 gives 4, so both end in row 6.
        setDescendBlock(this, bricks.empty() ? kEmptyBoardBonusRows : bricks.front()->m_nRow - kRowAfterBonus);
        if (!getChildByTag(kTagBonusAnimation))
            ui::playOnce(this, "spine/ball_bonus2", "animation",
                         {m_vLaunchPos + Vec2(0, 450), kZWonBalls, kTagBonusAnimation});
    }
}

void KorvaneGame::nextBlock1() {
    if (turnState() == eGameOrder_Ready || turnState() == eGameOrder_BlockDown)
        return;
    shiftRows(false);
    if (isClassic())
        getClassicInfo();
    // The broken count is brought up to date only once the stock is empty. Before that, the bricks
    // still waiting would be counted as broken.
    if (hasStock())
        feedRow(kTopRow);
    else
        m_nBreakBlockCount = m_nStageBlockTotal - static_cast<int>(breakableBlocks().size());
    if (!isEndingCheck())
        scheduleOnce(&KorvaneGame::nextBlock2, 0.3f);
}

void KorvaneGame::setDescendBlock(Ref* /*sender*/, int rows) {
    if (turnState() == eGameOrder_End)
        return;
    // The last step has been made. nextBlock2 runs once for the whole descent, not once for each
    // row.
    if (rows < 1) {
        scheduleOnce(&KorvaneGame::nextBlock2, 0.1f);
        return;
    }
    shiftRows(true);
    feedRow(kTopRow);
    runAfter(0.13f, [this, rows] { setDescendBlock(this, rows - 1); });

    const float rate = std::clamp(control().m_nTempBonusBallRate, 0, kHighestBonusRate) / 100.0f;
    // Bonus balls already granted are left out of the base, so the steps don't compound. At 10
    // percent, 50 balls gain 5 on the first row, and the second row again counts 55 - 5 = 50 and
    // adds 5.
    const int bonus = static_cast<int>(rate * (ballCount() - m_nBonusBallNum));
    m_nBonusBallNum += bonus;
    addWaitingBalls(bonus);
}

void KorvaneGame::shiftRows(bool bonus) {
    advanceTurn(eGameOrder_BlockDown);
    ++m_nTurnCount;
    removeChildrenByTag(kTagSpeedBadge);
    // Going from the bottom up lets each row move into the cells just freed below it, and no block
    // drops more than one row per pass. A fixed block holds back those above it. Row 0 is not
    // visited; judgeBottomRow deals with it.
    for (int row = 1; row < m_nRowNum; ++row) {
        for (int column = 0; column < m_nColumnNum; ++column) {
            Block* block = m_pBlock[row][column];
            if (block && block->m_bUsed)
                removeBlock(column, row);
            else if (block && !block->m_bFixed && !m_pBlock[row - 1][column])
                slideDown(block, bonus);
        }
    }
}

void KorvaneGame::slideDown(Block* block, bool bonus) {
    const int column = block->m_nCol;
    const int row = --block->m_nRow;
    // The grid changes at once and the sprite follows, so code that runs during the slide already
    // sees the new cell.
    m_pBlock[row][column] = std::exchange(m_pBlock[row + 1][column], nullptr);

    Action slide = act::eased(ease::exponentialIn(), act::moveTo(bonus ? 0.1f : 0.2f, m_vCellPos[row][column]));
    // In a descent of several rows judgeBottomRow runs only at the end, so balls to win are paid
    // out as their block reaches the floor.
    if (bonus && row == 0)
        slide = act::sequence(std::move(slide), act::call([this, block] { nextDownCheck(block); }));
    block->m_pSprite->runAction(std::move(slide));
}

void KorvaneGame::nextDownCheck(Block* block) {
    if (block->ballsToWin() == 0)
        return;
    sound().Sound_Effect(sfx::kBallWon);
    addBall_BottomInput(block->m_nCol, block->m_nRow, block->ballsToWin());
}

void KorvaneGame::nextBlock2() {
    m_bAdItemUsed = false;
    ++m_nAdItemTurn;
    if (turnState() == eGameOrder_End)
        return;
    resetClassicScore();
    judgeBottomRow();
    checkDangerRow();
    recolourBlocks();
    resetClearScore();
    // Judging the bottom row may just have ended the game, in which case no new turn is prepared.
    if (turnState() == eGameOrder_End)
        return;

    m_pUndoInfo->resetUndoInfo();
    if (areWonBallsUnderWay())
        advanceTurn(eGameOrder_BottomBall);
    else
        becomeReadySoon();
}

void KorvaneGame::judgeBottomRow() {
    bool lost = false;
    for (int column = 0; column < m_nColumnNum; ++column) {
        const Block* block = m_pBlock[0][column];
        if (!block)
            continue;
        if (block->isLaser() || block->m_nBlockKind == eBlock_Random)
            discardBlock(column, 0);
        else if (block->ballsToWin() > 0)
            addBall_BottomInput(column, 0, block->ballsToWin());
        else
            lost = true;
    }
    // Losing waits until the loop is over, so the remaining columns are still handled and the
    // result is shown once.
    if (lost)
        loseGame();
}

void KorvaneGame::loseGame() {
    m_pUndoInfo->resetUndoInfo();
    // shiftRows has already counted the row that ended the game, so a loss at turn count 31
    // reports 30 turns.
    if (isClassic())
        showResult(ResultLayer::createWithClassic_continue(m_nTurnCount - 1));
    else if (isStageLike())
        showResult(ResultLayer::createWithStage_continue(0, eGameResult_Fail));
    advanceTurn(eGameOrder_End);
}

void KorvaneGame::checkDangerRow() {
    for (Block* block : m_pBlock[kDangerRow]) {
        if (!block || !block->isCollisionBlock())
            continue;
        // Only the clock ends a match, so there the bricks stop short of the floor.
        if (isMatch())
            block->setNonMoveBlock();
        else if (turnState() != eGameOrder_End && !getChildByTag(kTagWarning))
            viewWarningScreen();
    }
}

void KorvaneGame::viewWarningScreen() {
    sound().Sound_Effect(sfx::kWarning);
    for (const Vec2 cell : m_vCellPos[0])
        blink(ui::addSprite(this, "game/game_img_warning_1.webp", {cell, kZPieces, kTagWarning}));

    Sprite* glow = addChild(Sprite::create("game/game_img_waringbg.webp"), kZPieces, kTagWarning);
    glow->setScale(0.95f);
    glow->setPosition({kCentreX, glow->getContentSize().height / 2 + kFloorY - 27});
    blink(glow);
}

// More than a question: when neither stock nor breakable bricks are left, it schedules the result
// and sets eGameOrder_End. Later calls then return true at the phase test, so the result is
// scheduled once. Classic and 100-ball games don't end this way.
bool KorvaneGame::isEndingCheck() {
    if (!isStageLike() && !isMatch())
        return false;
    if (turnState() == eGameOrder_End)
        return true;
    if (hasStock() || !breakableBlocks().empty())
        return false;
    scheduleOnce(&KorvaneGame::resultCallback, 0.3f);
    advanceTurn(eGameOrder_End);
    return true;
}

void KorvaneGame::resultCallback(float /*seconds*/) {
    setGameEndBallCollect();
    if (gameKind() == eGameKind_Today) {
        showResult(ResultLayer::createWithtTodayMission(eGameResult_Clear));
    } else if (gameKind() == eGameKind_Stage) {
        showResult(ResultLayer::createWithStageMode(getNowStarNum(), eGameResult_Clear, false));
    } else if (isMatch()) {
        stopMulti_Timer();
        finishMatch(eJni_PeerEnd);
    }
}
