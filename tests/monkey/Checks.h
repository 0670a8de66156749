#pragma once

// The two ways of being stuck. Each check uses only taps and the back key, and throws std::runtime_error.
namespace monkey {

class Session;

// In a turn-based game: with the popups closed, the turn under way comes to its end and the next shot leaves.
void checkTurnEnds(Session& session);
// Goes to the main menu, which must then answer a tap.
void checkWayToMenu(Session& session);

} // namespace monkey
