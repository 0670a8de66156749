/*
 * Fires the volley and steers its balls until they land. fireVolley readies the balls and
 * startBall releases them one by one, from the end of the array towards its front. BeginContact
 * and EndContact correct velocities during the physics step, but hits are only queued there;
 * handleContacts later damages blocks, flashes walls and lands balls. Two checks run once a second
 * while scheduled: one speeds up a long volley, the other sends home balls that are stuck or off
 * the field.
 */
#include "game/KorvaneGame.h"

#include "core/hGameControl.h"
#include "core/hSound.h"
#include "engine/Director.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/SpriteBodies.h"
#include "game/undoSaveGameInfo.h"
#include "ui/Ui.h"

#include <box2d/b2_contact.h>

using namespace engine;
using namespace board;

namespace {

constexpr float kSecondsBetweenBalls = 0.05f;
// Metres a second. No ball may go from wall to wall for ever.
constexpr float kLeastVerticalSpeed = 5;
// Slower than this, a ball that touches the floor is only grazing it.
constexpr float kLeastFallingSpeed = 0.001f;
// Spans x from -10 to 730 and y from 160 to 1066; ballPosCheck sends home any ball in flight
// outside it.
constexpr Rect kPlayingField{-10, 160, 740, 906};

// A long volley is sped up once only a few balls are out: this many, and as many again for each hundred owned.
struct SpeedUp {
    int fromSecond;
    int ballsOut;
    float speed;
};
// The fastest step comes first. When both apply at second 10, the speed goes straight to 2.5 and
// the 1.5 step then fails its test, so only one badge appears.
constexpr SpeedUp kSpeedUps[] = {{10, 5, 2.5f}, {4, 15, 1.5f}};

// In the order of the walls' tags.
constexpr const char* kWallFlashes[] = {"frame_top", "frame_left", "frame_right"};

// startBall gives tags above kBallFlying, so this holds only while walls, bricks and floor have
// lower ones.
bool isFired(const Node* sprite) {
    return sprite->getTag() >= kBallFlying;
}

// A ball that has been stopped must stay so, whatever its contacts report.
bool isMovingBall(const PhysicsSprite* sprite) {
    return isFired(sprite) && isInFlight(sprite) && sprite->getBody()->GetLinearVelocity().LengthSquared() > 0;
}

// Scales the sum of both components, not the length: at a ball speed of 40, (1, 3) becomes (10,
// 30). The velocity must not be zero, which isMovingBall makes sure of for contacts.
b2Vec2 atFullSpeed(b2Vec2 velocity) {
    return kBallSpeed / (std::abs(velocity.x) + std::abs(velocity.y)) * velocity;
}

// Keeps the direction of travel, and a level path is sent downwards: (12, 0) becomes (12, -5).
b2Vec2 steepEnough(b2Vec2 velocity) {
    if (std::abs(velocity.y) < kLeastVerticalSpeed)
        velocity.y = velocity.y > 0 ? kLeastVerticalSpeed : -kLeastVerticalSpeed;
    return velocity;
}

} // namespace

void KorvaneGame::fireVolley() {
    setItemUse(false, false, true);
    setGameOrder(eGameOrder_Shoot);
    destroyImg(m_pBallCountLabel);
    // Kept so that setUndo can put the launch point back where this shot began.
    m_pUndoInfo->m_vLaunchPos = m_vLaunchPos;
    sound().Sounnd_StopEffect();
    if (!isMatch()) {
        resetSpeed();
        schedule(&KorvaneGame::speedChecker, 1);
    }

    // Only the last balls in the array fly. With a limit of 100 and 130 balls, indexes 30 to 129
    // wait for their turn and 0 to 29 are marked kBallOut.
    const int flying = std::min(ballCount(), kMaxFlyingBalls);
    for (int i = 0; i < ballCount(); ++i) {
        Ball* ball = m_pBallArray[i];
        const bool flies = i >= ballCount() - flying;
        ball->setTag(flies ? kBallWaiting : kBallOut);
        ball->setVisible(false);
        if (flies)
            ball->setPosition(m_vLaunchPos);
    }
    m_nArriveCount = 0;
    m_vShotVelocity = atFullSpeed(toMetres(m_vAimTarget - m_vLaunchPos));
    startBall(this, {flying, ballCount() - 1});
}

// next.x is the number of balls still to start and next.y the index of this one; both fall by one
// per call until next.x is 1. A change to Collect breaks the chain, so a recalled volley starts no
// more balls.
void KorvaneGame::startBall(Ref* /*sender*/, _nVec2 next) {
    if (next.x == 0 || turnState() == eGameOrder_Collect)
        return;
    Ball* ball = m_pBallArray[next.y];
    ball->setVisible(true);
    ball->setTag(kBallFlying + next.x);
    ball->getBody()->SetEnabled(true);
    ball->getBody()->SetLinearVelocity(m_vShotVelocity);

    ui::add(ball, Sprite::createWithSpriteFrameName(control().getBallGlowName(control().m_nBallKind, 0)),
            {ui::centreOf(ball), 0, kTagGlow});

    if (next.x == 1)
        return;
    // The following ball is shown at the launch point already, while it waits for its start.
    m_pBallArray[next.y - 1]->setVisible(true);
    runAfter(kSecondsBetweenBalls, [this, next] { startBall(this, {next.x - 1, next.y - 1}); });
}

