/*
 * Launches the game on a temporary asset folder and plays volleys in it frame by frame. The folder
 * links to the shipped assets, but its maps are written here, one stage of each game per ball
 * count. A volley hands its frames to one of two callers' functions, first for warming up and then
 * for measuring, and counts balls and blocks between the measured frames. One driver serves all
 * volleys, so every volley starts its stage anew.
 */
#include "FullStages.h"

#include "Play.h"
#include "drive/TurnGame.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "game/SpriteBodies.h"
#include "livegame/GameScene.h"

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

namespace bench {
namespace {

namespace fs = std::filesystem;

// The stage with so many balls has that number, too.
constexpr int kBallCounts[] = {100, 1000};
constexpr int kMeasuredFrames = 300;
constexpr int kRealTimeWarmUpFrames = 90;
constexpr float kAngles[] = {35, -60, 12, -28, 52, -8, 66, -44};

// Every cell of the nine rows, from the top: squares and triangles, and two lasers within the balls' reach.
constexpr int kTurnBasedKinds[] = {
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    1, 1,  1, 1, 1, 1, 1, 1,  1, //
    6, 18, 5, 1, 1, 1, 6, 18, 5, //
};

// Durability falls along the board and varies within each group of five cells, then scales with
// the balls. Cell 7 gets 999 - 14 - 80 = 905 with 100 balls and 9050 with 1,000. Multiplying
// before dividing keeps the integer result exact for these counts.
void writeTurnBasedMap(const std::string& path, int balls) {
    std::vector<int> durabilities;
    for (int cell = 0; cell < std::ssize(kTurnBasedKinds); ++cell)
        durabilities.push_back((999 - 2 * cell - 40 * (cell % 5)) * balls / 100);
    support::writeFile(path, fmt::format("type=Tile Layer 1\ndata=\n{}\n\n[layer]\ntype=Tile Layer 2\ndata=\n{}\n",
                                         fmt::join(kTurnBasedKinds, ","), fmt::join(durabilities, ",")));
}

// Every cell is taken but for the three lowest rows, without which the stage would be lost at once.
void writeRealTimeMap(const std::string& path, int balls) {
    std::vector<int> kinds(30 * LiveGame::kColumns, static_cast<int>(LiveGame::BlockKind::Square));
    // Sized before the empty rows are added to the kinds, so this list covers the 30 filled rows
    // and is three rows shorter than the other. A block gets 40 with 100 balls and 400 with 1,000.
    const std::vector<int> durabilities(kinds.size(), 40 * balls / 100);
    kinds.resize(kinds.size() + 3 * LiveGame::kColumns, 0);
    support::writeFile(path, fmt::format(R"({{"ballCount":{},"blockKindList":[{}],"blockHpList":[{}]}})", balls,
                                         fmt::join(kinds, ","), fmt::join(durabilities, ",")));
}

// Links the direct entries of one folder, so a subfolder becomes a single link to the whole of it.
// Names are compared without their path.
void linkAllBut(const fs::path& from, const fs::path& to, std::initializer_list<fs::path> leftOut) {
    fs::create_directories(to);
    for (const fs::path& entry : fs::directory_iterator(from))
        if (std::ranges::count(leftOut, entry.filename()) == 0)
            fs::create_symlink(entry, to / entry.filename());
}

drive::Options withFullMaps(const support::TempFolder& assets) {
    const fs::path shipped = desktop::defaultAssetFolder();
    // LiveRes is left out here and rebuilt by the next call as a real folder. Were it a link, the
    // maps written below would land among the shipped files.
    linkAllBut(shipped, assets.path(), {"map", "LiveRes"});
    linkAllBut(shipped / "LiveRes", assets.path("LiveRes"), {"mapData"});

    std::string rules;
    for (const int balls : kBallCounts) {
        // Gives one line per stage, such as "s100=100,1,".
        rules += fmt::format("s{0}={0},1,\n", balls);
        writeTurnBasedMap(assets.path(fmt::format("map/mapdata{}.txt", balls)), balls);
        writeRealTimeMap(assets.path(fmt::format("LiveRes/mapData/mapData_N{}.txt", balls)), balls);
    }
    support::writeFile(assets.path("map/gamedata_savelv.txt"), rules);
    support::writeFile(assets.path("LiveRes/mapData/hardBlockList.txt"), "{}");

    // The player stands at the highest stage number, 1000, so stage 100 already counts as cleared.
    drive::Options options = playerAt(std::ranges::max(kBallCounts));
    options.settings.assetFolder = assets.path();
    return options;
}

// Firing a hundred balls takes five seconds, and under a full stage the first would long be back. A body without a
// sprite means nothing to the game, so balls rebound from this one and never reach the floor.
void coverFloor(b2World& world) {
    b2EdgeShape cover;
    // Two-sided, so balls collide with the edge from above and from below. It lies half a unit
    // under the launch height and spans the board's width.
    cover.SetTwoSided(engine::toMetres({0, board::kLaunchY - 0.5f}),
                      engine::toMetres({board::kWidth, board::kLaunchY - 0.5f}));
    b2FixtureDef fixture;
    fixture.shape = &cover;
    fixture.friction = 0;
    // A default definition makes a static body at the origin, so the edge's points are world
    // positions. Box2D clones the shape, which is why the locals may end with this function.
    const b2BodyDef definition;
    world.CreateBody(&definition)->CreateFixture(&fixture);
}

double flyingBalls(const KorvaneGame& game) {
    return static_cast<double>(std::ranges::count_if(game.m_pBallArray, board::isInFlight));
}

double blocksOn(const KorvaneGame& game) {
    double blocks = 0;
    for (const auto& row : game.m_pBlock)
        blocks += static_cast<double>(std::ssize(row) - std::ranges::count(row, nullptr));
    return blocks;
}

struct Volley {
    void playTurnBased(int stage, float degrees) const {
        KorvaneGame& game = drive::startGame(driver, eGameKind_Stage, stage);
        const auto playFrame = [this] { driver.step(); };
        coverFloor(*game.m_pWorld);
        drive::shoot(driver, degrees);
        // The warm-up has no fixed length: it lasts until this ball has stopped waiting. The game
        // must own at least kMaxFlyingBalls balls, or the index would be invalid.
        while (game.m_pBallArray[game.ballCount() - board::kMaxFlyingBalls]->getTag() == board::kBallWaiting)
            warmUp(playFrame);

        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            measure(playFrame);
            // Counted after measure() has returned, so the counting does not add to the frame's
            // time.
            crowd.flyingBalls.add(flyingBalls(game));
            crowd.blocks.add(blocksOn(game));
        }
    }

