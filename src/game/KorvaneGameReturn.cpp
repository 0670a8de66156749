/*
 * Brings the balls back to the launch point and closes the volley once they are in. landBall and
 * setBallCollect pass balls to sendHome, whose action ends in checkBallAllArrive; that adds up the
 * ball weights in m_nArriveCount and calls endVolley when the sum matches ballCount(). endVolley
 * then takes back the lent balls and starts the next turn or shows the result. The collections for
 * game end and undo tag the balls kBallOut and bypass this counting.
 */
#include "game/KorvaneGame.h"

#include "core/hGameControl.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/Board.h"
#include "game/SpriteBodies.h"
#include "popups/ResultLayer.h"
#include "ui/Ui.h"

using namespace engine;
using namespace board;

namespace {

// The first balls to come back stay in sight at the launch point.
constexpr int kShownAtHome = 2;

constexpr Vec2 kCountOffset{40, 20};
// A count is taken to be no wider than this, so with at least this much room its width is not
// measured.
constexpr float kWidestCount = 100;

} // namespace

void KorvaneGame::landBall(Ball* ball) {
    switch (turnState()) {
    case eGameOrder_Shoot:
        // The first ball to land decides where the next volley starts. The phase then moves on, so
        // later balls glide to this x instead of changing it.
        m_vLaunchPos.x = ball->getPosition().x;
        sendHome(ball, act::moveTo(0.1f, m_vLaunchPos));
        if (ballCount() > 1)
            advanceTurn(eGameOrder_Return);
        break;
    case eGameOrder_Return:
        sendHome(ball, glide(0.5f, m_vLaunchPos));
        break;
    default:
        sendHome(ball, act::moveTo(0, m_vLaunchPos));
    }
}

void KorvaneGame::sendHome(Ball* ball, Action way) {
    // Halting comes first because it stops all actions. A ball sent home a second time loses its
    // earlier callback and is counted once.
    halt(ball);
    ball->runAction(act::sequence(std::move(way), act::call([this, ball] { checkBallAllArrive(ball); })));
}

void KorvaneGame::parkBall(Ball* ball) {
    halt(ball);
    ball->removeChildByTag(kTagGlow);
    ball->getBody()->SetAngularVelocity(0);
    ball->getBody()->SetTransform(toMetres(m_vLaunchPos), 0);
    ball->setTag(kBallHome);
}

void KorvaneGame::checkBallAllArrive(Ball* ball) {
    if (turnState() == eGameOrder_End)
        return;
    if (ball->getTag() == kBallHome) {
        log::warning("[ZTLFIX][REENTRY_BLOCKED] arrive={} count={}", m_nArriveCount, ballCount());
        return;
    }
    if (m_nArriveCount >= kShownAtHome)
        ball->setVisible(false);
    // A ball can stand for several, so its weight is added, except that a won ball counts as one.
    // The tag must be read before parkBall overwrites it with kBallHome.
    m_nArriveCount += ball->getTag() == kBallWon ? 1 : ball->getUserData();
    parkBall(ball);
    setBallCount(m_nArriveCount);
    if (m_nArriveCount == ballCount() && !m_bBallAddPending)
        endVolley();
}

void KorvaneGame::endVolley() {
    disableVolleyButtons();
    m_nCombo = 0;
    resetSpeed();
    returnLentBalls();
    if (gameKind() == eGameKind_Ball100) {
        showResult(ResultLayer::createWith100BallMode(m_nScore));
        advanceTurn(eGameOrder_End);
    } else {
        startNextTurn();
    }
}

void KorvaneGame::returnLentBalls() {
    const int itemBalls = std::exchange(m_nItem2BallNum, 0);
    const int bonusBalls = std::exchange(m_nBonusBallNum, 0);
    // Item balls are taken back only if fewer than the balls in hand. With 30 balls, 10 from items
    // and 5 bonus balls in mode 1, 15 go and 15 stay; the loop never removes the last ball.
    int lent = itemBalls < ballCount() ? itemBalls : 0;
    if (control().m_nTempBonusBallMode == 1)
        lent += bonusBalls;
    for (; lent > 0 && ballCount() > 1; --lent)
        subtractionBall();
    // This ball may have been hidden on arrival, and it is the one that shows at the launch point.
    m_pBallArray.back()->setVisible(true);
    setBallCount(ballCount());
}

void KorvaneGame::subtractionBall() {
    if (ballCount() > kMaxFlyingBalls) {
        // Removing the last ball lets one older ball back into the group that flies. With a limit
        // of 100 and 150 balls that is index 49, as the group becomes 49 to 148.
        Ball* returning = m_pBallArray[ballCount() - kMaxFlyingBalls - 1];
        returning->setVisible(false);
        parkBall(returning);
    }
    removeLastBall();
}

void KorvaneGame::setBallCollect() {
    // The phase is tested before payForRecall, so a recall at the wrong moment costs nothing.
    if ((m_nGameOrder != eGameOrder_Shoot && m_nGameOrder != eGameOrder_Return) || !payForRecall())
        return;
    setGameOrder(eGameOrder_Collect);
    for (Ball* ball : m_pBallArray) {
        if (ball->getTag() == kBallHome || ball->getTag() == kBallOut)
            continue;
        if (isInFlight(ball))
            sendHome(ball, act::sequence(act::delay(random::real(0, 0.2f)),
                                         act::eased(ease::circleIn(), act::jumpTo(0.2f, m_vLaunchPos, 80, 1))));
        else
            sendHome(ball, act::sequence(glide(0.5f, m_vLaunchPos), act::delay(0.1f)));
    }
}

bool KorvaneGame::payForRecall() {
    if (!isMatch())
        return true;
    if (m_nFreeRecallCount > 0) {
        --m_nFreeRecallCount;
        return true;
    }
    return control().spendRuby(kRecallPrice);
}

void KorvaneGame::setGameEndBallCollect() {
    stopAllActions();
    dropAim();
    resetSpeed();
    for (Ball* ball : m_pBallArray) {
        halt(ball);
        ball->setTag(kBallOut);
        ball->runAction(act::moveTo(0.5f, m_vLaunchPos));
    }
}

void KorvaneGame::setGameUndoBallCollect() {
    stopAllActions();
    for (Ball* ball : m_pBallArray) {
        halt(ball);
        ball->setTag(kBallOut);
        // Only the front ball carries the callback, and it glides 0.05 seconds longer, so
        // undoNextEvent runs once, after the others have reached the launch point.
        if (ball == m_pBallArray.front())
            ball->runAction(act::sequence(glide(0.65f, m_vLaunchPos), act::call([this] { undoNextEvent(); })));
        else
            ball->runAction(glide(0.6f, m_vLaunchPos));
    }
}

void KorvaneGame::setBallCount(int count) {
    count += m_nBallCountOffset;
    if (m_pBallCountLabel && m_pBallCountLabel->getParent())
        m_pBallCountLabel->setString(fmt::format("x{}", count));
    else
        m_pBallCountLabel = ui::addText(this, fmt::format("x {}", count), 22, {m_vLaunchPos, kZBoard, kTagBallCount});

    Vec2 offset = kCountOffset;
    // Measuring means shaping the text, for every ball that comes home, so it is done only near the wall.
    const float room = kWidth - m_vLaunchPos.x - kCountOffset.x;
    if (room < kWidestCount) {
        // A label 80 wide with room for 60 gets an x offset of -64 instead of 40, which puts it on
        // the other side of the launch point.
        if (const float width = m_pBallCountLabel->getContentSize().width; width > room)
            offset.x = -0.8f * width;
    }
    m_pBallCountLabel->setPosition(m_vLaunchPos + offset);
}
