#pragma once

#include <string>

// What the Java side, or a program in its place, tells the game. Each call only posts a copy for the engine thread, so
// it is safe on any thread and before launch. Texts are UTF-8.
namespace natives {

// A letter and an optional data byte. An empty message is dropped.
void doneGooPlayMessage(std::string bytes);
// The letter is the low byte of the first value.
void doneIntMessage(int letter, int value1, int value2, int value3);

void doneLangageCode(int language);
void doneVerCode(std::string version);
void donePlayId(std::string playerId);

void doneGooPlayNation(std::string country);
void doneGooPlayEnemyName(std::string name);
void doneGooPlayEnemyNation(std::string country);
// Numbers separated by commas.
void doneEnemyBlockPos(std::string list);

// Items separated by '|'.
void doneInappList(std::string priceLabels);
void doneAchievementList(std::string states);

} // namespace natives
