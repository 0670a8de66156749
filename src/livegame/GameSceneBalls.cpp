/*
 * Moves balls through a cycle of ids: ready, launched, landed, returned and ready again. ShotBall
 * fills m_vecReadyBall, LaunchStep sends balls out at intervals, and landing or warping is first
 * only flagged on the ball. Refresh_BallList then acts on the flags and parks landed balls, which
 * RecycleBall makes ready for another launch. A single ball sprite can stand for several balls of
 * the count, carrying their number as its damage.
 */
#include "livegame/GameScene.h"
#include "livegame/Physics.h"
#include "livegame/Resources.h"

#include <algorithm>
#include <numeric>

namespace LiveGame {

using namespace engine;

namespace {

// The corners of each ball shape; a circle has none. Two of the four-cornered ones lie flat.
constexpr int kBallCorners[] = {0, 4, 3, 5, 5, 8, 4, 4};

// Shape 6 has four corners as well but is built as a regular polygon, not as an upright square.
constexpr bool isSquareBall(int shape) {
    return shape == 1 || shape == 7;
}

// The distance between the balls of one launch group, in ball diameters.
constexpr float kGroupSpacing = 0.70710677f;

void addBallFixture(b2Body& body, int shape, float radius) {
    // Shape 0 and numbers outside the table fall back to a circle, which also keeps the lookup
    // below in range.
    if (shape <= 0 || shape >= std::ssize(kBallCorners))
        addCircle(body, {}, radius, kGroupBall);
    else if (isSquareBall(shape))
        addPolygon(body, rectangle({-radius, -radius}, {2 * radius, 2 * radius}), kGroupBall);
    else
        addPolygon(body, regularPolygon(kBallCorners[shape], radius), kGroupBall);
}

int takeFront(std::deque<int>& ids) {
    const int id = ids.front();
    ids.pop_front();
    return id;
}

} // namespace

bool GameScene::onTouchBg_Began(const Touch& touch) {
    if (!m_bEffectIdle || !m_bStarted)
        return false;
    if (std::exchange(m_bFirstTouch, false))
        Refresh_Tutorial();
    // This only prepares the shot; balls leave in LaunchStep, so the aim set next already applies
    // to the first one. A touch outside the field still shoots, with the previous aim.
    ShotBall();
    return AimAt(touch.location);
}

void GameScene::onTouchBg_Moved(const Touch& touch) {
    AimAt(touch.location);
}

// False, and no change, for a point outside the field.
bool GameScene::AimAt(Vec2 world) {
    if (!m_pWalls->containsWorldPoint(world))
        return false;
    const Vec2 offset = world - convertToWorldSpace(m_vLaunchPos);
    float angle = std::atan2(offset.y, offset.x);
    // Brings directions down and to the left next to the left limit. A touch at -170 degrees
    // becomes 190 and is clamped to the left margin; unshifted, it would be clamped to the right
    // one.
    if (angle < -kPi / 2)
        angle += 2 * kPi;
    m_fAimAngle = std::clamp(angle, m_pMetaInfo->m_fAimMargin, kPi - m_pMetaInfo->m_fAimMargin);
    RefreshController();
    return true;
}

void GameScene::ShotBall() {
    if (m_bShooting)
        return;
    ClearBallList();
    m_bShooting = true;
    m_nBallsOut = 0;
    m_fAngleFixTimer = 0;
    m_nCombo = 0;
    // Starts the count at the full interval so that the first ball needn't wait.
    m_nLaunchTick = m_pMetaInfo->m_nShotInterval;
    // The ids run from 0 to the divisor less one, which caps the sprites of a shot however large
    // the ball count grows.
    m_vecReadyBall.resize(m_pMetaInfo->m_nDamageDivisor);
    std::iota(m_vecReadyBall.begin(), m_vecReadyBall.end(), 0);
}

void GameScene::SetBallData(int count, float x) {
    // A count or x of -1 means that the present value stays.
    if (count != -1)
        m_nBallCount = count;
    m_vLaunchPos.y = m_vNextLaunchPos.y = m_pMetaInfo->m_vOrigin.y;
    if (x != -1) {
        const float margin = m_pListener->Game_GetBallDoubleRaduis() / 2 + 1;
        const float left = m_pMetaInfo->m_vOrigin.x + margin;
        const float right = m_pMetaInfo->m_vOrigin.x + kColumns * m_pMetaInfo->m_sizeCell.width - margin;
        // If the ball is wider than the board, left exceeds right; ordering the two keeps the
        // bounds valid for std::clamp.
        m_vLaunchPos.x = m_vNextLaunchPos.x = std::clamp(x, std::min(left, right), std::max(left, right));
    }
    for (int damage = 1; damage <= kBallImageCount; ++damage)
        Texture::load(m_pListener->Game_GetBallImage(damage));
    m_pLaunchBall->setTexture(m_pListener->Game_GetBallImage(1));
    m_pNextLaunchBall->setTexture(m_pLaunchBall->getTexture());
}

void GameScene::SetBall(int id) {
    auto* ball = autoreleased(new BallSprite({.m_nId = id,
                                              .m_fRadius = m_pListener->Game_GetBallDoubleRaduis() / 2,
                                              .m_nShape = m_pListener->Game_GetBallKind()}));
    b2Body* body = createBody(*m_pWorld, b2_dynamicBody, m_vLaunchPos);
    // Bullet bodies get continuous collision against other moving bodies too, so a fast ball
    // doesn't skip through them between steps.
    body->SetBullet(true);
    body->SetGravityScale(0);
    addBallFixture(*body, ball->m_data.m_nShape, ball->m_data.m_fRadius);
    setRecord(*body, ball->m_data);

    ball->setTexture(m_pListener->Game_GetBallImage(1));
    ball->setBody(body);
    // The id doubles as the tag by which GetBall finds the sprite.
    m_pBallLayer->addChild(ball, 0, id);
}

BallSprite* GameScene::GetBall(int id, bool create) {
    if (create && !m_pBallLayer->getChildByTag(id))
        SetBall(id);
    return static_cast<BallSprite*>(m_pBallLayer->getChildByTag(id));
}

std::vector<BallSprite*> GameScene::GetBallList() const {
    return childrenOf<BallSprite>(*m_pBallLayer);
}

void GameScene::LaunchStep() {
    // At least 1, so with 5 balls and a divisor of 20 launching stops after five sprites, though
    // more ids are ready.
    const int leastShare = std::max(1, m_nBallCount / m_pMetaInfo->m_nDamageDivisor);
    if (m_vecLaunchQueue.empty() && !m_vecReadyBall.empty() && m_nLaunchTick >= m_pMetaInfo->m_nShotInterval &&
        m_nBallsOut + leastShare <= m_nBallCount) {
        m_nLaunchTick = 0;
        m_vecLaunchQueue.push_back({0.0f});
    }
    // Sends out one group per call. Ticks count only while the queue is empty, so with single-ball
    // groups and an interval of 3, launches fall on calls 1, 4 and 7.
    if (!m_vecLaunchQueue.empty()) {
        for (const float offset : m_vecLaunchQueue.front())
            LaunchBall(offset);
        m_vecLaunchQueue.pop_front();
    }
    if (m_vecLaunchQueue.empty())
        ++m_nLaunchTick;
}

void GameScene::LaunchBall(float offset) {
    // The first balls carry one more, until the shares of those still at home make up the rest of the count.
    int share = m_nBallCount / m_pMetaInfo->m_nDamageDivisor;
    // With 45 balls and a divisor of 20, the base share is 2. The first five sprites carry 3 and
    // the other fifteen carry 2, which makes 15 + 30 = 45.
    if (share * std::ssize(m_vecReadyBall) < m_nBallCount - m_nBallsOut)
        ++share;
    m_nBallsOut += share;

    BallSprite* ball = GetBall(takeFront(m_vecReadyBall), true);
    ball->m_data.m_nDamage = share;
    ball->m_data.m_fIdleTime = 0;
    ball->setVisible(true);
    m_vecRefreshBalls.push_back(ball->m_data.m_nId);

    // Measured from straight up, so an offset shifts the ball sideways to its flight. Aiming
    // straight up, the turn is 0 and an offset of 1 moves it about 0.71 diameters to the right.
    const float turn = m_fAimAngle - kPi / 2;
    const Vec2 aside = Vec2(offset, 0).rotated(turn) * (kGroupSpacing * 2 * ball->m_data.m_fRadius);
    b2Body* body = ball->getBody();
    // A recycled body is still disabled here, so it is moved to the launch point before it can
    // touch anything, and the speeds of its last flight are overwritten below.
    body->SetTransform(toMetres(m_vLaunchPos + aside), turn);
    body->SetEnabled(true);
    body->SetGravityScale(m_pMetaInfo->m_fBallGravityScale);
    body->SetLinearVelocity(velocityAt(m_fAimAngle, m_pMetaInfo->m_fBallSpeed));
    body->SetAngularVelocity(0);
}

// Gliding blocks can press a ball through a wall or into an obstacle; one that starts inside a block can drop out
// without meeting the bottom line afresh; and one that flies along an axis can shuttle between two walls. None would
// come back.
void GameScene::LandStrayBalls() {
    for (const auto& child : m_pBallLayer->getChildren()) {
        auto& ball = static_cast<BallSprite&>(*child.get());
        BallData& data = ball.m_data;
        if (!ball.getBody()->IsEnabled() || data.m_bLanded)
            continue;
        data.m_fIdleTime += m_fStep;
        // Only flags and queues the ball; Refresh_BallList parks it, so the flag also keeps it
        // from being queued here again.
        if (data.m_fIdleTime > m_pMetaInfo->m_fBallIdleLimit || !IsInPlay(ball.getPosition())) {
            data.m_bLanded = true;
            m_vecRefreshBalls.push_back(data.m_nId);
        }
    }
}

bool GameScene::IsInPlay(Vec2 position) const {
    const MetaInfo& meta = *m_pMetaInfo;
    const Rect field{0, meta.m_vOrigin.y, meta.m_sizeField.width, meta.m_sizeField.height};
    if (!field.contains(position))
        return false;
    const Vec2 onBoard = position - meta.m_vOrigin;
    // The casts drop the fraction: 95 units into a board with cells 40 wide is column 2.
    return !IsHardCell(
        {static_cast<int>(onBoard.x / meta.m_sizeCell.width), static_cast<int>(onBoard.y / meta.m_sizeCell.height)});
}

// Parks the ball on the launch line until the next collection.
bool GameScene::DeleteBall(int id) {
    BallSprite* ball = GetBall(id);
    // A parked ball is disabled, so deleting it again can't enter its id twice. It stays visible
    // until RecycleBall hides it.
    if (ball && ball->getBody()->IsEnabled()) {
        ball->getBody()->SetEnabled(false);
        ball->setPositionY(m_vLaunchPos.y);
        m_vecReturnedBall.push_back(id);
    }
    return ball != nullptr;
}

void GameScene::ClearBallList() {
    for (const BallSprite* ball : GetBallList())
        DeleteBall(ball->m_data.m_nId);
}

bool GameScene::RecycleBall() {
    while (!m_vecReturnedBall.empty()) {
        BallSprite* ball = GetBall(takeFront(m_vecReturnedBall));
        if (!ball)
            return false;
        BallData& data = ball->m_data;
        m_vecReadyBall.push_back(data.m_nId);
        // Gives the ball's share back to the count still at home and clears it, so it can't be
        // returned twice.
        m_nBallsOut -= std::exchange(data.m_nDamage, 0);
        data.m_bTouched = data.m_bLanded = data.m_bWarp = false;
        // Some balls share a body and differ only in their image, so the next launch fetches that afresh.
        data.m_nShownDamage = -1;
        ball->setVisible(false);
        // The radius or shape has changed since this ball was built. Its id stays ready, and the
        // next launch builds a fitting ball through GetBall.
        if (data.m_fRadius != m_pListener->Game_GetBallDoubleRaduis() / 2 ||
            data.m_nShape != m_pListener->Game_GetBallKind())
            destroyWithBody(*ball);
    }
    return true;
}

void GameScene::QueueAllBalls() {
    for (const BallSprite* ball : GetBallList())
        m_vecRefreshBalls.push_back(ball->m_data.m_nId);
}

void GameScene::Refresh_BallList() {
    // An id may be queued more than once; the flags and the shown damage are settled on the first
    // pass. Nothing called from this loop may add to the list, as that would invalidate the
    // iteration.
    for (const int id : m_vecRefreshBalls) {
        BallSprite* ball = GetBall(id);
        if (!ball)
            continue;
        BallData& data = ball->m_data;
        const int damage = GetContactDamage(data);
        if (std::exchange(data.m_nShownDamage, damage) != damage)
            ball->setTexture(m_pListener->Game_GetBallImage(damage));
        if (std::exchange(data.m_bWarp, false))
            WarpBall(*ball);
        if (data.m_bLanded)
            DeleteBall(id);
    }
    m_vecRefreshBalls.clear();
}

void GameScene::WarpBall(BallSprite& ball) {
    const BlockSprite* entrance = nullptr;
    const BlockSprite* exit = nullptr;
    for (const BlockSprite* block : GetBlockSprites()) {
        if (isWarp(block->m_data.m_nKind))
            (block->m_data.m_nKind == BlockKind::Warp01 ? entrance : exit) = block;
        if (entrance && exit) {
            // Keeps the ball's offset from the entrance: with the entrance at (100, 200) and the
            // exit at (300, 400), a ball at (110, 190) moves to (310, 390). Travel runs from
            // Warp01 to the other kind, and a ball stays put if either is missing.
            const Vec2 target = ball.getPosition() + exit->getPosition() - entrance->getPosition();
            const Vec2 low = GetBlockPos({1, 1});
            const Vec2 high = GetBlockPos({kColumns - 1, kEntryRow - 1});
            ball.setPosition({std::clamp(target.x, low.x, high.x), std::clamp(target.y, low.y, high.y)});
            return;
        }
    }
}

// Both bonuses may apply at once: a share of 2 with bonuses of 3 and 5 hits for 10. The share
// itself stays unchanged, because RecycleBall subtracts it from m_nBallsOut.
int GameScene::GetContactDamage(const BallData& ball) const {
    return ball.m_nDamage + (m_vecItemTime[kItemPlusBalls1] > 0 ? m_pMetaInfo->m_nItemBonusDamage2 : 0) +
           (m_vecItemTime[kItemPlusBalls2] > 0 ? m_pMetaInfo->m_nItemBonusDamage3 : 0);
}

} // namespace LiveGame
