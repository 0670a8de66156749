#include "Extras.h"

#include <algorithm>

namespace levels {
namespace {

struct BigBrick {
    int kind;
    int mirrorKind;
    int multiplier; // the game's own, which it applies to the durability in the map
    std::string_view art;
};

constexpr int kFirstKind = 100;
constexpr BigBrick kBigBricks[] = {
    {100, 100, 7, "##/##"},       {101, 101, 12, "###/###/###"}, {102, 102, 3, "##"},
    {103, 103, 5, "###"},         {104, 104, 9, "####"},         {105, 105, 8, "#####"},
    {106, 106, 9, "######"},      {107, 107, 11, "#######"},     {108, 108, 3, "#/#"},
    {109, 109, 5, "#/#/#"},       {110, 111, 8, "#../#../###"},  {111, 110, 8, "..#/..#/###"},
    {112, 113, 8, "###/..#/..#"}, {113, 112, 8, "###/#../#.."},  {114, 116, 7, ".#/##/#."},
    {115, 117, 7, "##./.##"},     {116, 114, 7, "#./##/.#"},     {117, 115, 7, ".##/##."},
    {118, 118, 8, "###/.#."},     {119, 121, 8, "#./##/#."},     {120, 120, 8, ".#./###"},
    {121, 119, 8, ".#/##/.#"},    {122, 122, 9, ".#./###/.#."},
};

// The cells under a shape whose top left is at `corner`; none unless all of them are plain squares.
std::vector<Spot> squaresUnder(const Board& figure, const Board& shape, Spot corner) {
    std::vector<Spot> covered;
    for (Spot offset : shape.spots()) {
        const Spot spot{corner.x + offset.x, corner.y + offset.y};
        if (shape[offset].isEmpty())
            continue;
        if (figure.peek(spot).piece != Piece::Square)
            return {};
        covered.push_back(spot);
    }
    return covered;
}

void join(Board& figure, const BigBrick& brick, Spot corner) {
    const std::vector<Spot> covered = squaresUnder(figure, Board::fromArt(brick.art), corner);
    if (covered.empty())
        return;
    // The game anchors a brick at the leftmost cell of its lowest row.
    const Spot anchor = *std::ranges::find(covered, covered.back().y, &Spot::y);
    const int strength = figure[anchor].strength;
    for (Spot spot : covered)
        figure[spot] = {Piece::Covered};
    figure[anchor] = {Piece::BigBrick, strength, brick.multiplier, brick.kind};
}

// Joins the shape either across the middle column or once on each side of it. False if it fits nowhere.
bool joinSymmetrically(Board& figure, const BigBrick& brick, Random& random) {
    const Board shape = Board::fromArt(brick.art);
    const auto opposite = [&](Spot corner) { return Spot{figure.width() - shape.width() - corner.x, corner.y}; };
    std::vector<Spot> corners = figure.spots();
    std::erase_if(corners, [&](Spot corner) {
        const bool centred = opposite(corner).x == corner.x && brick.kind == brick.mirrorKind;
        const bool apart = opposite(corner).x >= corner.x + shape.width();
        const bool tooWideToPair = shape.width() == 6;
        return !(centred || apart || tooWideToPair) || squaresUnder(figure, shape, corner).empty();
    });
    if (corners.empty())
        return false;
    const Spot corner = random.pick(corners);
    join(figure, brick, corner);
    join(figure, kBigBricks[brick.mirrorKind - kFirstKind], opposite(corner));
    return true;
}

} // namespace

void joinBigBricks(Board& figure, Random& random) {
    constexpr int kMostTries = 30;
    int wanted = random.between(1, 3);
    for (int tries = 0; tries < kMostTries && wanted > 0; ++tries)
        wanted -= joinSymmetrically(figure, random.pick(kBigBricks), random);
}

} // namespace levels
