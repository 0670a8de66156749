/*
 * Plays live stages through the driver and checks how things move, once in the physics and once on
 * the screen. The first test fires a fixed list of shots at a fixed map, gathers score, bodies,
 * screen and saves into one text and compares it with a stored text, so a single differing
 * character fails it. The helpers before it each render one part of that text, and their wording
 * and order belong to the stored format. The second test compares drawn positions from one frame
 * to the next.
 */
#include "LiveTest.h"

#include "core/hGameControl.h"
#include "livegame/Resources.h"
#include "popups/ResultLayer.h"

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace live {

using namespace LiveGame;
using enum BlockKind;

using LiveMotion = LiveTest;

namespace {

namespace fs = std::filesystem;

// Turning blocks in the way of the stream, bricks to wear down and a stage that can be cleared.
const Map kRecordedMap{.blocks = {{{kMiddle, 5}, RotateTriangle500},
                                  {{3, 7}, RotateDaia551},
                                  {{7, 8}, RotateDaia501},
                                  {{2, 4}, Square, 40},
                                  {{8, 5}, Square, 25},
                                  {{kMiddle, 10}, Square, 60},
                                  {{1, 11}, Brick22, 30},
                                  {{9, 12}, Square, 15}},
                       .balls = 30};

// Frame at which the finger fires, and where.
constexpr std::pair<int, engine::Vec2> kShots[] = {
    {0, {360, 700}}, {200, {150, 900}}, {420, {640, 800}}, {650, {300, 1000}}, {900, {500, 650}}, {1150, {100, 600}},
};
constexpr int kRecordedFrames = 1500;
// Frames 0, 10, 20 and so on up to 1490 get a line, so a full run has 150 of them. The frames in
// kShots are multiples of ten as well, so the state right after each shot is in the record.
constexpr int kFramesPerLine = 10;

// Reads positions from the physics bodies and not from the sprites, so the way a frame is drawn
// between two steps cannot change the record. Fixed decimals keep differences below the last
// printed digit out of it, except where they tip the rounding.
std::string describeBodies(const GameScene& scene) {
    std::string line;
    for (const BallSprite* ball : scene.GetBallList()) {
        const b2Body& body = *ball->getBody();
        // A ball with a disabled body adds nothing to the line, so the moment a ball enters or
        // leaves play shows as well.
        if (body.IsEnabled())
            line +=
                fmt::format(" ball{}@{:.2f},{:.2f}", ball->m_data.m_nId, body.GetPosition().x * engine::kPixelsPerMetre,
                            body.GetPosition().y * engine::kPixelsPerMetre);
    }
    for (const Cell cell : scene.GetBlockList()) {
        const BlockSprite& block = *scene.GetBlock(cell);
        line += fmt::format(" block{},{}:{}", cell.column, cell.row, block.m_data.m_nHp);
        if (isTurning(block.m_data.m_nKind))
            line += fmt::format("@{:.3f}", block.getBody()->GetAngle());
    }
    return line;
}

// What the driver's `state` reports of the screen.
std::string describeScreen(const drive::Driver& game) {
    std::string text = fmt::format("stage {} ruby {}\n", control().m_nStage, control().m_nRuby);
    for (const drive::Button& button : game.buttons())
        text += fmt::format("button {} {} at {:.1f},{:.1f}\n", button.image, button.userData, button.position.x,
                            button.position.y);
    for (const std::string& label : game.texts())
        text += fmt::format("text {}\n", label);
    for (const java::Call& call : game.javaCalls())
        text += fmt::format("java {}\n", call.method);
    for (const std::string& toast : game.toasts())
        text += fmt::format("toast {}\n", toast);
    return text;
}

std::string describeSaves(const drive::Driver& game) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(game.dataPath()))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // A directory is listed in no particular order, so without sorting the same saves could give a
    // different text.
    std::ranges::sort(files);
    std::string text;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        std::stringstream contents;
        contents << in.rdbuf();
        text += fmt::format("save {}\n{}\n", file.filename().string(), contents.str());
    }
    return text;
}

// A file that cannot be opened gives an empty string, so a missing record shows up as a failed
// comparison and not as an exception.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

} // namespace

// The record was taken before the drawing learnt to show bodies between steps; it holds the stage, the hits, the score,
// where every body was, the saves and the screen.
TEST_F(LiveMotion, ARecordedRunPlaysTheSameAsBefore) {
    enter(kRecordedMap);
    std::string record;
    int frame = 0;
    for (; frame < kRecordedFrames && !game->findButton(ResultLayer::eButton_NextStage); ++frame) {
        // A frame with a shot taps instead of stepping. Shots are looked up by the loop's own
        // counter, so changing what a pass of the loop does shifts every later shot.
        const auto* shot = std::ranges::find(kShots, frame, &std::pair<int, engine::Vec2>::first);
        if (shot != std::end(kShots))
            game->tap(shot->second);
        else
            game->step();
        if (frame % kFramesPerLine == 0)
            record += fmt::format("frame {} score {} out {} hits {}{}\n", frame, scene().GetScore(),
                                  scene().GetBallsOut(), timesHeard(kSoundHit), describeBodies(scene()));
    }
    record += fmt::format("ended at frame {}\n", frame);
    record += describeScreen(*game);
    record += describeSaves(*game);

    // The temporary stream is closed at the end of this statement, so the comparison below already
    // reads the new file, and a run that writes the record compares it with itself.
    if (std::getenv("KORVANE_WRITE_RECORD"))
        std::ofstream(KORVANE_RECORDED_RUN) << record;
    EXPECT_EQ(record, readFile(KORVANE_RECORDED_RUN));
}

TEST_F(LiveMotion, EveryFlyingBallAndTurningBlockMovesInEveryFrame) {
    const Cell turning{3, 7};
    play({.blocks = {kKeeper, {turning, RotateDaia551}}, .balls = 30});
    game->wait(0.3f);
    std::map<int, engine::Vec2> before;
    float turnedBefore = scene().GetBlock(turning)->getDrawnRotation();
    int moves = 0;
    for (int frame = 0; frame < 24; ++frame) {
        game->step();
        std::map<int, engine::Vec2> now;
        for (const BallSprite* ball : scene().GetBallList()) {
            const int id = ball->m_data.m_nId;
            if (!ball->getBody()->IsEnabled())
                continue;
            now[id] = ball->getDrawnPosition();
            // A ball is compared only if it was also flying in the frame before. The first frame
            // therefore yields no moves.
            if (before.contains(id)) {
                // A ball flies 32 points a step, so a frame shows less than that, and more than nothing.
                const float travel = (now[id] - before[id]).length();
                EXPECT_GT(travel, 0) << "ball " << id << " in frame " << frame;
                EXPECT_LE(travel, 32) << "ball " << id << " in frame " << frame;
                ++moves;
            }
        }
        // The whole map is replaced, so a ball that stopped flying is forgotten and is not
        // measured across the pause if it flies again.
        before = now;
        const float turned = scene().GetBlock(turning)->getDrawnRotation();
        EXPECT_NE(turned, turnedBefore) << "frame " << frame;
        turnedBefore = turned;
    }
    // Without this the test would pass if no ball flew at all. With 23 comparable frames, 240
    // moves mean more than ten balls in the air on average.
    EXPECT_GT(moves, 24 * 10);
}

} // namespace live
