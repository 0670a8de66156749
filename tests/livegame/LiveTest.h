#pragma once

#include "drive/Driver.h"
#include "livegame/GameScene.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

namespace live {

using LiveGame::BlockKind;
using LiveGame::Cell;

struct Block {
    Cell cell;
    BlockKind kind = BlockKind::Square;
    int hp = 0;
};

struct Map {
    std::vector<Block> blocks;
    int balls = 50;
    std::vector<Block> obstacles;
};

// Straight up from the launcher.
constexpr int kMiddle = 5;
// Out of the way of a stream that goes straight up, and keeps a stage from ending.
constexpr Block kKeeper{{0, 13}, BlockKind::Square, 9999};
// Reaches the bottom row with the first descent, far from the stream.
constexpr Block kDoom{{0, 1}, BlockKind::Square, 9999};
constexpr float kDescentSeconds = 4;
constexpr int kRubies = 1000;

// The game with the shipped assets, but with maps of the test's own.
class LiveTest : public testing::Test {
protected:
    // Every stage gets the map.
    void launch(const Map& map, int stage = 1, int rubies = kRubies);
    void writeMap(int stage, const std::string& json);
    void tapStageCard(int stage);
    // Launches, taps through the menu and waits until the stage takes touches.
    void enter(const Map& map, int stage = 1, int rubies = kRubies);
    // The same, and then fires straight up.
    void play(const Map& map, int rubies = kRubies);
    void awaitStart();
    void awaitNewScene();
    void awaitButton(int id, float seconds = 15);
    void confirmInPause(int id);
    void removeAssets();

    LiveGame::GameScene& scene() const;
    bool isAtMenu() const;
    // -1 when no block is anchored there.
    int hpAt(Cell cell) const;
    int rubies() const;
    int timesHeard(int sound) const;

    support::TempFolder m_assets;
    std::unique_ptr<drive::Driver> game;
};

} // namespace live
