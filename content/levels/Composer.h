#pragma once

#include "Board.h"
#include "Random.h"

#include <functional>
#include <string>
#include <unordered_set>

namespace levels {

// Each set draws from its own seeds.
enum class MapSet { Stages = 1, Missions, HundredBalls, Live };

// Composes the maps of one set and sees to it that no two have the same outline.
class Composer {
public:
    using Decorator = std::function<void(Board& figure)>;

    // Each stacked figure is so many percent stronger than the one before.
    Composer(MapSet set, int width, int gainPercent = 0) : m_set(set), m_width(width), m_gainPercent(gainPercent) {}

    // Calls `compose` until it gives a map with a new outline. The random sequence depends only on set and number.
    Board unique(int number, const std::function<Board(Random&)>& compose);

    // The figure that a map opens with. Neighbouring numbers give different families.
    Board leadFigure(int number, int height, Random& random) const;

    // One of the few hand-drawn first stages, of plain squares; a board without rows for any later number.
    Board opener(int number) const;

    // Stacks decorated figures on the map until it has about `rows` rows.
    void stackFigures(Board& map, int rows, Random& random, const Decorator& decorate) const;

private:
    MapSet m_set;
    int m_width;
    int m_gainPercent;
    int m_attempt = 0;
    std::unordered_set<std::string> m_outlines;
};

// Turns relative strengths into durabilities: a strength of 100 becomes `full`.
void setDurabilities(Board& map, int full);

} // namespace levels