// Box2D locks the world during the step, so bodies cannot be created or destroyed here; the pair
// is queued for handleContacts instead.
void KorvaneGame::BeginContact(b2Contact* contact) {
    PhysicsSprite* first = spriteOf(contact->GetFixtureA());
    PhysicsSprite* second = spriteOf(contact->GetFixtureB());
    if (!first || !second)
        return;
    // If neither sprite is a fired ball, the second is taken for one and the next test drops the
    // pair.
    const auto [ball, other] = isFired(first) ? std::pair(first, second) : std::pair(second, first);
    if (!isMovingBall(ball))
        return;

    const b2Vec2 velocity = atFullSpeed(ball->getBody()->GetLinearVelocity());
    ball->getBody()->SetLinearVelocity(velocity);
    // A floor contact counts only for a falling ball, so one that starts upwards from the floor
    // does not land at once.
    if (other->getTag() != kTagFloor || velocity.y < -kLeastFallingSpeed)
        m_vecContacts.emplace_back(ball, other);
}

// By now the bounce has turned the velocity, so this is where a path that has become almost level
// can be corrected.
void KorvaneGame::EndContact(b2Contact* contact) {
    const PhysicsSprite* first = spriteOf(contact->GetFixtureA());
    const PhysicsSprite* second = spriteOf(contact->GetFixtureB());
    if (!first || !second)
        return;
    if (isMovingBall(first))
        first->getBody()->SetLinearVelocity(atFullSpeed(steepEnough(first->getBody()->GetLinearVelocity())));
    else if (isMovingBall(second))
        second->getBody()->SetLinearVelocity(steepEnough(atFullSpeed(second->getBody()->GetLinearVelocity())));
}

void KorvaneGame::handleContacts() {
    // By index, since a hit may blank entries further on.
    for (std::size_t i = 0; i < m_vecContacts.size(); ++i) {
        // A copy, so both pointers keep their values here even if the hit blanks this very entry.
        const auto [ball, other] = m_vecContacts[i];
        if (!ball || !other)
            continue;
        if (other->getTag() == kTagBrick) {
            // Sprites tagged kTagBrick must be children of a Block, as the cast is not checked.
            auto* block = static_cast<Block*>(other->getParent());
            block->setDurability(block->m_nDurability, ball->getUserData(), ball);
        } else if (isWallTag(other->getTag())) {
            // What is left after bricks and walls is a landing. The flight test keeps a ball with
            // two such contacts in the queue from landing twice.
            flashWall(other->getTag());
        } else if (isInFlight(ball)) {
            landBall(ball);
        }
    }
    m_vecContacts.clear();
}

// Must be called for a sprite before it goes, or the queue would keep a dangling pointer. Entries
// are blanked, not erased, since erasing would shift the indexes that handleContacts is walking
// through.
void KorvaneGame::removeContacts(PhysicsSprite* sprite) {
    for (auto& [ball, other] : m_vecContacts)
        if (ball == sprite || other == sprite)
            ball = other = nullptr;
}

void KorvaneGame::flashWall(int wallTag) {
    // Top, left and right become 0, 1 and 2, the index into the names, positions and running
    // flashes. A wall whose flash is still set ignores further hits.
    const int wall = wallTag - kTagTopWall;
    if (m_pWallFlash[wall])
        return;
    const std::string name = kWallFlashes[wall];
    m_pWallFlash[wall] =
        ui::playOnce(this, "spine/" + name, name, {kFramePositions[wall], kZBoard, kTagFirstWallFlash + wall});
}

void KorvaneGame::speedChecker(float /*seconds*/) {
    ++m_nSpeedCheckCount;
    const int ballsOut = ballCount() - m_nArriveCount;
    // With a limit of 100, 250 balls give 3, so speed 1.5 needs fewer than 45 balls out and 2.5
    // fewer than 15.
    const int hundreds = ballCount() / kMaxFlyingBalls + 1;
    for (const SpeedUp& step : kSpeedUps) {
        if (m_fSpeed < step.speed && m_nSpeedCheckCount >= step.fromSecond && ballsOut < step.ballsOut * hundreds) {
            setSpeed(step.speed);
            showSpeedBadge();
        }
    }
}

void KorvaneGame::showSpeedBadge() {
    Sprite* badge = ui::addSprite(this, "game/game_btn_speedup.webp", {kScreenCentre, kZSpeedBadge, kTagSpeedBadge});
    badge->setOpacity(0);
    badge->runAction(
        act::sequence(act::repeat(act::sequence(act::fadeIn(0.4f), act::fadeOut(0.4f)), 2), act::removeSelf()));
}

// The time scale belongs to the director's scheduler and not to this node, so it stays in force
// until resetSpeed sets it back to 1.
void KorvaneGame::setSpeed(float speed) {
    m_fSpeed = speed;
    Director::getInstance()->getScheduler().setTimeScale(speed);
}

void KorvaneGame::resetSpeed() {
    unschedule(&KorvaneGame::speedChecker);
    m_nSpeedCheckCount = 0;
    setSpeed(1);
}

void KorvaneGame::startBallCheck() {
    schedule(&KorvaneGame::ballPosCheck, 1);
}

void KorvaneGame::stopBallCheck() {
    unschedule(&KorvaneGame::ballPosCheck);
}

// Such a ball might never touch the floor, so landing could not be left to its contacts.
void KorvaneGame::ballPosCheck(float /*seconds*/) {
    for (Ball* ball : m_pBallArray) {
        // A ball falls asleep only when it is wedged.
        if (isInFlight(ball) && (!kPlayingField.contains(ball->getPosition()) || !ball->getBody()->IsAwake()))
            sendHome(ball, act::moveTo(0, m_vLaunchPos));
    }
}
