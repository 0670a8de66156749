// Times the frames of late real-time stages, without drawing, against the time that they spend inside the physics step.

#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <chrono>
#include <fmt/core.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kAllowedRatio = 3;
constexpr int kFramesPerStage = 60 * 60;

Clock::duration g_insideStep;

double microseconds(Clock::duration time) {
    return std::chrono::duration<double, std::micro>(time).count();
}

} // namespace

extern "C" void __real__ZN7b2World4StepEfii(b2World* world, float seconds, int velocityRounds, int positionRounds);

extern "C" void __wrap__ZN7b2World4StepEfii(b2World* world, float seconds, int velocityRounds, int positionRounds) {
    const auto start = Clock::now();
    __real__ZN7b2World4StepEfii(world, seconds, velocityRounds, positionRounds);
    g_insideStep += Clock::now() - start;
}

int main() {
    using namespace LiveGame;
    drive::Driver game({.player = drive::Player{.stagesCleared = 250}});
    game.skipIntro();
    hGameControl::getInstance()->m_nGameKind = eGameKind_Nonstop;

    Clock::duration total{}, physics{};
    long frames = 0;
    double blocks = 0, balls = 0;
    for (int stage = 500; stage <= 5000; stage += 250) {
        game.show(GameScene::createScene(GameMode::Real, stage, std::make_shared<exam_gameListener>()));
        const GameScene& scene = *game.find<GameScene>();
        game.wait(1);
        game.down({360, 700});
        // The finger sweeps from side to side until the stage is won or lost.
        for (int frame = 0; frame < kFramesPerStage; ++frame, ++frames) {
            g_insideStep = {};
            const auto start = Clock::now();
            game.move({360 + 340 * std::sin(frame / 90.0f), 700});
            if (scene.IsPaused())
                break;
            total += Clock::now() - start;
            physics += g_insideStep;
            blocks += scene.GetBlockList().size();
            balls += std::ranges::count_if(scene.GetBallList(), &b2Body::IsEnabled, &BallSprite::getBody);
        }
        game.up({360, 700});
    }
    const double ratio = microseconds(total) / microseconds(physics);
    fmt::print("{} frames, with {:.0f} blocks and {:.0f} flying balls on average\n", frames, blocks / frames,
               balls / frames);
    fmt::print("frame: {:.1f} us\nphysics: {:.1f} us\nratio: {:.2f} (at most {})\n", microseconds(total) / frames,
               microseconds(physics) / frames, ratio, kAllowedRatio);
    return ratio <= kAllowedRatio ? 0 : 1;
}
