#pragma once

class KorvaneGame;
class MainMenuScene;

// Null unless the main menu is the running screen.
MainMenuScene* runningMainMenu();

// Null when there is no turn-based game; never creates one.
KorvaneGame* existingGame();

// Also drops the turn-based game, if there is one.
void leaveForMainMenu();
