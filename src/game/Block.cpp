/*
 * Builds the bricks and items of the board and plays out what happens when they are hit. Balls,
 * lasers and direct removal all end in setDurability, which sends items to actAsItem and bricks to
 * showHit or breakApart. The block only keeps its own state and look; blasts, new balls and
 * removal from the board are left to the game, its parent. A block must therefore be on the board
 * before it is hit. BlockStock holds the blocks that have yet to enter a column.
 */
#include "game/Block.h"

#include "core/hSound.h"
#include "engine/Random.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/KorvaneGame.h"
#include "ui/DigitInk.h"
#include "ui/Ui.h"

#include <box2d/b2_body.h>

#include <span>

using namespace engine;
using namespace board;

namespace {

constexpr int kZLabel = 10;
// Of the sprite's width: the shape of every brick, square or triangle, leaves the rest of the cell clear.
constexpr float kShapeShare = 0.93f;

// Points are shares of the sprite's size.
struct TriangleLook {
    Vec2 label;
    float hitRotation;
    Vec2 bolts[3];
};

// From eBlock_TriangleBL on.
constexpr TriangleLook kTriangleLooks[] = {
    {{0.32f, 0.25f}, 0, {{0.15f, 0.15f}, {0.15f, 0.7f}, {0.7f, 0.15f}}},
    {{0.68f, 0.25f}, 270, {{0.3f, 0.15f}, {0.85f, 0.7f}, {0.85f, 0.15f}}},
    {{0.68f, 0.75f}, 180, {{0.3f, 0.85f}, {0.85f, 0.85f}, {0.85f, 0.3f}}},
    {{0.32f, 0.75f}, 90, {{0.15f, 0.3f}, {0.15f, 0.85f}, {0.7f, 0.85f}}},
};
constexpr Vec2 kSquareBolts[] = {{0.2f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}, {0.8f, 0.2f}};

const TriangleLook& triangleLook(_blockKind kind) {
    return kTriangleLooks[kind - eBlock_TriangleBL];
}

void deflectUpwards(PhysicsSprite* ball) {
    // The upward part is at least 0.05 of kBallSpeed, so the ball never leaves level or downwards.
    // The two parts add up to kBallSpeed: a draw of 0.5 gives 0.515 up and 0.485 across, to either
    // side.
    const float up = (0.05f + 0.93f * random::real()) * kBallSpeed;
    const float across = kBallSpeed - up;
    ball->getBody()->SetLinearVelocity({random::between(0, 1) == 1 ? across : -across, up});
}

// Read from the sheet once it can be.
const ui::DigitInk& brickDigitInk() {
    static ui::DigitInk ink;
    // While the width is still 0 each call measures again; once it is known, the result is kept.
    if (ink.box.width <= 0)
        ink = ui::measureDigitSheet(ui::kBrickDigits);
    return ink;
}

// After the delay the bolt shrinks from three times its size while it fades in, then turns by 60
// degrees three times, 180 in all.
void screwIn(Sprite* bolt, float delay) {
    bolt->setScale(3);
    bolt->setOpacity(0);
    bolt->runAction(act::sequence(act::delay(delay), act::together(act::fadeIn(0.2f), act::scaleTo(0.2f, 1)),
                                  act::repeat(act::sequence(act::delay(0.1f), act::rotateBy(0.2f, 60)), 3)));
}

} // namespace

Block* Block::createwithBlockState(_blockKind kind, int durability, int option) {
    return createWith(&Block::initwithBlockState, kind, durability, option);
}

bool Block::initwithBlockState(_blockKind kind, int durability, int /*option*/) {
    // Set before anything else, because the kind tests below read it.
    m_nBlockKind = kind;
    if (kind == eBlock_Empty)
        return true;
    if (!isBreakBlock() && !isWithin(eBlock_LaserRow, eBlock_Item27))
        return false;

    // frameName reads the colour level, so it is set before the sprite is made.
    m_nColorLevel = isColoured() ? kStrongestColour : 0;
    m_bFixed = kind == eBlock_Fixed;
    m_pSprite = addChild(PhysicsSprite::createWithSpriteFrameName(frameName()));
    if (ballsToWin() > 0)
        ui::addLoop(m_pSprite, "spine/ball", "ball", ui::centreOf(m_pSprite));
    if (isBreakBlock()) {
        // Set before addLabel, which shows this number. A double brick given 20 starts with 40.
        m_nDurability = kind == eBlock_Double ? durability * 2 : durability;
        addLabel();
    }
    return true;
}

int Block::ballsToWin() const {
    if (m_nBlockKind == eBlock_PlusBall2)
        return 2;
    return m_nBlockKind == eBlock_PlusBall || m_nBlockKind == eBlock_PlusBallAlt ? 1 : 0;
}

KorvaneGame* Block::game() const {
    return static_cast<KorvaneGame*>(getParent());
}

std::string Block::frameName() const {
    return brickFrame(m_nBlockKind, m_nColorLevel, m_nSkin);
}

void Block::addLabel() {
    const Vec2 share = isTriangle() ? triangleLook(m_nBlockKind).label : kAnchorCentre;
    m_pLabel = ui::addDigits(m_pSprite, ui::kBrickDigits, m_nDurability, kAnchorCentre,
                             {ui::at(m_pSprite, share.x, share.y), kZLabel});
    m_pLabel->setOpacity(0);
    fitLabel();
}

