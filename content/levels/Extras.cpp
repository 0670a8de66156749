/*
 * Places special pieces in a figure that is already drawn. Furnish settles which pieces a stage
 * gets and addExtra how each goes in: glass and double bricks take over a row of squares, while
 * the rest go in as a mirrored pair where they reach many bricks. A figure that offers no place is
 * left as it is.
 */
#include "Extras.h"

#include <algorithm>
#include <cstdlib>

namespace levels {
namespace {

bool isBomb(Piece piece) {
    return piece >= Piece::BombRow && piece <= Piece::BombArea;
}

// Pieces that strike nothing count their surroundings, which draws them into the figure's nooks.
bool reaches(Piece piece, Spot from, Spot to) {
    switch (piece) {
    case Piece::LaserRow:
    case Piece::BombRow:
        return from.y == to.y;
    case Piece::LaserColumn:
    case Piece::BombColumn:
        return from.x == to.x;
    case Piece::LaserCross:
    case Piece::BombCross:
        return from.x == to.x || from.y == to.y;
    default:
        return std::abs(from.x - to.x) <= 1 && std::abs(from.y - to.y) <= 1;
    }
}

// The spots holding `host` from which the piece reaches the most bricks, or nearly so.
std::vector<Spot> bestSpots(const Board& figure, Piece piece, Piece host) {
    const std::vector<Spot> all = figure.spots();
    const auto worth = [&](Spot from) {
        return std::ranges::count_if(all, [&](Spot to) { return reaches(piece, from, to) && figure[to].isBrick(); });
    };
    std::vector<Spot> spots = all;
    std::erase_if(spots, [&](Spot spot) { return figure[spot].piece != host; });
    std::ptrdiff_t best = 0;
    for (Spot spot : spots)
        best = std::max(best, worth(spot));
    // With a best of 9, spots that reach 6 or more stay in the draw. When nothing reaches a brick,
    // the list comes back empty.
    std::erase_if(spots, [&](Spot spot) { return 3 * worth(spot) < 2 * best || best == 0; });
    return spots;
}

void placePair(Board& figure, Piece piece, Random& random) {
    // Bombs replace squares; other pieces look for gaps first and take squares only when no gap
    // reaches a brick.
    Piece host = isBomb(piece) ? Piece::Square : Piece::Empty;
    std::vector<Spot> spots = bestSpots(figure, piece, host);
    if (spots.empty()) {
        host = Piece::Square;
        spots = bestSpots(figure, piece, host);
    }
    if (spots.empty())
        return;
    const Spot chosen = random.pick(spots);
    // A spot in the middle column is its own mirror, and the check of the host then skips the
    // second turn. Only the piece changes, so a bomb inherits the square's strength.
    for (Spot spot : {chosen, figure.mirrorOf(chosen)})
        if (figure[spot].piece == host)
            figure[spot].piece = piece;
}

// Glass is a brittle skin on the lowest squares; double bricks are the roof.
void convertRow(Board& figure, Piece piece) {
    constexpr int kGlassStrength = 10;
    std::vector<Spot> squares = figure.spots();
    std::erase_if(squares, [&](Spot spot) { return figure[spot].piece != Piece::Square; });
    for (Spot spot : squares) {
        Cell& cell = figure[spot];
        // Spots run from the top row down, so back() lies in the lowest row with squares and
        // front() in the highest. A double brick of strength 65 is cut to 60 but counts twice.
        if (piece == Piece::Glass && spot.y == squares.back().y)
            cell = {piece, kGlassStrength};
        else if (piece == Piece::Double && spot.y == squares.front().y)
            cell = {piece, std::min(cell.strength, 60), 2};
    }
}

} // namespace

void addExtra(Board& figure, Piece piece, Random& random) {
    if (piece == Piece::Glass || piece == Piece::Double)
        convertRow(figure, piece);
    else
        placePair(figure, piece, random);
}

void furnish(Board& figure, std::span<const Debut> debuts, int stage, Random& random) {
    std::vector<Piece> known;
    for (const Debut& debut : debuts) {
        // A debut takes the whole turn: the first entry whose range holds the stage is the only
        // extra.
        if (stage >= debut.first && stage <= debut.last)
            return addExtra(figure, debut.piece, random);
        if (stage > debut.last)
            known.push_back(debut.piece);
    }
    // The chances are rolled separately, so a figure may get two extras, one or none.
    for (int chance : {85, 35})
        if (!known.empty() && random.chance(chance))
            addExtra(figure, random.pick(known), random);
}

} // namespace levels
