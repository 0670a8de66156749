#pragma once

// The numbers are those of the map files. A triangle is named for its right angle.
enum _blockKind : int {
    eBlock_Empty,
    eBlock_Normal,
    eBlock_Double,
    eBlock_TriangleBL,
    eBlock_TriangleBR,
    eBlock_TriangleTR,
    eBlock_TriangleTL,
    eBlock_BombRow,
    eBlock_BombColumn,
    eBlock_BombCross,
    eBlock_Bomb3x3,

    // No block can be made of these.
    eBlock_RowBlast,
    eBlock_HardTriangleBL,
    eBlock_HardTriangleBR,
    eBlock_HardTriangleTR,
    eBlock_HardTriangleTL,
    eBlock_HardSquare,
    eBlock_Reserved17,

    eBlock_LaserRow,
    eBlock_LaserColumn,
    eBlock_LaserCross,
    eBlock_PlusBall,
    eBlock_PlusBall2,
    eBlock_PlusBallAlt,
    eBlock_Random,
    eBlock_Fixed,
    eBlock_Item26,
    eBlock_Item27,
};
