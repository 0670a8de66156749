#pragma once

namespace monkey {

class Phone;

// How a stretch of play goes. Only a calm player lasts to the end of a game; only a wild one finds the races.
enum class Mood { Calm, Restless, Wild };

// Does one thing that a player, the device or the Java side might do, and lets a little time pass.
void act(Phone& phone, Mood mood);
// From the main menu, heads for one of the modes. It may be locked, so this does not always arrive.
void enterSomeMode(Phone& phone);

} // namespace monkey
