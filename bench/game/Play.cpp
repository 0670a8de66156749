/*
 * Sets up what several benchmarks share: a silent sound device, a player at a given stage, a
 * started real-time stage and the path of a sweeping finger.
 */
#include "Play.h"

#include "core/hGameControl.h"
#include "engine/Audio.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"

#include <cmath>
#include <stdexcept>

namespace bench {

SilentSound::SilentSound() {
    // Must precede opening the device, since SDL picks its driver then. The variable stays set
    // afterwards.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!engine::audio::openDevice())
        throw std::runtime_error("SDL's dummy sound device does not open");
}

SilentSound::~SilentSound() {
    engine::audio::shutdown();
}

drive::Options playerAt(int stage) {
    drive::Options options;
    options.settings.logLevel = engine::log::Level::Warning;
    options.settings.matchServer = drive::kAbsentServer;
    options.player.emplace().stagesCleared = stage - 1;
    return options;
}

LiveGame::GameScene& startRealTime(drive::Driver& driver, int stage) {
    using namespace LiveGame;
    KorvaneGame::destroyInstance();
    // The game kind and stage are global state, set before the scene is created.
    control().m_nGameKind = eGameKind_Nonstop;
    control().m_nStage = stage;
    driver.show(GameScene::createScene(GameMode::Real, stage, std::make_shared<exam_gameListener>()));
    GameScene* scene = driver.find<GameScene>();
    if (!scene || !driver.waitUntil([&] { return scene->IsStarted(); }))
        throw std::runtime_error("the real-time stage did not start");
    // The start banner has yet to leave.
    driver.step(2);
    return *scene;
}

engine::Vec2 sweepingFinger(int frame) {
    // x swings between 20 and 700, and one full sweep takes about 565 frames.
    return {360 + 340 * std::sin(static_cast<float>(frame) / 90), 700};
}

} // namespace bench
