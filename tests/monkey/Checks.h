#pragma once

// Each check throws std::runtime_error. Those that play use only taps and the back key.
namespace monkey {

class Phone;

// Only looks: no popup is up twice, a game is held exactly while a popup covers it, and none outlives its screen.
void checkScreen(Phone& phone);
// In a turn-based game: with the popups closed, the turn under way comes to its end and the next shot leaves.
void checkTurnEnds(Phone& phone);
// Goes to the main menu, which must then answer a tap.
void checkWayToMenu(Phone& phone);

} // namespace monkey
