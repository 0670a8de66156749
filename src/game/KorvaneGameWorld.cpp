/*
 * Builds the Box2D side of the board and keeps it tied to the sprites: a world without gravity,
 * its walls, and the bodies of bricks and balls. A body points to its sprite through its user data
 * and the sprite holds the body, so destroyBody undoes both links. Bricks enter through placeBlock
 * and leave through discardBlock, while balls are added and removed at the end of m_pBallArray.
 * initBox2dWorld must run before a brick or ball is made, since their bodies are created in
 * m_pWorld.
 */
#include "game/KorvaneGame.h"

#include "core/hGameControl.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/SpriteBodies.h"

#include <box2d/box2d.h>

#include <algorithm>

using namespace engine;
using namespace board;

namespace {

// Balls hit walls and bricks, but never each other.
enum Category : uint16 { kWalls = 0x0001, kBalls = 0x0002, kBricks = 0x0008 };

// Pixels, with half extents because SetAsBox takes those.
struct Wall {
    int tag;
    Vec2 centre;
    Vec2 halfSize;
};

constexpr Wall kBoardWalls[] = {
    {kTagTopWall, {360, 1048.5f}, {351, 5}},
    {kTagLeftWall, {6.5f, kMiddleY}, {5, 433}},
    {kTagRightWall, {713.5f, kMiddleY}, {5, 433}},
    {kTagFloor, {360, 177.5f}, {702, 5}},
};

// Counter-clockwise from the bottom left, as the triangles' kinds are.
constexpr Vec2 kCellCorners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// The order matters: a ball kind modulo kBallShapeCount is its shape and the quotient its size
// group. Kind 9 is a diamond of group 1.
enum BallShape { kCircle, kTriangle, kDiamond, kJavelin, kPentagon, kStar, kFlower, kBallShapeCount };

constexpr int kHeaviestBallImage = 5;

b2PolygonShape box(Vec2 halfSize) {
    b2PolygonShape shape;
    shape.SetAsBox(halfSize.x / kPixelsPerMetre, halfSize.y / kPixelsPerMetre);
    return shape;
}

b2CircleShape circle(float diameter) {
    b2CircleShape shape;
    shape.m_radius = diameter / 2 / kPixelsPerMetre;
    return shape;
}

b2PolygonShape hullOf(const std::vector<Vec2>& pixels) {
    std::vector<b2Vec2> points(pixels.size());
    std::ranges::transform(pixels, points.begin(), toMetres);
    b2PolygonShape shape;
    // Set builds the convex hull itself, so the order of the points doesn't matter, and a shape
    // with notches would lose them.
    shape.Set(points.data(), static_cast<int>(points.size()));
    return shape;
}

b2PolygonShape triangle(_blockKind kind) {
    // Relies on the four triangle kinds following each other in the order of kCellCorners. For
    // eBlock_TriangleBL the corners are 3, 0 and 1: top left, bottom left, bottom right. Adding 3
    // steps back one corner without a negative index.
    const int rightAngle = kind - eBlock_TriangleBL;
    const auto corner = [](int index) { return kCellCorners[index % 4] * (kCellSize / 2); };
    return hullOf({corner(rightAngle + 3), corner(rightAngle), corner(rightAngle + 1)});
}

// Empty for a round ball. The larger skins sit a little off centre, which is part of how they bounce.
std::vector<Vec2> ballOutline(int ballKind) {
    const int sizeGroup = ballKind / kBallShapeCount;
    const float u = 0.2f * sizeGroup;
    // In group 1, u is 0.2, so at(-10) is -11.8 and at(10) is 12.2: larger by a fifth and shifted
    // by 0.2. In group 0 nothing shifts.
    const auto at = [u](float units) { return u + units * (1 + u); };
    const float scale = 1 + u;
    switch (ballKind % kBallShapeCount) {
    case kTriangle:
        return {{0, 8 * scale}, {at(-10), at(-10)}, {at(10), at(-10)}};
    case kDiamond:
        return {{0, 10 * scale}, {at(-10), 0}, {0, at(-10)}, {at(10), 0}};
    case kJavelin:
        return {{at(-8), at(8)}, {at(-8), at(-8)}, {at(8), at(-8)}, {at(8), at(8)}};
    case kPentagon:
    case kStar:
        return {{0, 10 * scale}, {at(-10), at(2)}, {at(-6), at(-10)}, {at(6), at(-10)}, {at(10), at(2)}};
    default:
        return {};
    }
}

// Two fixtures collide only if each one's mask accepts the other's category. Box2D uses the larger
// restitution of the two, so balls with 1 still bounce off walls with 0.
b2FixtureDef material(Category category, uint16 mask, float restitution) {
    b2FixtureDef fixture;
    fixture.density = 1;
    fixture.friction = 0;
    fixture.restitution = restitution;
    fixture.filter.categoryBits = category;
    fixture.filter.maskBits = mask;
    return fixture;
}

void giveBody(b2World& world, PhysicsSprite* sprite, b2BodyDef definition, b2FixtureDef fixture, const b2Shape& shape) {
    definition.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    // A pointer to the caller's temporary is enough, because CreateFixture makes its own copy of
    // the shape.
    fixture.shape = &shape;
    b2Body* body = world.CreateBody(&definition);
    body->CreateFixture(&fixture);
    sprite->setBody(body);
}

b2BodyDef bodyAt(Vec2 position) {
    b2BodyDef definition;
    definition.position = toMetres(position);
    return definition;
}

void giveBlockBody(b2World& world, const Block& block, Vec2 position) {
    b2FixtureDef fixture = material(kBricks, kWalls | kBalls, 1);
    // A sensor reports contacts without deflecting the ball, so balls pass through blocks that are
    // not for collision.
    fixture.isSensor = !block.isCollisionBlock();
    const auto give = [&](const b2Shape& shape) { giveBody(world, block.m_pSprite, bodyAt(position), fixture, shape); };
    if (block.isTriangle())
        give(triangle(block.m_nBlockKind));
    else if (block.isCollisionBlock())
        give(box({kCellSize / 2, kCellSize / 2}));
    else if (block.m_nBlockKind != eBlock_Fixed)
        give(circle(block.m_pSprite->getContentSize().width));
}

Action appear() {
    return act::sequence(act::delay(0.2f), act::fadeIn(0.2f));
}

} // namespace

