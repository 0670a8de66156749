#pragma once

#include <iterator>

namespace board {

// A step of the daily classic game, paid on the first run of the day that lasts so many turns.
struct Medal {
    int turns;
    int rubies;
};

constexpr Medal kMedals[] = {{50, 25},   {100, 50},  {150, 75},  {200, 85},  {300, 100}, {400, 110},
                             {500, 125}, {600, 150}, {700, 175}, {800, 200}, {900, 225}, {1000, 500}};

// The first that is still ahead, or the last of all.
constexpr const Medal& nextMedal(int turns) {
    const Medal* medal = kMedals;
    while (medal->turns <= turns && medal + 1 != std::end(kMedals))
        ++medal;
    return *medal;
}

} // namespace board
