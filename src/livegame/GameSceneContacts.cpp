/*
 * Handles the Box2D contact callbacks for balls. BeginContact notes hits and landings in the
 * records of ball and block and queues them in m_vecRefreshBalls and m_vecRefreshCells; removal
 * waits for the refresh, because Box2D allows no bodies to be destroyed during a callback.
 * PreSolve and PostSolve then decide how the ball moves on.
 */
#include "engine/Random.h"
#include "livegame/GameScene.h"
#include "livegame/Physics.h"

namespace LiveGame {

using namespace engine;

namespace {

// The random item throws a ball upward, this many degrees or more from the horizontal.
constexpr float kLeastRandomAngle = 15;
constexpr int kRevisionOdds = 10;

struct BallContact {
    b2Body& ball;
    b2Body& other;
    int otherGroup;
};

// Balls pass through each other, so a contact has one at most.
std::optional<BallContact> ballContact(b2Contact& contact) {
    b2Fixture* ball = contact.GetFixtureB();
    b2Fixture* other = contact.GetFixtureA();
    // Box2D does not promise which fixture comes first, so the two are swapped if the ball is not
    // the second.
    if (ball->GetFilterData().groupIndex != kGroupBall)
        std::swap(ball, other);
    if (contact.GetManifold()->pointCount == 0 || ball->GetFilterData().groupIndex != kGroupBall)
        return std::nullopt;
    return BallContact{*ball->GetBody(), *other->GetBody(), other->GetFilterData().groupIndex};
}

} // namespace

void GameScene::BeginContact(b2Contact* contact) {
    const auto hit = ballContact(*contact);
    if (!hit)
        return;
    BallData& ball = recordOf<BallData>(hit->ball);
    if (hit->otherGroup == kGroupBottomLine) {
        contact->SetEnabled(false);
        // A ball launched from below crosses the line before it has touched anything and must not
        // count as landed.
        if (ball.m_bTouched) {
            ball.m_bLanded = true;
            m_vecRefreshBalls.push_back(ball.m_nId);
        }
        return;
    }
    ball.m_bTouched = true;
    if (hit->otherGroup == kGroupBlock)
        HitBlock(hit->ball, recordOf<BlockData>(hit->other));
}

void GameScene::HitBlock(b2Body& ballBody, BlockData& block) {
    BallData& ball = recordOf<BallData>(ballBody);
    const int damage = GetContactDamage(ball);
    // Several hits in one step add up here and are taken off together in ApplyPendingDamage.
    block.m_nPendingDamage += damage;
    m_vecRefreshCells.push_back(block.m_vCell);
    if (isBreakable(block.m_nKind))
        ball.m_fIdleTime = 0;
    if (!isItem(block.m_nKind))
        return;

    // The fraction is dropped: a factor of 0.5 turns 3 damage into a charge of 1.
    block.m_nItemCharge += static_cast<int>(m_pMetaInfo->m_fItemDamageFactor * static_cast<float>(damage));
    block.m_bTriggered = !isWarp(block.m_nKind);
    if (block.m_nKind == BlockKind::Random) {
        // Between 15 and 165 degrees, so the ball goes upward and not too flat.
        const float degrees = random::real(kLeastRandomAngle, 180 - kLeastRandomAngle);
        ballBody.SetLinearVelocity(velocityAt(toRadians(degrees), m_pMetaInfo->m_fBallSpeed));
    } else if (block.m_nKind == BlockKind::Warp01) {
        ball.m_bWarp = true;
        m_vecRefreshBalls.push_back(ball.m_nId);
    }
}

void GameScene::PreSolve(b2Contact* contact, const b2Manifold*) {
    const auto hit = ballContact(*contact);
    // Balls fly through items undeflected. The hit was already counted in BeginContact, and a
    // direction given by the random item survives because the solver skips a disabled contact.
    if (m_pMetaInfo->m_bConstantSpeed && hit && hit->otherGroup == kGroupBlock &&
        isItem(recordOf<BlockData>(hit->other).m_nKind))
        contact->SetEnabled(false);
}

// The solver picks the direction; the speed never changes.
void GameScene::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
    const auto hit = ballContact(*contact);
    // Balls under gravity keep the speed the solver gave them.
    if (!m_pMetaInfo->m_bConstantSpeed || !hit || hit->ball.GetGravityScale() != 0)
        return;
    b2Vec2 direction = hit->ball.GetLinearVelocity();
    direction.Normalize();
    if (m_fAngleFixTimer >= m_pMetaInfo->m_fAngleFixTime) {
        const Vec2 revised = RevisionAngle({direction.x, direction.y});
        direction.Set(revised.x, revised.y);
    }
    // A ball brought to a standstill has no direction to scale, so it is sent away from the body
    // it hit.
    if (direction.Length() < b2_epsilon) {
        direction = hit->ball.GetPosition() - hit->other.GetPosition();
        direction.Normalize();
    }
    hit->ball.SetLinearVelocity(m_pMetaInfo->m_fBallSpeed * direction);
}

// Now and then tilts a direction that runs along an axis.
Vec2 GameScene::RevisionAngle(Vec2 direction) const {
    const float small = m_pMetaInfo->m_fRevisionSin;
    const float large = m_pMetaInfo->m_fRevisionCos;
    const bool vertical = std::abs(direction.x) < small;
    // Directions clear of both axes stay as they are, and so do nine in ten of the others.
    if ((!vertical && std::abs(direction.y) >= small) || random::between(1, kRevisionOdds) != 1)
        return direction;
    const Vec2 tilted = vertical ? Vec2(small, large) : Vec2(large, small);
    // Keeps the signs, so the ball does not turn back: with 0.1 and 0.995, (-0.02, -1) becomes
    // (-0.1, -0.995).
    return {direction.x < 0 ? -tilted.x : tilted.x, direction.y < 0 ? -tilted.y : tilted.y};
}

} // namespace LiveGame