void KorvaneGame::initBox2dWorld() {
    m_pWorld = std::make_unique<b2World>(b2Vec2(0, 0));
    m_pWorld->SetContactListener(this);
    for (const Wall& wall : kBoardWalls) {
        // The walls are invisible sprites, so that a contact with a wall leads to a sprite with a
        // tag, just as one with a brick does.
        PhysicsSprite* sprite = addChild(PhysicsSprite::create(kGuideDotImage), kZBoard, wall.tag);
        sprite->setOpacity(0);
        giveBody(*m_pWorld, sprite, bodyAt(wall.centre), material(kWalls, 0xFFFF, 0), box(wall.halfSize));
    }
    scheduleUpdate();
}

// The cell is x for the column and y for the row, while the grid is indexed by row first.
Block* KorvaneGame::makeBox(Vec2 cell, Block* block) {
    block->m_nCol = static_cast<int>(cell.x);
    block->m_nRow = static_cast<int>(cell.y);
    const Vec2 position = m_vCellPos[block->m_nRow][block->m_nCol];
    block->m_pSprite->setPosition(position);
    giveBlockBody(*m_pWorld, *block, position);

    block->m_pSprite->setOpacity(150);
    block->m_pSprite->runAction(appear());
    if (block->m_pLabel)
        block->m_pLabel->runAction(appear());
    return block;
}

void KorvaneGame::placeBlock(Block* block, int column, int row) {
    m_pBlock[row][column] = addChild(makeBox(Vec2(column, row), block), kZPieces);
    block->m_pSprite->setTag(kTagBrick);
}

