#pragma once

#include "core/hGameControl.h"
#include "drive/TurnGame.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

// Rows count from the bottom of the board. A map starts on row 1, and rows above 9 wait to enter.
struct Cell {
    int column;
    int row;
    _blockKind kind = eBlock_Normal;
    int durability = 0;
};

// Balls start under column 4.
constexpr int kMiddle = 4;
// Out of the way of an upright shot, it keeps a stage from being cleared and its board from rushing down.
constexpr Cell kBystander{0, 7, eBlock_Normal, 99999};

// The real game and art, with a map of the test's own as stage 1.
class BoardTest : public testing::Test {
protected:
    BoardTest();

    void startStage(const std::vector<Cell>& cells, int balls, int rows = 9);
    void start(_gameKind kind) { game = &drive::startGame(*driver, kind); }

    void shoot(float degrees = 0) { drive::shoot(*driver, degrees); }
    bool playTurn(float degrees = 0) { return drive::playTurn(*driver, degrees); }
    bool awaitTurn() { return drive::awaitTurn(*driver); }
    void awaitState(_gameOrder order);
    void retryFromPause();
    // The video covers the game, and is reported as watched when the game is back.
    void watchVideo();

    // 0 for an empty cell.
    int durabilityAt(int column, int row) const;
    _blockKind kindAt(int column, int row) const;
    // The balls of the next volley are at rest on the launch point, and no other shows.
    testing::AssertionResult allBallsAreHome() const;

    support::TempFolder assets;
    std::optional<drive::Driver> driver;
    KorvaneGame* game = nullptr;
};
