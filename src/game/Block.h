#pragma once

#include "engine/Label.h"
#include "engine/PhysicsSprite.h"
#include "game/BlockKind.h"

#include <deque>

class KorvaneGame;

// A brick or an item. On the board it is a child of the game, at the origin: its sprite has the position.
class Block : public engine::Node {
public:
    // Null for a kind that has no image.
    static Block* createwithBlockState(_blockKind kind, int durability, int option = 0);
    bool initwithBlockState(_blockKind kind, int durability, int option);

    bool isBreakBlock() const { return isWithin(eBlock_Normal, eBlock_Bomb3x3); }
    bool isCollisionBlock() const { return isWithin(eBlock_Normal, eBlock_Reserved17); }
    bool isTriangle() const { return isWithin(eBlock_TriangleBL, eBlock_TriangleTL); }
    bool isLaser() const { return isWithin(eBlock_LaserRow, eBlock_LaserCross); }
    // How many balls the item is worth; 0 for every other kind.
    int ballsToWin() const;

    // A hit by a ball of weight `damage`, or, with damage 0, a new durability. Either may take the block off the board.
    void setDurability(int value, int damage, engine::PhysicsSprite* ball);
    // A laser's hit; false for what is not solid.
    bool setBoomBroken(int damage);
    void destroyBlock();
    void resetColor();
    // Bolts a brick to its cell. False when it is fixed already, or no brick.
    bool setNonMoveBlock();

    // None for eBlock_Empty.
    engine::PhysicsSprite* m_pSprite = nullptr;
    // Only breakable bricks have one.
    engine::Label* m_pLabel = nullptr;
    _blockKind m_nBlockKind = eBlock_Empty;
    // -1 for what cannot be broken.
    int m_nDurability = -1;
    int m_nColorLevel = 0;
    int m_nSkin = 0;
    int m_nCol = 0;
    int m_nRow = 0;
    // A ball has touched this laser or deflector, so the next descent removes it.
    bool m_bUsed = false;
    bool m_bFixed = false;

private:
    bool isWithin(_blockKind first, _blockKind last) const { return m_nBlockKind >= first && m_nBlockKind <= last; }
    bool isColoured() const { return isWithin(eBlock_Normal, eBlock_TriangleTL); }
    // Null until the block is on the board.
    KorvaneGame* game() const;
    std::string frameName() const;
    void addLabel();
    void fitLabel();
    void actAsItem(int weight, engine::PhysicsSprite* ball);
    void breakApart();
    void showHit();
};

// What has still to enter one column from above, the next first. An eBlock_Empty leaves a gap.
class BlockStock : public engine::Ref {
public:
    static BlockStock* create() { return engine::autoreleased(new BlockStock); }

    void addBlock(Block* block) { m_pBlockArray.emplace_back(block); }
    // Null when the stock is empty.
    engine::RefPtr<Block> takeBlock();

    std::deque<engine::RefPtr<Block>> m_pBlockArray;
};
