#pragma once

#include "game/BlockKind.h"
#include "game/GameUI.h"

// The game as it stood when the running volley was fired.
class undoSaveGameInfo : public engine::Ref {
public:
    struct Cell {
        _blockKind kind = eBlock_Empty;
        int durability = -1;
        // Since the last full snapshot.
        bool broken = false;
    };

    // The game owns the snapshot.
    static undoSaveGameInfo* createwithUndoSaveInfo(const KorvaneGame& game);

    void resetUndoInfo();
    void resetUndoInfo_Block();
    void resetUndoInfo_Ball();
    // Ignored while a turn is being played, when the count would include what an undo must take back.
    void resetUndoInfo_RewardBall();

    Cell m_BlockInfo[GameUI::m_nRowNum][GameUI::m_nColumnNum];
    int m_nBallNum = 0;
    int m_nScore = 0;
    engine::Vec2 m_vLaunchPos;
    // The extra-balls item has been used in this turn.
    bool m_bBallSaved = false;

private:
    explicit undoSaveGameInfo(const KorvaneGame& game) : m_game(game) {}

    const KorvaneGame& m_game;
};
