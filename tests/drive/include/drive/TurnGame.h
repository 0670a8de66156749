#pragma once

#include "core/GameTypes.h"
#include "drive/Driver.h"

class KorvaneGame;

// Plays the turn-based game by touches. What cannot be done throws, as in the driver.
namespace drive {

// Opens a game as a menu's button does, and waits until the player may aim.
KorvaneGame& startGame(Driver& driver, _gameKind kind, int stage = 1);
// Runs until the player may aim, with the buttons in place (true), or the game is over and its result is up (false).
bool awaitTurn(Driver& driver);

// A point of the board that aims so many degrees to the right of straight up.
engine::Vec2 aimPoint(float degrees);
void shoot(Driver& driver, float degrees);
// Shoots and waits for the next turn; false when the game is over.
bool playTurn(Driver& driver, float degrees);
// Shoots at varying angles. False when the game still runs after so many turns.
bool playToTheEnd(Driver& driver, int mostTurns = 200);

} // namespace drive
