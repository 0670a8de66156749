/*
 * Holds the blocks, score, ball count and launch point to which an undo can return. The full reset
 * takes them all and clears the marks, while the partial resets renew only the blocks with the
 * score, or only the ball count.
 */
#include "game/undoSaveGameInfo.h"

#include "game/Block.h"
#include "game/KorvaneGame.h"

undoSaveGameInfo* undoSaveGameInfo::createwithUndoSaveInfo(const KorvaneGame& game) {
    return engine::autoreleased(new undoSaveGameInfo(game));
}

void undoSaveGameInfo::resetUndoInfo() {
    for (auto& row : m_BlockInfo)
        for (Cell& cell : row)
            cell.broken = false;
    resetUndoInfo_Block();
    m_nBallNum = m_game.ballCount();
    m_vLaunchPos = m_game.m_vLaunchPos;
    m_bBallSaved = false;
}

// Leaves the broken marks alone, so they keep counting from the last full snapshot. A cell without
// a block is stored as empty with durability -1.
void undoSaveGameInfo::resetUndoInfo_Block() {
    for (int row = 0; row < GameUI::m_nRowNum; ++row) {
        for (int column = 0; column < GameUI::m_nColumnNum; ++column) {
            const Block* block = m_game.m_pBlock[row][column];
            Cell& cell = m_BlockInfo[row][column];
            cell.kind = block ? block->m_nBlockKind : eBlock_Empty;
            cell.durability = block ? block->m_nDurability : -1;
        }
    }
    m_nScore = m_game.m_nScore;
}

void undoSaveGameInfo::resetUndoInfo_Ball() {
    m_nBallNum = m_game.ballCount();
    m_bBallSaved = true;
}

void undoSaveGameInfo::resetUndoInfo_RewardBall() {
    if (m_game.turnState() == eGameOrder_Ready)
        m_nBallNum = m_game.ballCount();
}
