#pragma once

// The match client's thread sleeps between its ticks by the wall clock, which would make no two runs alike. This
// program is linked so that the thread's sleep ends only when it is given a turn.
namespace monkey::lockstep {

// Waits until the thread, if there is one, is asleep or has ended.
void settle();
// Lets it run one tick.
void giveTurn();

// While one exists the thread does not wait for its turns, so that the game can stop it.
class Released {
public:
    Released();
    ~Released();
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
};

} // namespace monkey::lockstep
