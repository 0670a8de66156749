/*
 * Turns one finger's touch into an aim and, when the finger lifts, into a volley. A touch on the
 * joystick sets the guide line's angle from the sideways offset, while a touch on the board points
 * the line at the finger. Both ways end in aimThrough, which stores m_vAimTarget for fireVolley
 * and casts a ray to the walls to place the ghost ball and the second guide line. Leaving the
 * allowed area puts the turn into AimCancel, and dropAim brings it back to Ready once the finger
 * is gone.
 */
#include "game/KorvaneGame.h"

#include "game/Board.h"
#include "game/GameArt.h"
#include "game/SpriteBodies.h"
#include "game/guidelineLayer.h"
#include "ui/Ui.h"

#include <box2d/b2_world.h>

#include <algorithm>

using namespace engine;
using namespace board;

namespace {

// Degrees from straight up, and the slope of that line.
constexpr float kWidestAim = 83;
constexpr float kFlattestSlope = 0.12278456f;
constexpr float kVerticalTargetY = 1281;

// A finger lets go of the aim by leaving these.
constexpr float kLowestDirectAimY = 170;
constexpr float kHighestJoyStickY = 360;
constexpr Vec2 kJoyStickPosition{kCentreX, 115.2f};

constexpr int kGhostOpacity = 120;

// Passes Box2D's ray reports on to the game. It holds only a reference, so it must not outlive the
// game; aimThrough keeps it on the stack for a single cast.
class RayCastClosestCallback : public b2RayCastCallback {
public:
    explicit RayCastClosestCallback(KorvaneGame& game) : m_game(game) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        return m_game.ReportFixture(fixture, point, normal, fraction);
    }

private:
    KorvaneGame& m_game;
};

// Extends the line from launch through the given point up to the ceiling. With the ceiling 800
// above launch, a point 100 right and 200 up gives slope 2, so the target lies 400 to the right. A
// vertical line has no slope and is handled first. A line that is too flat takes its sign from the
// side the point is on, so it still rises towards that side. The extra 1 in y carries the ray past
// the ceiling.
Vec2 aimTarget(Vec2 launch, Vec2 through) {
    if (through.x == launch.x)
        return {launch.x, kVerticalTargetY};
    float slope = (through.y - launch.y) / (through.x - launch.x);
    if (std::abs(slope) < kFlattestSlope)
        slope = through.x > launch.x ? kFlattestSlope : -kFlattestSlope;
    return {launch.x + (kCeilingY - launch.y) / slope, kCeilingY + 1};
}

} // namespace

void KorvaneGame::initJoyStick() {
    ui::addSprite(this, skinned("game_img_disjoystickbg"), {kJoyStickPosition, kZJoyStick, kTagJoyStickTrack});
    ui::addSprite(this, skinned("game_img_joystickbar"), {kJoyStickPosition, kZJoyStick, kTagJoyStickBar});
}

bool KorvaneGame::onTouchBegan(const Touch& touch) {
    if (m_nGameOrder != eGameOrder_Ready || m_nTouchMode != eTouch_None)
        return false;
    const Vec2 point = convertToNodeSpace(touch.location);
    if (isOnJoyStick(point)) {
        m_nTouchMode = eTouch_JoyStick;
        getChildByTag<Sprite>(kTagJoyStickTrack)->setTexture(skinned("game_img_enjoystickbg"));
        getChildByTag(kTagJoyStickBar)->setScale(1.5f);
    } else if (point.y >= kFloorY + m_fBallSize && point.y <= kCeilingY) {
        m_nTouchMode = eTouch_Direct;
    } else {
        return false;
    }
    // Finger and mode must both be set before onTouchMoved, which ignores any other finger. That
    // call gives the volley a target even if the finger never moves.
    m_nAimFinger = touch.id;
    m_pGuideLine->setPosition(m_vLaunchPos);
    m_pGuideLine->setVisible(true);
    onTouchMoved(touch);
    return true;
}

void KorvaneGame::onTouchMoved(const Touch& touch) {
    if (!isAimFinger(touch) || m_nGameOrder != eGameOrder_Ready)
        return;
    const Vec2 point = convertToNodeSpace(touch.location);
    if (m_nTouchMode == eTouch_JoyStick)
        setJoyStickMove(point);
    else
        aimDirectly(point);
}

void KorvaneGame::onTouchEnded(const Touch& touch) {
    if (!isAimFinger(touch))
        return;
    // Decided before dropAim, which turns AimCancel back into Ready; asked afterwards, a cancelled
    // aim would fire.
    const bool fire = m_nGameOrder == eGameOrder_Ready && !m_pBallArray.empty();
    removeChildrenByTag(kTagWarning);
    dropAim();
    if (fire)
        fireVolley();
}

void KorvaneGame::onTouchCancelled(const Touch& touch) {
    if (isAimFinger(touch))
        dropAim();
}

bool KorvaneGame::isAimFinger(const Touch& touch) const {
    return m_nTouchMode != eTouch_None && touch.id == m_nAimFinger;
}

// Does nothing without an active aim, so it can be called at any time.
void KorvaneGame::dropAim() {
    if (m_nTouchMode == eTouch_None)
        return;
    if (m_nTouchMode == eTouch_JoyStick)
        resetJoyStick();
    m_nTouchMode = eTouch_None;
    hideGuides();
    if (turnState() == eGameOrder_AimCancel)
        advanceTurn(eGameOrder_Ready);
}

