// Times opening the main menu for a new player and for one far up the stage table.

#include "drive/Driver.h"
#include "menus/MainMenuScene.h"

#include <algorithm>
#include <chrono>
#include <fmt/core.h>

namespace {

constexpr int kRounds = 301;
constexpr int kFarStage = 16000;
constexpr double kAllowedRatio = 1.5;

// From asking for the scene until its stage table stands; the median, without drawing.
double millisecondsToOpenAt(int stage) {
    drive::Driver game({.player = drive::Player{.stagesCleared = stage - 1}});
    game.skipIntro();

    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        game.show(MainMenuScene::scene(eTab_Stage));
        game.step(2);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!game.findButton("stageunlockbg_0", stage))
            throw std::runtime_error("the menu does not show the next stage");
    }
    std::ranges::sort(times);
    return times[kRounds / 2];
}

} // namespace

int main() {
    const double first = millisecondsToOpenAt(1);
    const double far = millisecondsToOpenAt(kFarStage);
    fmt::print("stage 1: {:.3f} ms\nstage {}: {:.3f} ms\nratio: {:.2f} (at most {})\n", first, kFarStage, far,
               far / first, kAllowedRatio);
    return far <= kAllowedRatio * first ? 0 : 1;
}
