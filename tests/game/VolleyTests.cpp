/*
 * Follows the balls through a volley, from the launch through hits, speeding up and recall until
 * they are home, with up to a thousand of them. The tests set up a board and a stock of balls,
 * shoot, and either let the turn finish or step in while balls still fly. Bricks move down a row
 * at the end of an ordinary turn, so one placed in row 5 is read back in row 4.
 */
#include "BoardTest.h"

#include "engine/Director.h"
#include "engine/Files.h"

#include <box2d/b2_body.h>

namespace {

// Every kind that a ball can meet, too strong to be cleared.
std::vector<Cell> crowdedBoard() {
    constexpr _blockKind kKinds[] = {eBlock_Normal,     eBlock_TriangleBL, eBlock_Empty,      eBlock_TriangleTR,
                                     eBlock_LaserCross, eBlock_Empty,      eBlock_TriangleBR, eBlock_Random,
                                     eBlock_TriangleTL, eBlock_Empty,      eBlock_Double};
    std::vector<Cell> cells{kBystander, {kMiddle, 4, eBlock_BombCross, 3}};
    // Fills rows 5 to 9 except for column 0. Eleven kinds over nine columns make each row start at
    // another kind. Every third index gets only 20, and as nine divides by three, those are
    // columns 3 and 6 in each row.
    for (int i = 0; i < 45; ++i)
        if (const int column = i % 9; column > 0)
            cells.push_back({column, 5 + i / 9, kKinds[i % std::size(kKinds)], i % 3 == 0 ? 20 : 4000});
    return cells;
}

float timeScale() {
    return engine::Director::getInstance()->getScheduler().getTimeScale();
}

} // namespace

using Volley = BoardTest;

// BoardTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EveryBall : public BoardTest, public testing::WithParamInterface<int> {};

TEST_P(EveryBall, ComesHomeWhateverItsShape) {
    constexpr int kShapes = 7;
    for (int shape = 0; shape < kShapes; ++shape) {
        for (const int size : {0, 4}) {
            // Kinds come in groups of seven shapes, so size 0 gives 0 to 6 and size 4 gives 28 to
            // 34.
            control().m_nBallKind = size * kShapes + shape;
            SCOPED_TRACE(control().m_nBallKind);
            startStage(crowdedBoard(), GetParam());
            for (const float degrees : {-35.0f, 82.0f, 9.0f}) {
                ASSERT_TRUE(playTurn(degrees));
                EXPECT_EQ(game->ballCount(), GetParam());
                EXPECT_TRUE(allBallsAreHome());
                EXPECT_EQ(timeScale(), 1);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Owned, EveryBall, testing::Values(1, 100, 1000));

TEST_F(Volley, AHundredHeavyBallsHitForTheWholeStock) {
    startStage({{kMiddle, 5, eBlock_Normal, 1000}}, 250);
    playTurn();
    // Each of the 250 balls counts once, which leaves 1000 - 250 = 750.
    EXPECT_EQ(durabilityAt(kMiddle, 4), 750);
}

TEST_F(Volley, TheFirstBallToLandFixesTheNextLaunchPoint) {
    startStage({kBystander}, 5);
    playTurn(5);
    // The ball rises 832 and falls as far at 5 degrees from upright. It drifts 2 * 832 * 0.0875,
    // about 146, and lands near 506.
    EXPECT_NEAR(game->m_vLaunchPos.x, 360 + 2 * 832 * std::tan(engine::toRadians(5)), 8);
    EXPECT_TRUE(driver->hasText("x5"));
}

TEST_F(Volley, SpeedsUpForItsLastBallsAndNotBeyondTheGame) {
    startStage({{kMiddle, 7, eBlock_Fixed}, {kMiddle, 8, eBlock_Normal, 999}}, 1);
    shoot(83);
    ASSERT_TRUE(driver->waitUntil([] { return timeScale() == 1.5f; }));
    EXPECT_TRUE(game->getChildByTag(board::kTagSpeedBadge));

    // The time scale belongs to the director's scheduler and not to one game, so the new game must
    // not inherit 1.5 from the volley it cuts off.
    start(eGameKind_Classic);
    EXPECT_EQ(timeScale(), 1);
}

TEST_F(Volley, ABallThatEscapesOrSticksIsTakenBack) {
    startStage({kBystander}, 2);
    shoot(20);
    driver->wait(0.15f);
    // One ball is put outside the 720 wide board and the other is stopped dead, so neither gets
    // home by flying on.
    game->m_pBallArray[0]->setPosition({900, 700});
    game->m_pBallArray[1]->getBody()->SetLinearVelocity({0, 0});

    EXPECT_TRUE(awaitTurn());
    EXPECT_TRUE(allBallsAreHome());
}

TEST_F(Volley, RecallBringsBackTheFiredAndTheUnfired) {
    startStage({{kMiddle, 7, eBlock_Normal, 100}}, 60);
    shoot();
    driver->wait(0.5f);
    driver->tapButton("ballreturn");
    awaitTurn();

    // Fewer than 15 hits from a stock of 60 show that the recall cut the volley short.
    EXPECT_GT(durabilityAt(kMiddle, 6), 85);
    EXPECT_TRUE(allBallsAreHome());
    EXPECT_EQ(control().m_nRuby, 1000);
}

TEST_F(Volley, WaitsForTheBallsThatItHasWon) {
    // So low that the only ball is home before the items have fallen.
    startStage({{kMiddle, 1, eBlock_PlusBall2}, {kMiddle, 2, eBlock_PlusBallAlt}, {kMiddle, 3, eBlock_Normal, 9}}, 1);
    shoot();
    awaitState(eGameOrder_BlockDown);
    // The first ball, two from one item and one from the other.
    EXPECT_EQ(game->ballCount(), 4);
    EXPECT_TRUE(allBallsAreHome());
}

TEST_F(Volley, ReadsNoFile) {
    std::vector<Cell> cells = crowdedBoard();
    cells.insert(cells.end(), {{kMiddle, 2, eBlock_PlusBall}, {kMiddle, 3, eBlock_PlusBall2}, {8, 2}});
    startStage(cells, 99);
    const std::vector<std::string> before = driver->missing();

    // The stage has to be set up before the folder changes. From here on, a file that the volley
    // asked for would join the missing ones.
    engine::files::setAssetFolder(assets.path("nowhere"));
    playTurn();
    EXPECT_EQ(driver->missing(), before);
}
