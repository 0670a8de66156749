/*
 * Draws a figure from a number: every fourth one is a picture, and the others go round a table of
 * families. A family makes its random choices first and captures them in a rule that says for each
 * cell whether it holds a square; plot applies the rule, and slopes or rounded corners may follow.
 * What a family returns is then trimmed and shaded by drawFigure, while a picture is passed on
 * untouched.
 */
#include "Families.h"

#include <algorithm>
#include <cstdlib>

namespace levels {
namespace {

// Puts a square wherever holds(x, y).
template <class Rule>
Board plot(Frame frame, Rule holds) {
    Board board(frame.width, frame.height);
    for (Spot spot : board.spots())
        if (holds(spot.x, spot.y))
            board[spot].piece = Piece::Square;
    return board;
}

// The same for a symmetric figure: the rule is given the distance from the middle column in place of x.
template <class Rule>
Board plotSymmetric(Frame frame, Rule holds) {
    return plot(frame, [&](int x, int y) { return holds(std::abs(x - frame.half()), y); });
}

Board sloped(Board board) {
    board.fillSteps();
    return board;
}

Board perhapsRounded(Board board, Random& random) {
    if (random.chance(60))
        board.roundCorners();
    return board;
}

Board eitherWayRound(const Board& board, Random& random) {
    return random.chance(50) ? board.mirrored() : board;
}

Frame withOddHeight(Frame frame) {
    // Setting the lowest bit turns 6 into 7 and leaves 7 alone, which gives a true middle row at
    // the cost of perhaps one row more than asked.
    return {frame.width, frame.height | 1};
}

// Runs 0, 1, ... peak, ... 1, 0, 1, ...
int zigzag(int position, int peak) {
    // With a peak of 3, position 4 gives 3 - |4 - 3| = 2. The position must not be negative, nor
    // the peak 0.
    return peak - std::abs(position % (2 * peak) - peak);
}

Board pyramid(Frame frame, Random& random) {
    const bool hanging = random.chance(50);
    const int reach = frame.half() - random.between(0, 1);
    const int doorway = random.between(0, 2);
    return sloped(plotSymmetric(frame, [&](int dx, int y) {
        const int level = hanging ? frame.bottom() - y : y;
        // The second condition notches the base: a doorway of 2 leaves out distances 0 to 2 in the
        // base row, 0 to 1 in the next and 0 in the third, while a doorway of 0 cuts nothing.
        return dx <= std::min(level, reach) && frame.bottom() - level + dx >= 2 * doorway - 1;
    }));
}

Board diamond(Frame frame, Random& random) {
    frame = withOddHeight(frame);
    const int middle = frame.height / 2;
    const int radius = std::min(middle + random.between(0, 1), frame.half() - 1);
    const int hollow = random.between(0, radius - 1);
    const bool corners = random.chance(50);
    return sloped(plotSymmetric(frame, [&](int dx, int y) {
        const int distance = dx + std::abs(y - middle);
        // The corner pieces start after three empty steps beyond the radius, which keeps them
        // apart from the diamond. A hollow of 0 leaves it solid.
        return (distance <= radius && distance >= hollow) || (corners && distance > radius + 3);
    }));
}

// Shelves open at alternate ends: a flat shot rattles along each of them.
Board corridors(Frame frame, Random& random) {
    const int gap = random.between(1, 3);
    const bool linked = random.chance(50);
    const Board board = plot(withOddHeight(frame), [&](int x, int y) {
        // Rows 0 and 4 are open at the left, rows 2 and 6 at the right. When linked, row 1 has one
        // square at the right end and row 3 one at the left.
        const int along = y / 2 % 2 == 0 ? x : frame.width - 1 - x;
        return y % 2 == 0 ? along >= gap : linked && along == frame.width - 1;
    });
    return eitherWayRound(board, random);
}

Board pillars(Frame frame, Random& random) {
    const int period = random.between(2, 4);
    const int phase = random.between(0, 1);
    const int roof = random.between(1, 2);
    const int taper = random.between(-1, 1);
    return plotSymmetric(frame, [&](int dx, int y) {
        const int shortfall = taper == 0 ? 0 : (taper > 0 ? dx : frame.half() - dx) / 2;
        // With a phase of 0, a period of 2 puts gaps at distances 1, 3 and 5, and a period of 4 at
        // 2 and 6. With a phase of 1 the middle column is a gap whatever the period.
        const bool inPillar = period == 4 ? (dx + 2 * phase) % 4 != 2 : (dx + phase) % period != 1;
        return y < roof || (inPillar && y <= frame.bottom() - shortfall);
    });
}

// Slopes that lead the balls through a throat into a chamber under the lid.
Board funnel(Frame frame, Random& random) {
    const int throat = random.between(1, 2);
    const int thickness = random.between(2, 4);
    const int lid = frame.half() - random.between(0, 2);
    // Two rows are held back for the lid and the gap below it. A throat of 2 leaves distances 0
    // and 1 open in the first row, and each row further down opens one more.
    Board board = sloped(plotSymmetric({frame.width, frame.height - 2}, [&](int dx, int y) {
        return dx > throat + y - 1 && dx <= throat + y - 1 + thickness;
    }));
    board.addEmptyRowsAbove(1);
    board.addAbove(plotSymmetric({frame.width, 1}, [&](int dx, int) { return dx <= lid; }));
    return board;
}

// A box whose only door faces the wall: it takes a bank shot to get in.
Board pocket(Frame frame, Random& random) {
    const int lane = random.between(1, 2);
    const int far = frame.width - 1 - random.between(0, 1);
    const int door = random.between(1, frame.height - 3);
    const bool prize = random.chance(70);
    const Board board = plot(frame, [&](int x, int y) {
        if (x < lane || x > far)
            return y == 0 && x < lane;
        // Depth 0 is the wall of the box and 1 a ring left empty around the prize.
        const int depth = std::min({x - lane, far - x, y, frame.bottom() - y});
        const bool inDoor = x == lane && (y == door || y == door + 1);
        return (depth == 0 && !inDoor) || (prize && depth >= 2);
    });
    return eitherWayRound(board, random);
}

// A cup with lanes along both walls, to be filled from above.
Board cup(Frame frame, Random& random) {
    const int reach = frame.half() - 1;
    const int floor = random.between(1, 2);
    const int stem = random.between(-1, reach - 3);
    const int rim = random.between(0, 1);
    Board board = plotSymmetric(frame, [&](int dx, int y) {
        return dx <= reach && ((dx == reach && y >= rim) || y > frame.bottom() - floor || dx <= stem);
    });
    return perhapsRounded(board, random);
}

Board fortress(Frame frame, Random& random) {
    const int reach = frame.half() - random.between(0, 1);
    const int gate = random.between(0, reach - 2);
    const bool twoGates = gate > 0 && random.chance(60);
    Board board = plotSymmetric(frame, [&](int dx, int y) {
        // Depth is negative beyond the walls, so a narrower fortress leaves its outer lanes empty.
        // Depth 1 is the empty ring around the core.
        const int depth = std::min({reach - dx, y, frame.bottom() - y});
        const bool inGate = y == frame.bottom() && (twoGates ? dx == gate : dx <= gate);
        return (depth == 0 && !inGate) || depth >= 2;
    });
    return perhapsRounded(board, random);
}

Board chevrons(Frame frame, Random& random) {
    const bool pointingUp = random.chance(50);
    const int period = random.between(4, 5);
    const int phase = random.between(0, period - 1);
    return sloped(plotSymmetric(frame, [&](int dx, int y) {
        // Periods of 4 and 5 give bands one and two rows thick, with three empty rows between them
        // either way, before the slopes are added.
        return (y + phase + (pointingUp ? frame.half() - dx : dx)) % period < period - 3;
    }));
}

Board chequers(Frame frame, Random& random) {
    const int across = random.chance(50) ? 3 : 1;
    const int down = random.between(1, 2);
    const int parity = random.between(0, 1);
    frame.height -= frame.height % down;
    // Adding across / 2 centres a block on the middle column: with 3 across, distances 0 and 1
    // belong to one block and 2 to 4 to the next.
    return plotSymmetric(frame, [&](int dx, int y) { return ((dx + across / 2) / across + y / down) % 2 == parity; });
}

Board waves(Frame frame, Random& random) {
    const int peak = random.between(2, 3);
    const int phase = random.chance(50) ? 0 : peak;
    const int reach = frame.half() - random.between(0, 1);
    // The crest dips by up to `peak` rows, so the thickness gives them up to keep the lower edge
    // inside the frame; a very low frame still gets 1.
    const int thickness = std::max(1, frame.height - peak - random.between(0, 1));
    return sloped(plotSymmetric(frame, [&](int dx, int y) {
        const int crest = zigzag(dx + phase, peak);
        return dx <= reach && y >= crest && y < crest + thickness;
    }));
}

// An outline as if turned on a lathe: vases, bells and spinning tops.
Board vase(Frame frame, Random& random) {
    const int peak = random.between(2, 3);
    const int phase = random.between(0, 2 * peak - 1);
    const int neck = random.between(0, frame.half() - peak);
    return sloped(plotSymmetric(frame, [&](int dx, int y) { return dx <= neck + zigzag(y + phase, peak); }));
}

Board ramps(Frame frame, Random& random) {
    const int period = random.between(4, 6);
    const int phase = random.between(0, period - 1);
    const Board board = sloped(plot(frame, [&](int x, int y) { return (x + y + phase) % period < period - 3; }));
    return eitherWayRound(board, random);
}

// Four panes around a cross of open lanes.
Board windows(Frame frame, Random& random) {
    frame = withOddHeight(frame);
    const int reach = frame.half() - random.between(0, 1);
    const int lane = random.between(0, reach - 2);
    const bool transom = random.chance(70);
    Board board = plotSymmetric(frame, [&](int dx, int y) {
        // A lane at distance 1 would leave a lone column in the middle, so it moves out to 2.
        return dx <= reach && dx != (lane == 1 ? 2 : lane) && !(transom && y == frame.height / 2);
    });
    return perhapsRounded(board, random);
}

Board butterfly(Frame frame, Random& random) {
    frame = withOddHeight(frame);
    const int reach = frame.half() - random.between(0, 1);
    const int waist = random.between(0, 1);
    const int wing = random.between(2, frame.half());
    return sloped(plotSymmetric(frame, [&](int dx, int y) {
        // Each row away from the middle one moves the wing a column outwards; a waist of 0 lets
        // the two wings meet.
        const int inset = dx - waist - std::abs(y - frame.height / 2);
        return dx <= reach && inset >= 0 && inset < wing;
    }));
}

Board arch(Frame frame, Random& random) {
    const int reach = frame.half() - random.between(0, 1);
    const int span = reach - random.between(1, 2);
    const int roof = random.between(1, 2);
    const bool pendant = span >= 3 && random.chance(60);
    Board board = plotSymmetric(frame, [&](int dx, int y) {
        return dx <= reach && (dx > span || y < roof || (pendant && dx == 0 && y < frame.bottom()));
    });
    board.fillSteps();
    // An arch that stands clear of the walls always has its two top corners cut, one from wall to
    // wall only by chance.
    if (reach < frame.half() || random.chance(50))
        for (Spot corner : {Spot{frame.half() - reach, 0}, Spot{frame.half() + reach, 0}})
            board[corner].piece = corner.x < frame.half() ? Piece::TriangleBR : Piece::TriangleBL;
    return board;
}

// A small ornament repeated like wallpaper.
Board ornaments(Frame frame, Random& random) {
    constexpr std::string_view kOrnaments[] = {"JL/7F", "##/##", "J#L/7#F", "JL/##", "##/7F", "J#L/###/7#F", "J#L/#.#"};
    const Board ornament = Board::fromArt(random.pick(kOrnaments));
    const int across = ornament.width() + 1;
    const int down = ornament.height() + 1;
    // The 1 added makes up for the gap that the last ornament does not need: 11 columns hold three
    // ornaments of width 3, as 12 / 4 = 3.
    const int columns = (frame.width + 1) / across;
    const int rows = std::max(2, (frame.height + 1) / down);
    Board board(columns * across - 1, rows * down - 1);
    for (Spot spot : board.spots())
        board[spot].piece = ornament.peek({spot.x % across, spot.y % down}).piece;
    return board.centredIn(frame.width);
}

Board icicles(Frame frame, Random& random) {
    std::vector<int> lengths;
    // One length per distance, drawn in advance, keeps both halves alike; a draw inside the rule
    // would give each cell its own.
    for (int dx = 0; dx <= frame.half(); ++dx)
        lengths.push_back(random.between(frame.height - 2, frame.height));
    const int parity = random.between(0, 1);
    const int roof = random.between(1, 2);
    return plotSymmetric(frame, [&](int dx, int y) { return y < (dx % 2 == parity ? lengths[dx] : roof); });
}

using Family = Board (*)(Frame, Random&);

// A new family needs an entry here and nothing else. Neighbours in the table should look unlike each other.
constexpr Family kFamilies[] = {
    pillars, butterfly, fortress, diamond,  corridors, funnel, chequers, cup,   pyramid,
    pocket,  vase,      arch,     chevrons, ornaments, waves,  windows,  ramps, icicles,
};

constexpr int kPictureInterval = 4;

} // namespace

Board drawFigure(int number, Frame frame, Random& random) {
    // Taking off the pictures leaves no holes in the round of families: numbers 1, 2, 3, 5 and 6
    // give entries 1, 2, 3, 4 and 5.
    const int picturesSoFar = number / kPictureInterval;
    if (number % kPictureInterval == 0)
        return drawPicture(picturesSoFar, frame, random);
    Board figure = kFamilies[(number - picturesSoFar) % std::size(kFamilies)](frame, random);
    figure.trim();
    shade(figure, random);
    return figure;
}

} // namespace levels
