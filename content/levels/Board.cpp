/*
 * Keeps a grid of cells in one row-by-row vector whose length implies the height, so rows are
 * added and dropped in whole widths of cells. Figures start from art or from an empty board, can
 * get slopes and cut corners that depend on neighbouring bricks, and can be mirrored, centred or
 * stacked. Reads that may fall off the edge go through peek, because the index operators check
 * nothing.
 */
#include "Board.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace levels {
namespace {

Cell cellOfArt(char mark) {
    constexpr int kWeak = 30, kMiddling = 65, kStrong = 100;
    switch (mark) {
    case 'o':
        return {Piece::Square, kWeak};
    case '#':
        return {Piece::Square, kMiddling};
    case '@':
        return {Piece::Square, kStrong};
    case 'L':
        return {Piece::TriangleBL, kMiddling};
    case 'J':
        return {Piece::TriangleBR, kMiddling};
    case '7':
        return {Piece::TriangleTR, kMiddling};
    case 'F':
        return {Piece::TriangleTL, kMiddling};
    default:
        return {};
    }
}

Piece mirroredPiece(Piece piece) {
    switch (piece) {
    case Piece::TriangleBL:
        return Piece::TriangleBR;
    case Piece::TriangleBR:
        return Piece::TriangleBL;
    case Piece::TriangleTL:
        return Piece::TriangleTR;
    case Piece::TriangleTR:
        return Piece::TriangleTL;
    default:
        return piece;
    }
}

} // namespace

Board::Board(int width, int height) : m_width(width), m_cells(width * height) {}

Board Board::fromArt(std::string_view art) {
    // With no '/', find gives npos, and the minimum makes the whole string one row.
    const int width = static_cast<int>(std::min(art.find('/'), art.size()));
    const int height = static_cast<int>(std::ranges::count(art, '/')) + 1;
    // Each row but the last brings a separator: "##/##" has width 2 and height 2, so 3 * 2 - 1 = 5
    // characters.
    if (std::ssize(art) != (width + 1) * height - 1)
        throw std::invalid_argument("rows of unequal length in " + std::string(art));
    Board board(width, height);
    for (Spot spot : board.spots())
        board[spot] = cellOfArt(art[spot.y * (width + 1) + spot.x]);
    return board;
}

std::vector<Spot> Board::spots() const {
    std::vector<Spot> all;
    all.reserve(m_cells.size());
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < m_width; ++x)
            all.push_back({x, y});
    return all;
}

Cell Board::peek(Spot spot) const {
    const bool inside = spot.x >= 0 && spot.x < m_width && spot.y >= 0 && spot.y < height();
    return inside ? (*this)[spot] : Cell{};
}

int Board::bricksInRow(int y) const {
    int count = 0;
    for (int x = 0; x < m_width; ++x)
        count += (*this)[{x, y}].isBrick();
    return count;
}

int Board::hitsInRow(int y) const {
    int hits = 0;
    for (int x = 0; x < m_width; ++x)
        hits += (*this)[{x, y}].hitsToBreak();
    return hits;
}

Board Board::mirrored() const {
    Board result = *this;
    for (Spot spot : spots()) {
        result[spot] = (*this)[mirrorOf(spot)];
        result[spot].piece = mirroredPiece(result[spot].piece);
    }
    return result;
}

Board Board::centredIn(int width) const {
    Board result(width, height());
    // An odd spare column ends up on the right: 6 columns in 9 get a margin of 1 and leave 2 after
    // them.
    const int margin = (width - m_width) / 2;
    for (Spot spot : result.spots())
        result[spot] = peek({spot.x - margin, spot.y});
    return result;
}

void Board::addAbove(const Board& other) {
    // The top row is stored first. Both boards must have the same width, or the rows would shift
    // against each other.
    m_cells.insert(m_cells.begin(), other.m_cells.begin(), other.m_cells.end());
}

void Board::addEmptyRowsAbove(int count) {
    addAbove(Board(m_width, count));
}

void Board::addEmptyRowsBelow(int count) {
    m_cells.resize(m_cells.size() + count * m_width);
}

void Board::trim() {
    // Rows holding only items count as empty here and go too. A board without bricks ends with no
    // rows, which the height checks allow for.
    while (height() > 0 && bricksInRow(height() - 1) == 0)
        m_cells.resize(m_cells.size() - m_width);
    while (height() > 0 && bricksInRow(0) == 0)
        m_cells.erase(m_cells.begin(), m_cells.begin() + m_width);
}

Piece Board::leaningTriangle(Spot spot) const {
    const bool left = peek({spot.x - 1, spot.y}).isBrick();
    const bool right = peek({spot.x + 1, spot.y}).isBrick();
    const bool above = peek({spot.x, spot.y - 1}).isBrick();
    const bool below = peek({spot.x, spot.y + 1}).isBrick();
    // Needs one brick at the side and one above or below: bricks left and below give TriangleBL,
    // its right angle resting on both.
    if (left == right || above == below)
        return Piece::Empty;
    if (below)
        return left ? Piece::TriangleBL : Piece::TriangleBR;
    return left ? Piece::TriangleTL : Piece::TriangleTR;
}

void Board::fillSteps() {
    // Triangles count as bricks, so judging by the copy keeps those just placed from breeding
    // more.
    const Board before = *this;
    for (Spot spot : spots())
        if (before[spot].isEmpty())
            (*this)[spot].piece = before.leaningTriangle(spot);
}

// Works in place without a copy, since a triangle is still a brick and the neighbours' answers
// stay the same.
void Board::roundCorners() {
    for (Spot spot : spots()) {
        const Piece triangle = leaningTriangle(spot);
        if ((*this)[spot].piece == Piece::Square && triangle != Piece::Empty)
            (*this)[spot].piece = triangle;
    }
}

} // namespace levels
