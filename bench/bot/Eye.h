#pragma once

#include "engine/Geometry.h"

#include <random>
#include <vector>

// How the bot picks an aim. Like a player, it follows a line off the walls as far as the first brick, and only guesses
// at what the balls will do from there.
namespace bot {

struct Tile {
    enum Kind { Empty, Brick, Bomb, Item, Obstacle };

    Kind kind = Empty;
    int durability = 0;

    bool isTarget() const { return kind == Brick || kind == Bomb; }
};

// What is on the screen, in design pixels.
struct View {
    // Between the walls, from the bottom of row 0 to the ceiling.
    engine::Rect field;
    engine::Vec2 firstCellCorner;
    float cellSize = 0;
    engine::Vec2 launch;
    int balls = 0;
    // By row from the bottom, then by column.
    std::vector<std::vector<Tile>> tiles;
};

struct Habits {
    // From this row down, a brick is a threat that comes before all else.
    int alarmRow = 0;
    // What it is worth to get the balls in behind the bricks.
    float loveOfPockets = 0;
    // Degrees from straight up.
    float widestAim = 0;
};

// Degrees to the right of straight up. Neither judgement nor hand is exact, so two tries differ.
float chooseAim(const View& view, const Habits& habits, std::mt19937& random);

} // namespace bot
