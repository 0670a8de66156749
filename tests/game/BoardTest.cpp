/*
 * Gives each board test its own game over a temporary asset folder, into which the test's map is
 * written. The constructor gets the driver past the intro, then startStage writes the map files
 * and starts the game. That sets the game pointer, which is null before, so helpers that read the
 * board must wait for startStage or start.
 */
#include "BoardTest.h"

#include "game/SpriteBodies.h"

#include <fmt/format.h>

#include <filesystem>

namespace fs = std::filesystem;

BoardTest::BoardTest() {
    for (const auto& entry : fs::directory_iterator(desktop::defaultAssetFolder()))
        if (entry.path().filename() != "map")
            fs::create_symlink(entry.path(), assets.path(entry.path().filename()));
    fs::create_directory(assets.path("map"));

    drive::Options options;
    options.settings.assetFolder = assets.path();
    options.player = drive::Player{.rubies = 1000};
    driver.emplace(options);
    driver->skipIntro();
}

void BoardTest::startStage(const std::vector<Cell>& cells, int balls, int rows) {
    std::vector<int> kinds(rows * GameUI::m_nColumnNum);
    std::vector<int> durabilities(kinds.size());
    for (const Cell& cell : cells) {
        // The file runs from the top row down: of 9 rows, row 9 comes first and row 1 last. A row
        // above the count makes the index negative, and at() throws.
        const int index = (rows - cell.row) * GameUI::m_nColumnNum + cell.column;
        kinds.at(index) = cell.kind;
        durabilities.at(index) = cell.durability;
    }
    support::writeFile(assets.path("map/mapdata1.txt"),
                       fmt::format("type=Tile Layer 1\ndata=\n{}\n\ntype=Tile Layer 2\ndata=\n{}\n",
                                   fmt::join(kinds, ","), fmt::join(durabilities, ",")));
    support::writeFile(assets.path("map/gamedata_savelv.txt"), fmt::format("s1:{},5,", balls));
    start(eGameKind_Stage);
}

void BoardTest::awaitState(_gameOrder order) {
    // A failed ASSERT leaves this function but not the test that called it.
    ASSERT_TRUE(driver->waitUntil([&] { return game->m_nGameOrder == order; }, 60)) << "in " << game->m_nGameOrder;
}

void BoardTest::retryFromPause() {
    driver->back();
    driver->tapButton("pause_retry");
    driver->tapButton("btn_yes");
}

void BoardTest::watchVideo() {
    driver->background();
    driver->foreground();
    driver->postInt('d');
    driver->wait(1);
}

int BoardTest::durabilityAt(int column, int row) const {
    return game->m_pBlock[row][column] ? game->m_pBlock[row][column]->m_nDurability : 0;
}

_blockKind BoardTest::kindAt(int column, int row) const {
    return game->m_pBlock[row][column] ? game->m_pBlock[row][column]->m_nBlockKind : eBlock_Empty;
}

testing::AssertionResult BoardTest::allBallsAreHome() const {
    for (int i = 0; i < game->ballCount(); ++i) {
        const KorvaneGame::Ball* ball = game->m_pBallArray[i];
        // Hidden balls further down the array may lie anywhere, but the last kMaxFlyingBalls must
        // be on the launch point even when hidden.
        const bool matters = ball->isVisible() || i >= game->ballCount() - board::kMaxFlyingBalls;
        if (board::isInFlight(ball) || (matters && (ball->getPosition() - game->m_vLaunchPos).length() > 0.1f))
            return testing::AssertionFailure() << "ball " << i << " is astray, with tag " << ball->getTag();
    }
    return testing::AssertionSuccess();
}