    void playRealTime(int stage, int firstFrame) const {
        const LiveGame::GameScene& scene = startRealTime(driver, stage);
        // The finger goes down at this frame's position and moves on by one frame per call,
        // through warm-up and measurement alike. Round 1 starts at frame 70, where x is about 599.
        int frame = firstFrame;
        const auto playFrame = [&] { driver.move(sweepingFinger(++frame)); };
        driver.down(sweepingFinger(frame));
        for (int played = 0; played < kRealTimeWarmUpFrames; ++played)
            warmUp(playFrame);

        // A paused scene ends the volley early, so there may be fewer than 300 samples.
        for (int played = 0; played < kMeasuredFrames && !scene.IsPaused(); ++played) {
            measure(playFrame);
            crowd.flyingBalls.add(static_cast<double>(
                std::ranges::count_if(scene.GetBallList(), &b2Body::IsEnabled, &LiveGame::BallSprite::getBody)));
            crowd.blocks.add(static_cast<double>(scene.GetBlockList().size()));
        }
        driver.up(sweepingFinger(frame));
    }

    drive::Driver& driver;
    Crowd& crowd;
    const FullStages::FrameRunner& warmUp;
    const FullStages::FrameRunner& measure;
};

} // namespace

std::string Crowd::describe() const {
    return fmt::format("{} frames, on average {:.0f} balls in the air and {:.0f} blocks", blocks.count(),
                       flyingBalls.mean(), blocks.mean());
}

// The folder is declared before the driver, so it is filled before the game launches and removed
// after the game has gone.
FullStages::FullStages() : m_driver(withFullMaps(m_assets)) {
    m_driver.skipIntro();
}

void FullStages::playVolley(Game game, int balls, int round, Crowd& crowd, const FrameRunner& warmUp,
                            const FrameRunner& measure) {
    const Volley volley{m_driver, crowd, warmUp, measure};
    // The angles repeat after eight rounds: round 9 takes index 1, which is -60 degrees. The ball
    // count doubles as the stage number.
    if (game == Game::TurnBased)
        volley.playTurnBased(balls, kAngles[round % std::size(kAngles)]);
    else
        volley.playRealTime(balls, round * 70);
    m_driver.clearRecords();
    // The crowd may hold earlier volleys too, and the median covers them all. It is 0 once half of
    // the frames had no ball in flight: 0, 0, 5, 5 gives 0.
    if (crowd.flyingBalls.median() == 0)
        throw std::runtime_error("no ball was in the air");
}

} // namespace bench
