// Times the frames of real-time stages, without drawing, against the time that they spend inside the physics step.

#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "engine/Files.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"
#include "support/TempFolder.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <chrono>
#include <fmt/format.h>

namespace {

using namespace LiveGame;
using Clock = std::chrono::steady_clock;

constexpr double kAllowedRatio = 3;
constexpr int kFramesPerStage = 60 * 60;
constexpr int kFullRounds = 10;

Clock::duration g_insideStep;

double microseconds(Clock::duration time) {
    return std::chrono::duration<double, std::micro>(time).count();
}

engine::Scene* createStage(int stage) {
    return GameScene::createScene(GameMode::Real, stage, std::make_shared<exam_gameListener>());
}

// Every cell is taken but for the three lowest rows. The images must have been loaded by an earlier stage.
engine::Scene* createFullStage() {
    std::vector<int> kinds(30 * kColumns, 1), durabilities(kinds.size(), 40);
    kinds.resize(kinds.size() + 3 * kColumns, 0);
    const support::TempFolder assets;
    support::writeFile(assets.path("LiveRes/mapData/hardBlockList.txt"), "{}");
    support::writeFile(assets.path("LiveRes/mapData/mapData_N1.txt"),
                       fmt::format(R"({{"ballCount":100,"blockKindList":[{}],"blockHpList":[{}]}})",
                                   fmt::join(kinds, ","), fmt::join(durabilities, ",")));
    engine::files::setAssetFolder(assets.path());
    engine::Scene* scene = createStage(1);
    engine::files::setAssetFolder(desktop::defaultAssetFolder());
    return scene;
}

struct Tally {
    // The finger sweeps from side to side until the stage is won or lost.
    void play(drive::Driver& game, engine::Scene* stage) {
        game.show(stage);
        const GameScene& scene = *game.find<GameScene>();
        game.wait(1);
        game.down({360, 700});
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

    bool report(const char* name) const {
        const double ratio = microseconds(total) / microseconds(physics);
        fmt::print("{} ({} frames, {:.0f} blocks, {:.0f} flying balls): frame {:.1f} us, physics {:.1f} us, ratio "
                   "{:.2f} (at most {})\n",
                   name, frames, blocks / frames, balls / frames, microseconds(total) / frames,
                   microseconds(physics) / frames, ratio, kAllowedRatio);
        return ratio <= kAllowedRatio;
    }

    Clock::duration total{};
    Clock::duration physics{};
    long frames = 0;
    double blocks = 0;
    double balls = 0;
};

} // namespace

extern "C" void __real__ZN7b2World4StepEfii(b2World* world, float seconds, int velocityRounds, int positionRounds);

extern "C" void __wrap__ZN7b2World4StepEfii(b2World* world, float seconds, int velocityRounds, int positionRounds) {
    const auto start = Clock::now();
    __real__ZN7b2World4StepEfii(world, seconds, velocityRounds, positionRounds);
    g_insideStep += Clock::now() - start;
}

int main() {
    drive::Driver game({.player = drive::Player{.stagesCleared = 250}});
    game.skipIntro();
    hGameControl::getInstance()->m_nGameKind = eGameKind_Nonstop;

    Tally shipped, full;
    for (int stage = 500; stage <= 5000; stage += 250)
        shipped.play(game, createStage(stage));
    for (int round = 0; round < kFullRounds; ++round)
        full.play(game, createFullStage());
    const bool shippedOk = shipped.report("late stages");
    return full.report("full board") && shippedOk ? 0 : 1;
}
