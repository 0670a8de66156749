/*
 * Composes a map again and again until its outline is new to the set, and supplies the parts that
 * a map is built from. The attempt counter that unique advances also steers leadFigure to other
 * families, so leadFigure belongs inside the callback. Strengths stay relative while figures are
 * stacked, until setDurabilities overwrites them.
 */
#include "Composer.h"

#include "Families.h"

#include <algorithm>
#include <stdexcept>

namespace levels {
namespace {

constexpr std::string_view kOpeners[] = {
    "..@@@../.#####./ooooooo",
    "@@@.@@@/###.###/###.###/ooo.ooo",
    "@@@@@@@/#.....#/#.ooo.#/#.....#/oo...oo",
};

// Maps that differ only in strengths, items or special bricks get the same outline, since bombs
// and the like count as squares and items as gaps. The map comes by value because trim alters it.
std::string outlineOf(Board map) {
    map.trim();
    std::string outline;
    for (const Cell& cell : map.cells()) {
        const bool plain = cell.piece <= Piece::TriangleTL;
        const bool solid = cell.piece <= Piece::Covered;
        outline += static_cast<char>(plain ? cell.piece : solid ? Piece::Square : Piece::Empty);
    }
    return outline;
}

// Larger numbers read better in fives.
int rounded(int durability) {
    // From 30 up, 47 becomes 45 and 48 becomes 50. The result is at least 1.
    return durability < 30 ? std::max(1, durability) : (durability + 2) / 5 * 5;
}

} // namespace

Board Composer::unique(int number, const std::function<Board(Random&)>& compose) {
    constexpr int kMostAttempts = 2000;
    Random random(static_cast<std::uint64_t>(m_set) << 32 | static_cast<unsigned>(number));
    for (m_attempt = 0; m_attempt < kMostAttempts; ++m_attempt) {
        Board map = compose(random);
        if (m_outlines.insert(outlineOf(map)).second)
            return map;
    }
    throw std::runtime_error("no new outline is left for map " + std::to_string(number));
}

Board Composer::leadFigure(int number, int height, Random& random) const {
    // A family that keeps repeating itself gives way to one further round the table.
    constexpr int kAttemptsPerFamily = 12, kStride = 37;
    constexpr int kOffsetPerSet = 44;
    // Attempts 0 to 11 keep the number, 12 to 23 add 37, and so on; the second set starts 44
    // further on.
    const int offset = (static_cast<int>(m_set) - 1) * kOffsetPerSet + m_attempt / kAttemptsPerFamily * kStride;
    return drawFigure(number + offset, {m_width, height}, random);
}

Board Composer::opener(int number) const {
    return number <= std::ssize(kOpeners) ? Board::fromArt(kOpeners[number - 1]).centredIn(m_width) : Board(m_width, 0);
}

void Composer::stackFigures(Board& map, int rows, Random& random, const Decorator& decorate) const {
    constexpr int kLeastRoom = 3;
    // The gain compounds: 25 gives 125, 156 and then 195 percent.
    for (int percent = 100 + m_gainPercent; rows - map.height() >= kLeastRoom;
         percent += percent * m_gainPercent / 100) {
        // One row is kept for the gap. With 3 rows left the height still becomes 4, so the map may
        // end up taller than asked.
        const int height = std::clamp(rows - map.height() - 1, 4, random.between(5, 7));
        Board figure = drawFigure(random.between(0, 9999), {m_width, height}, random);
        decorate(figure);
        for (Spot spot : figure.spots())
            figure[spot].strength = figure[spot].strength * percent / 100;
        map.addEmptyRowsAbove(1);
        map.addAbove(figure);
    }
}

void setDurabilities(Board& map, int full) {
    for (Spot spot : map.spots()) {
        Cell& cell = map[spot];
        cell.strength = cell.isBrick() ? rounded((cell.strength * full + 50) / 100) : 0;
    }
}

} // namespace levels