// Leaves m_nTouchMode as it is: the finger stays claimed, so no second touch can start an aim, and
// its further moves are ignored because the turn is no longer Ready.
void KorvaneGame::cancelAim() {
    m_vShotVelocity.SetZero();
    hideGuides();
    setGameOrder(eGameOrder_AimCancel);
}

void KorvaneGame::hideGuides() {
    m_pGuideLine->setVisible(false);
    m_pSmallGuideLine->setVisible(false);
    removeChildrenByTag(kTagGhostBall);
}

bool KorvaneGame::isOnJoyStick(Vec2 point) const {
    const Size track = getChildByTag(kTagJoyStickTrack)->getContentSize();
    // The touch area is far taller than the track: it reaches three track heights below the centre
    // and one above, at the track's own width.
    const Vec2 corner = kJoyStickPosition - track.at(0.5f, 3);
    return Rect{corner.x, corner.y, track.width, 4 * track.height}.contains(point);
}

void KorvaneGame::setJoyStickMove(Vec2 point) {
    if (point.y > kHighestJoyStickY) {
        cancelAim();
        return;
    }
    const float reach = getChildByTag(kTagJoyStickTrack)->getContentSize().width / 2;
    const float offset = std::clamp(point.x - kCentreX, -reach, reach);
    getChildByTag(kTagJoyStickBar)->setPositionX(kCentreX + offset);
    // The offset maps linearly to the angle: with a reach of 200, a finger 100 to the right gives
    // 41.5 degrees. A track without width would divide by zero, hence the test. The rotation is
    // set before the guide line is asked for its point.
    m_pGuideLine->setRotation(reach > 0 ? offset / reach * kWidestAim : 0);
    aimThrough(convertToNodeSpace(m_pGuideLine->getGuideLinePoint()));
}

void KorvaneGame::resetJoyStick() {
    getChildByTag<Sprite>(kTagJoyStickTrack)->setTexture(skinned("game_img_disjoystickbg"));
    Node* bar = getChildByTag(kTagJoyStickBar);
    bar->setScale(1);
    bar->setPositionX(kCentreX);
}

void KorvaneGame::aimDirectly(Vec2 point) {
    if (point.y > kCeilingY || point.y <= kLowestDirectAimY) {
        cancelAim();
        return;
    }
    // A finger low on the board still aims from at least one ball size above the floor.
    point.y = std::max(point.y, kFloorY + m_fBallSize);
    const Vec2 way = point - m_vLaunchPos;
    // With x as the first argument, atan2 measures from straight up and positive to the right, so
    // a way of (100, 100) gives 45 degrees.
    m_pGuideLine->setRotation(std::clamp(toDegrees(std::atan2(way.x, way.y)), -kWidestAim, kWidestAim));
    aimThrough(point);
}

void KorvaneGame::aimThrough(Vec2 point) {
    m_vAimTarget = aimTarget(m_vLaunchPos, point);
    const Ball* ball = m_pBallArray.empty() ? nullptr : m_pBallArray.front().get();
    // The ray is cast only when there is a ball, as ReportFixture and showBounce read the first
    // and last ball without checking.
    if (ball) {
        RayCastClosestCallback closestWall(*this);
        m_pWorld->RayCast(&closestWall, toMetres(m_vLaunchPos), toMetres(m_vAimTarget));
    }
    m_pGuideLine->clipToBoard(ball);
    m_pSmallGuideLine->clipToBoard(ball);
}

// Box2D reports fixtures in no fixed order. Returning -1 ignores one, while returning the fraction
// cuts the ray there, so later reports can only be nearer. The last wall accepted is therefore the
// closest, and showBounce may run several times in one cast, each call overriding the one before.
float KorvaneGame::ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& /*normal*/, float fraction) {
    constexpr float kPassThrough = -1;
    const PhysicsSprite* wall = spriteOf(fixture);
    if (!wall || !isWallTag(wall->getTag()))
        return kPassThrough;

    // The ghost stops short of the wall, as a ball would.
    const float inset = m_pBallArray.front()->getContentSize().width / 5;
    const Vec2 hit = Vec2(point.x, point.y) * kPixelsPerMetre;
    const float rotation = m_pGuideLine->getRotation();
    Vec2 position = hit - Vec2(0, 2 * inset);
    // Off the top wall a heading of 30 degrees becomes 150, down and still to the right; off a
    // side wall it becomes -30, up and to the left.
    float bounce = 180 - rotation;
    if (wall->getTag() != kTagTopWall) {
        const Vec2 way = hit - m_vLaunchPos;
        // Moves back along the path until the ghost is one inset short of the wall sideways: for a
        // way of (200, 400) and an inset of 10 the factor is 0.95, giving (190, 380). A wall
        // nearer than the inset gives factor 0, the launch point itself.
        position = m_vLaunchPos + way * (1 - inset / std::max(std::abs(way.x), inset));
        bounce = -rotation;
    }
    showBounce(position, bounce);
    return fraction;
}

void KorvaneGame::showBounce(Vec2 position, float rotation) {
    auto* ghost = getChildByTag<Sprite>(kTagGhostBall);
    // The ghost is reused while the aim moves, and hideGuides removes it.
    if (!ghost)
        ghost = addChild(Sprite::create(), kZBoard, kTagGhostBall);
    ghost->setTexture(m_pBallArray.back()->getTexture());
    ghost->setOpacity(kGhostOpacity);
    ghost->setPosition(position);

    m_pSmallGuideLine->setPosition(position);
    m_pSmallGuideLine->setRotation(rotation);
    m_pSmallGuideLine->setVisible(true);
}
