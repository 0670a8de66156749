/*
 * Builds a private asset folder for each launch: links to the shipped files, with map files
 * written by the test in place of the shipped ones. The driver then runs the game on that folder,
 * and the other helpers tap and wait their way through it. Waits that run out throw, so a test
 * stops at the step that failed.
 */
#include "LiveTest.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "menus/MainMenuScene.h"
#include "popups/NoticeLayer.h"

#include <fmt/format.h>

#include <filesystem>

namespace live {

using namespace LiveGame;
namespace fs = std::filesystem;

namespace {

// The shipped maps are not linked, so stages above this number have no map at all.
constexpr int kStageCount = 30;
constexpr int kStagesToOpenTab = 250;
constexpr int kLiveTabButton = 30;

// A link that already exists makes create_symlink throw, so the target has to be cleared first.
// The entry left out is the one that the caller fills with files of its own.
void linkAllBut(const fs::path& from, const fs::path& to, const std::string& leftOut) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().filename() != leftOut)
            fs::create_symlink(entry.path(), to / entry.path().filename());
}

// The list begins with the highest row and ends with row 1. With bricks on rows 3 and 1, the one
// on row 3 falls in the first line and the other in the third. Rows count from 1 here, since row 0
// would land past the end.
std::string mapJson(const Map& map) {
    int rows = 0;
    for (const Block& block : map.blocks)
        rows = std::max(rows, block.cell.row);
    std::vector<int> kinds(rows * kColumns), durabilities(kinds.size());
    for (const Block& block : map.blocks) {
        const int index = (rows - block.cell.row) * kColumns + block.cell.column;
        kinds[index] = static_cast<int>(block.kind);
        durabilities[index] = block.hp;
    }
    return fmt::format(R"({{"ballCount":{},"blockKindList":[{}],"blockHpList":[{}]}})", map.balls,
                       fmt::join(kinds, ","), fmt::join(durabilities, ","));
}

// There is one layout, at index 0, and it is empty when the map has no obstacles. A triple names
// the row before the column, the reverse of Cell.
std::string obstacleJson(const Map& map) {
    std::vector<std::string> triples;
    for (const Block& block : map.obstacles)
        triples.push_back(fmt::format("[{},{},{}]", block.cell.row, block.cell.column, static_cast<int>(block.kind)));
    return fmt::format(R"({{"blockHardList":[[{}]]}})", fmt::join(triples, ","));
}

// Throws instead of using a fatal assertion, which works only in functions that return nothing;
// scene() has to return a reference.
void require(bool condition, const char* failure) {
    if (!condition)
        throw std::runtime_error(failure);
}

} // namespace

void LiveTest::launch(const Map& map, int stage, int rubies) {
    // The old game goes first, so that it is not running when its assets are removed.
    game.reset();
    removeAssets();
    const fs::path shipped = desktop::defaultAssetFolder();
    linkAllBut(shipped, m_assets.path("assets"), "LiveRes");
    linkAllBut(shipped / "LiveRes", m_assets.path("assets/LiveRes"), "mapData");
    support::writeFile(m_assets.path("assets/LiveRes/mapData/hardBlockList.txt"), obstacleJson(map));
    for (int number = 1; number <= kStageCount; ++number)
        writeMap(number, mapJson(map));

    drive::Options options{
        .player = drive::Player{.stagesCleared = kStagesToOpenTab, .liveStagesCleared = stage - 1, .rubies = rubies}};
    options.settings.assetFolder = m_assets.path("assets");
    game = std::make_unique<drive::Driver>(options);
    game->skipIntro();
    game->tapButton(kLiveTabButton);
}

void LiveTest::writeMap(int stage, const std::string& json) {
    support::writeFile(m_assets.path(fmt::format("assets/LiveRes/mapData/mapData_N{}.txt", stage)), json);
}

void LiveTest::removeAssets() {
    // Removing the tree deletes the links but does not follow them, so the shipped files stay.
    fs::remove_all(m_assets.path("assets"));
}

void LiveTest::tapStageCard(int stage) {
    game->tapButton("LiveRes/mainmenu", stage);
    require(game->waitUntil([&] { return game->find<GameScene>() != nullptr; }), "the stage did not open");
}

void LiveTest::enter(const Map& map, int stage, int rubies) {
    launch(map, stage, rubies);
    tapStageCard(stage);
    awaitStart();
}

void LiveTest::play(const Map& map, int rubies) {
    enter(map, 1, rubies);
    game->tap({360, 700});
}

void LiveTest::awaitStart() {
    require(game->waitUntil([&] { return game->hasImage("touch_text"); }), "the stage did not start");
}

void LiveTest::awaitNewScene() {
    // The weak reference turns empty when the old scene is destroyed. Call this right after the
    // tap: once the scene has been replaced, it would wait for the new one to go.
    const engine::WeakRef<engine::Node> old = game->scene();
    require(game->waitUntil([&] { return !old && !engine::Director::getInstance()->isChangingScene(); }),
            "the scene stayed");
}

void LiveTest::awaitButton(int id, float seconds) {
    require(game->waitUntil([&] { return game->findButton(id).has_value(); }, seconds), "the button did not appear");
}

void LiveTest::confirmInPause(int id) {
    game->tapButton("bt_pause");
    game->tapButton(id);
    game->tapButton(NoticeLayer::eButton_Yes);
    awaitNewScene();
}

GameScene& LiveTest::scene() const {
    GameScene* layer = game->find<GameScene>();
    require(layer, "no stage is running");
    return *layer;
}

bool LiveTest::isAtMenu() const {
    return game->find<MainMenuScene>() != nullptr;
}

int LiveTest::hpAt(Cell cell) const {
    const BlockSprite* block = scene().GetBlock(cell);
    return block ? block->m_data.m_nHp : -1;
}

int LiveTest::rubies() const {
    return control().m_nRuby;
}

int LiveTest::timesHeard(int sound) const {
    // The number is padded to two digits, so sound 7 is counted as "sound/07.wav".
    return static_cast<int>(std::ranges::count(game->sounds(), fmt::format("sound/{:02}.wav", sound)));
}

} // namespace live
