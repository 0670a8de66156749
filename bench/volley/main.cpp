// What a frame of a volley costs without drawing, against the part of it that is spent in the physics.

#include "drive/TurnGame.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"

#include <box2d/b2_world.h>
#include <fmt/core.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

// Crowded ones, which start with fewer than a hundred balls.
constexpr int kFirstStage = 300;
constexpr int kStages = 30;

// Sums over the stages measured with one ball count; `total` and `physics` are in microseconds.
struct Cost {
    int frames = 0;
    double total = 0;
    double physics = 0;
};

void measureVolley(drive::Driver& driver, KorvaneGame& game, float degrees, Cost& cost) {
    drive::shoot(driver, degrees);
    // The order must already be one of these two once the shot is made, or no frame is measured.
    while (game.m_nGameOrder == eGameOrder_Shoot || game.m_nGameOrder == eGameOrder_Return) {
        const Clock::time_point start = Clock::now();
        engine::Director::getInstance()->tick(drive::kFrameSeconds);
        cost.total += Microseconds(Clock::now() - start).count();
        // Box2D gives the time of its latest step in milliseconds, so 0.25 becomes 250
        // microseconds, the unit of `total`.
        cost.physics += game.m_pWorld->GetProfile().step * 1000;
        ++cost.frames;
    }
}

} // namespace

int main() {
    drive::Driver driver({.player = drive::Player{}});
    driver.skipIntro();
    for (const int balls : {100, 1000}) {
        Cost cost;
        for (int stage = kFirstStage; stage < kFirstStage + kStages; ++stage) {
            KorvaneGame& game = drive::startGame(driver, eGameKind_Stage, stage);
            // Tops the stage up to the wanted number: one that starts with 70 balls gets 30 or 930
            // more.
            game.addWaitingBalls(balls - game.ballCount());
            // Odd stages shoot at 35 degrees and even ones at -60, so each angle gets fifteen of
            // the thirty volleys.
            measureVolley(driver, game, stage % 2 ? 35 : -60, cost);
        }
        fmt::print("{:4} balls: {} frames, {:.1f} us a frame, {:.1f} us in the physics, ratio {:.2f}\n", balls,
                   cost.frames, cost.total / cost.frames, cost.physics / cost.frames, cost.total / cost.physics);
    }
}
