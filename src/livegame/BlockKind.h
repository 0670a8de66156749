#pragma once

#include <compare>

namespace LiveGame {

// Row 0 is nearest to the player; a breakable block that reaches it ends the game.
constexpr int kColumns = 11;
// New blocks enter on this row, just above the field. Balls and blasts go no higher.
constexpr int kEntryRow = 14;
// An obstacle layout may also name the row above.
constexpr int kRows = 16;

struct Cell {
    int column = 0;
    int row = 0;

    constexpr Cell operator+(Cell offset) const { return {column + offset.column, row + offset.row}; }
    constexpr auto operator<=>(const Cell&) const = default;
};

constexpr bool isOnGrid(Cell cell) {
    return cell.column >= 0 && cell.column < kColumns && cell.row >= 0 && cell.row < kRows;
}

// Triangles have their right angle at: B bottom-left, C bottom-right, D top-right, A top-left.
enum class BlockKind {
    Empty = 0,
    Square,
    SquareDouble,
    Glass,
    TriangleB,
    TriangleC,
    TriangleD,
    TriangleA,

    // Rows, then columns.
    Brick22 = 100,
    Brick33,
    Brick12,
    Brick13,
    Brick14,
    Brick15,
    Brick16,
    Brick17,
    Brick21,
    Brick31,
    BrickL1,
    BrickL2,
    BrickL3,
    BrickL4,
    BrickZ23,
    BrickZ32,
    BrickS23,
    BrickS32,
    BrickT1,
    BrickT2,
    BrickT3,
    BrickT4,
    BrickCross,

    BombHorizon = 200,
    BombVerti,
    BombCross,
    Bomb33,

    LaserHorizon = 300,
    LaserVerti,
    LaserCross,
    PlusBall1,
    PlusBall2,
    PlusBall3,
    Random,
    Warp01, // entrance
    Warp02, // exit

    HardSquare = 400,
    HardTriangleB,
    HardTriangleC,
    HardTriangleD,
    HardTriangleA,

    // Counter-clockwise, then clockwise.
    RotateTriangle500 = 500,
    RotateDaia501,
    RotateTriangle550 = 550,
    RotateDaia551,
};

constexpr bool isBetween(BlockKind kind, BlockKind first, BlockKind last) {
    return kind >= first && kind <= last;
}

constexpr int offsetFrom(BlockKind first, BlockKind kind) {
    return static_cast<int>(kind) - static_cast<int>(first);
}

constexpr bool isBreakable(BlockKind kind) {
    return isBetween(kind, BlockKind::Square, BlockKind::Bomb33);
}

constexpr bool isMultiCell(BlockKind kind) {
    return isBetween(kind, BlockKind::Brick22, BlockKind::BrickCross);
}

constexpr bool isBomb(BlockKind kind) {
    return isBetween(kind, BlockKind::BombHorizon, BlockKind::Bomb33);
}

// Balls fly through items.
constexpr bool isItem(BlockKind kind) {
    return isBetween(kind, BlockKind::LaserHorizon, BlockKind::Warp02);
}

constexpr bool isLaser(BlockKind kind) {
    return isBetween(kind, BlockKind::LaserHorizon, BlockKind::LaserCross);
}

constexpr bool isPlusBall(BlockKind kind) {
    return isBetween(kind, BlockKind::PlusBall1, BlockKind::PlusBall3);
}

constexpr bool isWarp(BlockKind kind) {
    return isBetween(kind, BlockKind::Warp01, BlockKind::Warp02);
}

constexpr bool isHard(BlockKind kind) {
    return isBetween(kind, BlockKind::HardSquare, BlockKind::HardTriangleA);
}

constexpr bool isTurning(BlockKind kind) {
    return isBetween(kind, BlockKind::RotateTriangle500, BlockKind::RotateDaia501) ||
           isBetween(kind, BlockKind::RotateTriangle550, BlockKind::RotateDaia551);
}

// Fixed blocks take no part in the descent.
constexpr bool isFixed(BlockKind kind) {
    return isHard(kind) || isTurning(kind);
}

// False for Empty and for every number that names no kind.
constexpr bool isBlock(BlockKind kind) {
    return isBetween(kind, BlockKind::Square, BlockKind::TriangleA) || isMultiCell(kind) || isBomb(kind) ||
           isItem(kind) || isFixed(kind);
}

// The index into the tables of the multi-cell bricks.
constexpr int brickIndex(BlockKind kind) {
    return offsetFrom(BlockKind::Brick22, kind);
}

// A map value holds a kind and a durability in one number; 0 is an empty cell.
constexpr int kMaxHp = 9999;

constexpr int mapValue(BlockKind kind, int hp) {
    return static_cast<int>(kind) * (kMaxHp + 1) + hp;
}

constexpr BlockKind kindOf(int value) {
    return static_cast<BlockKind>(value / (kMaxHp + 1));
}

constexpr int hpOf(int value) {
    return value % (kMaxHp + 1);
}

} // namespace LiveGame