void KorvaneGame::discardBlock(int column, int row) {
    // The cell is cleared first, so nothing finds the block there while it goes. The body must go
    // before removeFromParent, which may free the block and its sprite.
    Block* block = std::exchange(m_pBlock[row][column], nullptr);
    if (!block)
        return;
    destroyBody(block->m_pSprite);
    block->removeFromParent();
}

// Must not run while the world is stepping, as Box2D doesn't allow bodies to be destroyed from a
// contact callback.
void KorvaneGame::destroyBody(PhysicsSprite* sprite) {
    b2Body* body = sprite->getBody();
    if (!body)
        return;
    removeContacts(sprite);
    // Destroying a body ends its contacts, which the listener must not take for a bounce.
    body->GetUserData().pointer = 0;
    sprite->setBody(nullptr);
    m_pWorld->DestroyBody(body);
}

// Row 0 comes first, so the front of the list is a brick of the lowest row that has any.
// startNextTurn depends on this order.
std::vector<Block*> KorvaneGame::breakableBlocks() const {
    std::vector<Block*> blocks;
    for (const auto& row : m_pBlock)
        for (Block* block : row)
            if (block && block->isBreakBlock())
                blocks.push_back(block);
    return blocks;
}

Sprite* KorvaneGame::getBallImg() const {
    // With a limit of 100, 250 balls give image 3, and from 400 on it stays at 5.
    const int variant = std::min(ballCount() / kMaxFlyingBalls + 1, kHeaviestBallImage);
    return Sprite::create(control().getBallName(control().m_nBallKind, variant));
}

KorvaneGame::Ball* KorvaneGame::makeBall(Vec2 position) {
    const int kind = control().m_nBallKind;
    b2BodyDef definition = bodyAt(position);
    definition.type = b2_dynamicBody;
    definition.bullet = true;
    definition.angularDamping = 1;
    // A disabled body takes no part in the simulation. isInFlight reads this flag to tell flying
    // balls from waiting ones.
    definition.enabled = false;
    b2FixtureDef fixture = material(kBalls, kWalls | kBricks, 1);
    fixture.friction = kind % kBallShapeCount == kCircle ? 0 : 0.001f;

    Ball* ball = addChild(Ball::createWithTexture(getBallImg()->getTexture()), kZPieces, kBallOut);
    ball->setVisible(false);
    if (const std::vector<Vec2> outline = ballOutline(kind); outline.empty())
        giveBody(*m_pWorld, ball, definition, fixture, circle(m_fBallSize));
    else
        giveBody(*m_pWorld, ball, definition, fixture, hullOf(outline));
    return ball;
}

KorvaneGame::Ball* KorvaneGame::addBallSpriteAtPosition(Vec2 position) {
    Ball* ball = makeBall(position);
    // So the weights of the last hundred always add up to the number of balls.
    ball->setUserData(ballCount() / kMaxFlyingBalls + 1);
    m_pBallArray.emplace_back(ball);
    // The new ball pushes the oldest one out of the group that flies, so that one is hidden.
    if (ballCount() > kMaxFlyingBalls && turnState() == eGameOrder_Ready)
        m_pBallArray[ballCount() - kMaxFlyingBalls - 1]->setVisible(false);
    return ball;
}

void KorvaneGame::addWaitingBalls(int count) {
    // The waiting balls lie on the same spot, so only the last one is shown, and the mark moves on
    // to the newest.
    if (!m_pBallArray.empty())
        m_pBallArray.back()->setVisible(false);
    for (int i = 0; i < count; ++i)
        addBallSpriteAtPosition(m_vLaunchPos);
    if (!m_pBallArray.empty())
        m_pBallArray.back()->setVisible(true);
    setBallCount(ballCount());
}

void KorvaneGame::removeAllBalls() {
    while (!m_pBallArray.empty())
        removeLastBall();
}

// Needs at least one ball. The body goes first, while the sprite that leads to it is still there.
void KorvaneGame::removeLastBall() {
    destroyBody(m_pBallArray.back());
    m_pBallArray.back()->removeFromParent();
    m_pBallArray.pop_back();
}
