/*
 * Plays a real-time stage in rounds of 0.75 seconds: it reads the scene into a View, lets
 * chooseAim pick an angle and taps in that direction, until the scene pauses. Only then are stars
 * and score read. The driver and the aiming start from the same seed.
 */
#include "Eye.h"
#include "Play.h"
#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"

#include <algorithm>
#include <stdexcept>

namespace bot {
namespace {

using namespace LiveGame;
using engine::Vec2;

constexpr Habits kHabits{.alarmRow = 4, .loveOfPockets = 0.3f, .widestAim = 76};
constexpr float kSecondsPerAim = 0.75f;
constexpr float kLongestStageSeconds = 400;
constexpr float kFingerDistance = 300;

Tile tileOf(const BlockData& block) {
    if (isBreakable(block.m_nKind))
        return {isBomb(block.m_nKind) ? Tile::Bomb : Tile::Brick, block.m_nHp};
    return {isItem(block.m_nKind) ? Tile::Item : Tile::Obstacle};
}

View lookAt(const GameScene& scene) {
    const MetaInfo& meta = *MetaInfo::getInstance();
    View view{.field = {0, meta.m_vOrigin.y, meta.m_sizeField.width, meta.m_sizeField.height},
              .firstCellCorner = meta.m_vOrigin,
              .cellSize = meta.m_sizeCell.width,
              .launch = {meta.m_sizeField.width / 2, meta.m_vOrigin.y},
              .balls = scene.GetBallCount(),
              .tiles = std::vector(kEntryRow, std::vector<Tile>(kColumns))};
    for (const Cell anchor : scene.GetBlockList()) {
        const BlockSprite* block = scene.GetBlock(anchor);
        if (!block)
            continue;
        // The block list gives one anchor for each block, so a block of several cells is spread
        // over its offsets. Each cell shows the full durability: a block of 3 hits on four cells
        // appears as four tiles of 3.
        std::vector<Cell> offsets{{0, 0}};
        if (isMultiCell(block->m_data.m_nKind))
            std::ranges::copy(meta.m_vecBrickCells[brickIndex(block->m_data.m_nKind)], std::back_inserter(offsets));
        // The view has just kEntryRow rows, so cells from that row upward are left out and never
        // index past its end.
        for (const Cell offset : offsets)
            if (const Cell cell = anchor + offset; cell.row < kEntryRow)
                view.tiles[cell.row][cell.column] = tileOf(block->m_data);
    }
    return view;
}

} // namespace

Outcome playRealTimeGame(int stage, unsigned seed) {
    drive::Driver driver({.player = drive::Player{.liveStagesCleared = stage - 1}, .seed = seed});
    driver.skipIntro();
    control().m_nGameKind = eGameKind_Nonstop;
    driver.show(GameScene::createScene(GameMode::Real, stage, std::make_shared<exam_gameListener>()));
    const GameScene& scene = *driver.find<GameScene>();
    if (!driver.waitUntil([&] { return scene.IsStarted(); }))
        throw std::runtime_error("the stage does not start");
    driver.wait(0.5f);

    std::mt19937 random(seed);
    Outcome outcome;
    // The offer to continue and the result both pause the scene.
    while (!scene.IsPaused()) {
        // Counted before the aim: 533 rounds make 399.75 seconds, and the next one throws.
        if ((outcome.seconds += kSecondsPerAim) > kLongestStageSeconds)
            throw std::runtime_error("the stage does not end");
        const View view = lookAt(scene);
        const float aim = chooseAim(view, kHabits, random);
        driver.tap(scene.convertToWorldSpace(view.launch + Vec2(0, kFingerDistance).rotated(-engine::toRadians(aim))));
        // Two frames are taken off for the tap, to keep the round to the time counted above.
        driver.wait(kSecondsPerAim - 2 * drive::kFrameSeconds);
    }

    // A negative state becomes zero stars, and so a stage that was not cleared.
    outcome.stars = std::max(0, control().getStageState(stage, eTab_Nonstop));
    outcome.cleared = outcome.stars > 0;
    // An estimate from the first interval alone, rounded down: 90 seconds at an interval of 8
    // would give 11.
    outcome.turns = static_cast<int>(outcome.seconds / MetaInfo::getInstance()->m_vecDownInterval.front());
    outcome.share = static_cast<float>(scene.GetScore()) / scene.GetStarScoreBase();
    return outcome;
}

} // namespace bot
