#pragma once

#include <string_view>
#include <vector>

namespace levels {

// What a cell holds, whichever game it is for. Triangles are named for the corner of their right angle.
enum class Piece {
    Empty,
    Square,
    TriangleBL,
    TriangleBR,
    TriangleTR,
    TriangleTL,
    Double,
    Glass,
    BombRow,
    BombColumn,
    BombCross,
    BombArea,
    BigBrick,
    Covered, // by a big brick whose anchor is another cell
    LaserRow,
    LaserColumn,
    LaserCross,
    PlusOne,
    PlusTwo,
    PlusThree,
    Scatter,
    WarpIn,
    WarpOut,
};

struct Cell {
    Piece piece = Piece::Empty;
    int strength = 0;   // relative, up to 100, until the board is balanced; the durability afterwards
    int multiplier = 1; // what the game multiplies the durability by
    int bigKind = 0;    // the real-time kind of a big brick

    bool isEmpty() const { return piece == Piece::Empty; }
    bool isBrick() const { return piece >= Piece::Square && piece <= Piece::BigBrick; }
    int hitsToBreak() const { return isBrick() ? strength * multiplier : 0; }
};

struct Spot {
    int x = 0;
    int y = 0;
};

// A figure or a whole map. Row 0 is the top one, as in the files.
class Board {
public:
    Board(int width, int height);

    // Rows are separated by '/'. 'o', '#' and '@' are weak, middling and strong squares; 'L', 'J', '7' and 'F' are
    // the triangles whose right angle lies where the character has its corner; anything else is empty.
    static Board fromArt(std::string_view art);

    int width() const { return m_width; }
    int height() const { return static_cast<int>(m_cells.size()) / m_width; }
    const std::vector<Cell>& cells() const { return m_cells; }
    std::vector<Spot> spots() const;

    Cell& operator[](Spot spot) { return m_cells[spot.y * m_width + spot.x]; }
    const Cell& operator[](Spot spot) const { return m_cells[spot.y * m_width + spot.x]; }
    // An empty cell for a spot outside the board.
    Cell peek(Spot spot) const;
    Spot mirrorOf(Spot spot) const { return {m_width - 1 - spot.x, spot.y}; }

    int bricksInRow(int y) const;
    int hitsInRow(int y) const;

    Board mirrored() const;
    Board centredIn(int width) const;
    void addAbove(const Board& other);
    void addEmptyRowsAbove(int count);
    void addEmptyRowsBelow(int count);
    // Drops the rows without bricks at the top and at the bottom.
    void trim();

    // Puts a triangle into every inner corner, which turns steps into slopes.
    void fillSteps();
    // Cuts every outer corner down to a triangle.
    void roundCorners();

private:
    // The triangle that leans on the spot's neighbours, if exactly two adjoining ones are bricks.
    Piece leaningTriangle(Spot spot) const;

    int m_width;
    std::vector<Cell> m_cells;
};

} // namespace levels
