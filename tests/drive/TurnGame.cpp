/*
 * Plays the turn-based game through a `Driver`: starts a stage, aims, shoots and waits for the
 * next turn. `playTurn` joins `shoot` and `awaitTurn`, and `playToTheEnd` repeats it. The game is
 * looked up anew for each question, and a missing one is reported by an exception.
 */
#include "drive/TurnGame.h"

#include "core/hGameControl.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"

#include <fmt/core.h>

#include <stdexcept>

namespace drive {
namespace {

constexpr float kLongestTurnSeconds = 600;
constexpr float kButtonSlideSeconds = 0.15f;

KorvaneGame& runningGame() {
    if (!KorvaneGame::isInstance())
        throw std::runtime_error("no turn-based game is running");
    return *KorvaneGame::getInstance();
}

} // namespace

// Kind and stage are set before the scene is created, and the old instance is destroyed so that a
// fresh game takes its place. The reference returned is good until the next start.
KorvaneGame& startGame(Driver& driver, _gameKind kind, int stage) {
    control().m_nGameKind = kind;
    control().m_nStage = stage;
    KorvaneGame::destroyInstance();
    driver.show(KorvaneGame::createScene());
    awaitTurn(driver);
    return runningGame();
}

// True when the player may shoot, false when the result layer is up. The limit is 600 s of game
// time, or 36,000 frames, and the wait afterwards takes 9.
bool awaitTurn(Driver& driver) {
    const auto ready = [] { return runningGame().m_nGameOrder == eGameOrder_Ready; };
    const auto over = [] { return runningGame().getChildByTag(eTag_ResultLayer) != nullptr; };
    if (!driver.waitUntil([&] { return ready() || over(); }, kLongestTurnSeconds))
        throw std::runtime_error(
            fmt::format("the turn is stuck in state {}", static_cast<int>(runningGame().m_nGameOrder)));
    driver.wait(kButtonSlideSeconds);
    return !over();
}

engine::Vec2 aimPoint(float degrees) {
    // As far out as the board allows, so that a flat shot still clears the lowest place that a finger may aim at.
    const engine::Vec2 launch = runningGame().m_vLaunchPos;
    const engine::Vec2 way = engine::Vec2(0, 1).rotated(-engine::toRadians(degrees));
    const float room = way.x > 0 ? board::kWidth - launch.x : launch.x;
    // The distance is 600 unless the side wall is nearer: with 300 of room, 60 degrees gives 300 /
    // 0.866 = 346. The lower bound of 0.01 avoids dividing by zero on a shot straight up.
    const engine::Vec2 point = launch + way * std::min(600.0f, room / std::max(std::abs(way.x), 0.01f));
    return {point.x, std::max(point.y, board::kFloorY + runningGame().m_fBallSize)};
}

void shoot(Driver& driver, float degrees) {
    driver.tap(aimPoint(degrees));
    // The tap has run two frames by now, so a game still in the ready state has not accepted the
    // shot.
    if (runningGame().m_nGameOrder == eGameOrder_Ready)
        throw std::runtime_error("the shot did not leave");
}

bool playTurn(Driver& driver, float degrees) {
    shoot(driver, degrees);
    return awaitTurn(driver);
}

bool playToTheEnd(Driver& driver, int mostTurns) {
    // The eight angles repeat, so the ninth turn uses 12 again. The result is true once the game
    // is over and false if `mostTurns` run out first, which includes a limit of 0.
    constexpr float kAngles[] = {12, -38, 61, -17, 44, -66, 28, -52};
    for (int turn = 0; turn < mostTurns; ++turn)
        if (!playTurn(driver, kAngles[turn % std::size(kAngles)]))
            return true;
    return false;
}

} // namespace drive
