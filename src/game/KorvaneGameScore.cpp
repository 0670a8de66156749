/*
 * Scores broken bricks and derives the values that depend on the bricks still to be broken, such
 * as the target score and the colour rank. removeBlock is the scoring way off the board: it passes
 * a breakable brick to scoreBlock and then hands the cell to discardBlock, which scores nothing.
 */
#include "game/KorvaneGame.h"

#include "core/hNetworkMessage.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/undoSaveGameInfo.h"
#include "ui/Ui.h"

#include <algorithm>

using namespace engine;
using namespace board;

namespace {

// Each brick of a volley scores this much more than the one before.
constexpr int kComboStep = 10;
constexpr int kWeakestColourBelow = 6;

// Three bricks score 10 + 20 + 30 = 60, the same sum that scoreBlock builds up through m_nCombo.
constexpr int volleyScore(int bricks) {
    return kComboStep * bricks * (bricks + 1) / 2;
}

} // namespace

void KorvaneGame::removeBlock(int column, int row) {
    if (column < 0 || row < 0 || !m_pBlock[row][column])
        return;
    // Scoring has to come before discardBlock, as it reads the brick's cell, position and size.
    if (m_pBlock[row][column]->isBreakBlock())
        scoreBlock(m_pBlock[row][column]);
    discardBlock(column, row);
}

void KorvaneGame::scoreBlock(Block* block) {
    m_pUndoInfo->m_BlockInfo[block->m_nRow][block->m_nCol].broken = true;
    if (isMatch()) {
        setMultipannelInfo(eWhoIs_Me, ++bridge().m_pMyInfo->m_nScore);
    } else if (gameKind() == eGameKind_Stage || gameKind() == eGameKind_Ball100) {
        m_nCombo += kComboStep;
        m_nScore += m_nCombo;
        setDamageNum(block->m_pSprite->getPosition(), 0, block->m_pSprite->getContentSize(), m_nCombo);
        resetStageScore();
        setBreakBlockScore(m_nScore);
    }
}

void KorvaneGame::setDamageNum(Vec2 position, int /*unused*/, Size blockSize, int value) {
    // The number is a child of the game and not of the brick, so it outlives the brick and removes
    // itself after 0.6 seconds.
    Node* number = ui::addDigits(this, kPointDigits, value, kAnchorCentre, {position, kZOverPieces});
    number->runAction(act::sequence(act::scaleTo(0.2f, 1.3f), act::scaleTo(0.2f, 1)));
    number->runAction(
        act::sequence(act::jumpBy(0.2f, {0, 20}, 20, 1), act::moveBy(0.4f, blockSize.at(0, 0.4f)), act::removeSelf()));
}

// As if three fifths of the board fell in one volley, and each row to come in one of its own.
int KorvaneGame::getTargetScore() const {
    int rowsToCome = 0;
    int bricksToCome = 0;
    for (std::size_t row = 0; row < m_pBlockStock[0]->m_pBlockArray.size(); ++row) {
        const int bricks = static_cast<int>(std::ranges::count_if(m_pBlockStock, [row](const BlockStock* stock) {
            return row < stock->m_pBlockArray.size() && stock->m_pBlockArray[row]->isBreakBlock();
        }));
        rowsToCome += bricks > 0;
        bricksToCome += bricks;
    }
    const int onBoard = static_cast<int>(breakableBlocks().size());
    // With 20 bricks on the board and 7 to come in 2 rows, this is volleyScore(12) + 2 *
    // volleyScore(3) = 780 + 120 = 900. The divisions round down, and the test keeps an empty
    // stock from dividing by zero.
    return volleyScore(onBoard * 3 / 5) + (rowsToCome > 0 ? rowsToCome * volleyScore(bricksToCome / rowsToCome) : 0);
}

int KorvaneGame::getBlockColorKind(int durability) const {
    if (durability < kWeakestColourBelow)
        return 0;
    int strongest = 0;
    for (const auto& row : m_pBlock)
        for (const Block* block : row)
            if (block)
                strongest = std::max(strongest, block->m_nDurability);
    if (durability >= strongest)
        return kStrongestColour;
    // The extra 1 keeps the ratio below 1 and makes the division a floating one. Durability 50
    // against a strongest of 99 gives half of kStrongestColour, rounded down.
    return static_cast<int>(durability / (strongest + 1.0f) * kStrongestColour);
}

int KorvaneGame::getBallSize() {
    // A negative kind means not chosen yet. These games settle on 1 at the first call and keep it.
    if (m_nBallSizeKind < 0 && (isClassic() || isStageLike() || isMatch() || gameKind() == eGameKind_Ball100))
        m_nBallSizeKind = 1;
    return m_nBallSizeKind;
}

void KorvaneGame::recolourBlocks() {
    for (Block* block : breakableBlocks())
        block->resetColor();
}