// The digits keep the room between two of them clear of each side of the brick's shape, so that the numbers of two
// neighbours never run together and the edge cuts none. Above and below, the margins of the digits' images keep them
// clear of the shape already, so the cell bounds them there. A number that would come nearer is shrunk about its
// place, no more than it has to be; one that fits keeps its size.
void Block::fitLabel() {
    const ui::DigitInk& ink = brickDigitInk();
    if (ink.box.width <= 0)
        return;
    const Size cell = m_pSprite->getContentSize();
    // For a cell 100 wide, the shape runs from 3.5 to 96.5.
    const float shapeLeft = cell.width * (1 - kShapeShare) / 2;
    const float shapeRight = cell.width - shapeLeft;
    const Vec2 at = m_pLabel->getPosition();
    const float halfWidth = m_pLabel->getContentSize().width / 2;
    const float halfHeight = ink.box.height / 2;
    // The tightest of the four sides decides, and the 1 keeps a short number from being enlarged.
    m_pLabel->setScale(std::min({1.0f, ui::scaleToFit(at.x - shapeLeft, halfWidth - ink.left + ink.gap),
                                 ui::scaleToFit(shapeRight - at.x, halfWidth - ink.right + ink.gap),
                                 ui::scaleToFit(at.y, halfHeight - ink.bottom + ink.gap),
                                 ui::scaleToFit(cell.height - at.y, halfHeight - ink.top + ink.gap)}));
}

void Block::setDurability(int value, int damage, PhysicsSprite* ball) {
    if (!isBreakBlock()) {
        // For an item the damage is only the ball's weight, and value is not used.
        actAsItem(damage, ball);
        return;
    }
    // A ball of weight 2 takes a brick from 5 to 3; with damage 0 the value replaces the old
    // durability, so 0 breaks the brick.
    m_nDurability = damage == 0 ? value : m_nDurability - damage;
    sound().playBlockCreshSound();
    if (m_nDurability <= 0)
        breakApart();
    else
        showHit();
}

void Block::actAsItem(int weight, PhysicsSprite* ball) {
    if (isLaser()) {
        m_bUsed = true;
        // The kind is passed on as a direction, so the laser kinds must have the same numbers as
        // their _direction values.
        game()->boomBlock(m_nCol, m_nRow, static_cast<_direction>(m_nBlockKind), weight);
        sound().playDamageBlockSound();
    } else if (ballsToWin() > 0) {
        sound().Sound_Effect(sfx::kBallWon);
        game()->addBall(m_nCol, m_nRow, ballsToWin());
    } else if (m_nBlockKind == eBlock_Random && ball) {
        m_bUsed = true;
        deflectUpwards(ball);
    }
}

void Block::breakApart() {
    if (isColoured()) {
        // The pieces are made while the brick is still on the board; removal comes last, as
        // nothing here may rely on the block after it.
        game()->makeBlockPiece(this);
        game()->removeBlock(m_nCol, m_nRow);
    } else {
        sound().Sound_Effect(sfx::kBomb);
        game()->boomBlock_LineAll(this, m_nCol, m_nRow, m_nBlockKind);
    }
}

void Block::showHit() {
    ui::setNumber(m_pLabel, m_nDurability);
    fitLabel();
    // While the sprite runs an action, only the number changes; colour and flash are left alone.
    if (m_pSprite->getNumberOfRunningActions() > 0)
        return;
    // Comes before the test for a running flash, so that quick hits still update the colour while
    // one flash plays.
    resetColor();
    if (m_pSprite->getChildByTag(kTagHitAnimation))
        return;
    Node* flash = ui::playOnce(m_pSprite, isTriangle() ? "spine/block_triangle" : "spine/block5frame", "block",
                               {{kCellSize / 2, kCellSize / 2}, 0, kTagHitAnimation});
    if (isTriangle())
        flash->setRotation(triangleLook(m_nBlockKind).hitRotation);
}

bool Block::setBoomBroken(int damage) {
    if (!isCollisionBlock())
        return false;
    // The damage is already taken off here, so it goes in as a new durability: 5 hit by 2 becomes
    // the value 3 with damage 0.
    setDurability(m_nDurability - damage, 0, nullptr);
    return true;
}

void Block::destroyBlock() {
    if (isBreakBlock())
        setDurability(0, 0, nullptr);
}

void Block::resetColor() {
    // A broken brick keeps its last colour, and a block that is not yet on the board has no game
    // to ask for a level.
    if (m_nDurability <= 0 || !isColoured() || !game())
        return;
    const int level = game()->getBlockColorKind(m_nDurability);
    if (level == m_nColorLevel)
        return;
    m_nColorLevel = level;
    m_pSprite->setSpriteFrame(frameName());
}

bool Block::setNonMoveBlock() {
    // The flag is set even when the result is false, so an item is marked as fixed too but gets no
    // bolts.
    if (std::exchange(m_bFixed, true) || !isBreakBlock())
        return false;
    std::span<const Vec2> shares = kSquareBolts;
    if (isTriangle())
        shares = triangleLook(m_nBlockKind).bolts;

    // The bolts follow each other 0.1 s apart: at 0.5, 0.6 and 0.7 s on a triangle, with a fourth
    // at 0.8 s on a square.
    float delay = 0.5f;
    for (const Vec2 share : shares) {
        screwIn(ui::addSprite(m_pSprite, "game/game_img_bolt_1.webp", ui::at(m_pSprite, share.x, share.y)), delay);
        delay += 0.1f;
    }
    return true;
}

RefPtr<Block> BlockStock::takeBlock() {
    // Null means that nothing is left, whereas a gap comes out as a block of kind eBlock_Empty.
    if (m_pBlockArray.empty())
        return nullptr;
    // The reference moves from the stock to the caller, so the block stays alive when its entry is
    // popped.
    RefPtr<Block> next = std::move(m_pBlockArray.front());
    m_pBlockArray.pop_front();
    return next;
}
