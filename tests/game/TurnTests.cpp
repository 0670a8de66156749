/*
 * Checks what follows a volley: the descent of the bricks, the loss and the continue, lent and won
 * balls, retry, undo and the target score. Each test lays out cells as column, row, kind and
 * durability, together with a number of balls, then plays turns and reads the board back. Row 0 is
 * the last row, so a brick that starts in row 1 loses the game after one ordinary turn, which is
 * how several tests reach the result.
 */
#include "BoardTest.h"

#include "core/hNetworkMessage.h"
#include "game/StageTimePannelLayer.h"
#include "popups/ResultLayer.h"

using Turn = BoardTest;

TEST_F(Turn, ABrickOnTheLastRowButOneWarnsAndOnTheLastEndsTheGame) {
    // The bricks go from row 2 to row 1, which warns, and then to row 0, which ends the game. The
    // laser item gets to row 0 a turn earlier and just vanishes.
    startStage({{0, 2, eBlock_Normal, 50}, {1, 2, eBlock_Normal, 50}, {8, 1, eBlock_LaserRow}}, 1);
    EXPECT_TRUE(playTurn());
    EXPECT_TRUE(driver->hasImage("warning"));
    EXPECT_EQ(kindAt(8, 0), eBlock_Empty);

    EXPECT_FALSE(playTurn());
    // Two bricks arrive in the same step, yet the loss must be judged once.
    EXPECT_EQ(std::ranges::count(game->getChildren(), eTag_ResultLayer, &engine::Node::getTag), 1);
}

TEST_F(Turn, AHighBoardRushesDownAndLendsBallsForOneVolley) {
    startStage({{0, 9, eBlock_Normal, 50}, {8, 12, eBlock_Normal, 50}}, 20, 12);
    playTurn();
    // Both bricks drop three rows in one turn, 9 to 6 and 12 to 9, and 48 balls are lent on top of
    // the 20. The next volley ends the loan.
    EXPECT_EQ(durabilityAt(0, 6), 50);
    EXPECT_EQ(durabilityAt(8, 9), 50);
    EXPECT_EQ(game->ballCount(), 20 + 3 * 16);

    playTurn();
    EXPECT_EQ(game->ballCount(), 20);
}

TEST_F(Turn, AStoredBonusRateIsKeptWithinReason) {
    // A negative rate lends nothing, and a huge one stops at 60 balls, 20 for each of the three
    // rows, which makes 62.
    for (const auto& [rate, balls] : {std::pair{-100, 2}, {100000, 2 + 3 * 20}}) {
        control().m_nTempBonusBallRate = rate;
        startStage({{0, 9, eBlock_Normal, 50}}, 2);
        playTurn();
        EXPECT_EQ(game->ballCount(), balls);
        EXPECT_EQ(game->m_nBonusBallNum, balls - 2);
    }
}

TEST_F(Turn, GoesOnWhileTheLastBonusAnimationStillShows) {
    startStage({{0, 9, eBlock_Normal, 50}}, 1);
    // An empty node under the animation's tag stands for one that has not gone yet. The turn must
    // not wait for it, and the brick must still rush from row 9 to row 6.
    game->addChild(engine::Node::create(), 0, board::kTagBonusAnimation);
    EXPECT_TRUE(playTurn());
    EXPECT_EQ(durabilityAt(0, 6), 50);
}

TEST_F(Turn, WaitsForTheBallsOfItemsThatReachTheFloor) {
    // In an ordinary descent, and in the last step of a rushing one.
    for (const auto& [itemRow, brickRow] : {std::pair{1, 7}, {3, 9}}) {
        // The item comes to row 0 in both cases, from row 1 in a single step and from row 3 in the
        // third. The one ball and the two won make 3.
        startStage({{0, brickRow, eBlock_Normal, 50}, {8, itemRow, eBlock_PlusBall2}}, 1);
        shoot();
        awaitState(eGameOrder_BottomBall);
        awaitState(eGameOrder_Ready);
        EXPECT_EQ(game->ballCount(), 3);
        EXPECT_TRUE(allBallsAreHome());
    }
}

TEST_F(Turn, ABallFromTheFloorDoesNotReopenALostGame) {
    startStage({kBystander, {0, 1, eBlock_Normal, 50}, {8, 1, eBlock_PlusBall}}, 1);
    EXPECT_FALSE(playTurn());
    // Time for the won ball to arrive. It raises the count to 2 but must not turn the ended game
    // back to ready.
    driver->wait(2);
    EXPECT_EQ(game->m_nGameOrder, eGameOrder_End);
    EXPECT_EQ(game->ballCount(), 2);
}

TEST_F(Turn, AContinueBlastsTheThreeLowestRowsOfBricks) {
    startStage(
        {{0, 1, eBlock_Normal, 50}, {1, 3, eBlock_Normal, 50}, {2, 3, eBlock_LaserRow}, {1, 4, eBlock_Normal, 50}}, 1);
    EXPECT_FALSE(playTurn());
    driver->tapButton(ResultLayer::eButton_Continue);
    awaitState(eGameOrder_Ready);

    // The turn has moved everything down by one. Rows 0 to 2 lose their bricks, but the laser item
    // stays in row 2, and the brick now in row 3 keeps its 50.
    EXPECT_EQ(kindAt(0, 0), eBlock_Empty);
    EXPECT_EQ(kindAt(1, 2), eBlock_Empty);
    EXPECT_EQ(kindAt(2, 2), eBlock_LaserRow);
    EXPECT_EQ(durabilityAt(1, 3), 50);
    EXPECT_TRUE(playTurn());
}

TEST_F(Turn, AVideoPaysForTheFirstContinueOnly) {
    bridge().m_bAdsDisabled = false;
    bridge().m_bRewardAdReady = true;
    startStage({{0, 1, eBlock_Normal, 50}, {0, 4, eBlock_Normal, 50}}, 1);
    EXPECT_FALSE(playTurn());
    driver->tapButton(ResultLayer::eButton_VideoContinue);
    watchVideo();

    EXPECT_FALSE(driver->find<ResultLayer>());
    EXPECT_EQ(game->m_nGameOrder, eGameOrder_Ready);
    EXPECT_EQ(kindAt(0, 0), eBlock_Empty);
    EXPECT_EQ(control().m_nRuby, 1000);

    driver->postInt('c');
    // The brick from row 4 stands in row 3 after the first loss, so it goes to 2, to 1 and, in the
    // third turn, to 0.
    EXPECT_TRUE(playTurn());
    EXPECT_TRUE(playTurn());
    EXPECT_FALSE(playTurn());
    EXPECT_FALSE(driver->findButton(ResultLayer::eButton_VideoContinue));
    driver->tapButton(ResultLayer::eButton_Continue);
    EXPECT_EQ(control().m_nRuby, 1000 - 300);
}

TEST_F(Turn, ARetryUnderTheStartAnimationLeavesTheGaugeEmpty) {
    control().m_nGameKind = eGameKind_Stage;
    control().m_nStage = 1;
    driver->show(KorvaneGame::createScene());
    retryFromPause();
    driver->wait(0.5f);
    EXPECT_EQ(driver->find<StageTimePannelLayer>()->m_pGauge->getPercentage(), 0);
}

TEST_F(Turn, ARetryCancelsThePendingJudgementAndResult) {
    // With 50 the brick survives and the retry falls into the descent; with 1 it is cleared and
    // the retry falls into the end of the game. Either way, a step still pending from the old game
    // would move the new one out of its first state during the wait.
    for (const auto& [durability, moment] : {std::pair{50, eGameOrder_BlockDown}, {1, eGameOrder_End}}) {
        startStage({{kMiddle, 5, eBlock_Normal, durability}}, 1);
        shoot();
        awaitState(moment);
        retryFromPause();
        driver->wait(0.7f);
        EXPECT_EQ(game->m_nGameOrder, eGameOrder_Init);

        EXPECT_TRUE(awaitTurn());
        EXPECT_EQ(durabilityAt(kMiddle, 5), durability);
        EXPECT_EQ(game->m_nScore, 0);
    }
}

TEST_F(Turn, ARetryInMidVolleyStartsClassicAfresh) {
    start(eGameKind_Classic);
    for (const float degrees : {20.0f, -40.0f, 55.0f})
        playTurn(degrees);
    shoot(70);
    retryFromPause();
    awaitTurn();

    EXPECT_EQ(game->m_nTurnCount, 1);
    EXPECT_EQ(game->ballCount(), 1);
    EXPECT_TRUE(allBallsAreHome());
    EXPECT_THAT(game->m_pBlock[8], testing::Each(nullptr));
    EXPECT_TRUE(playTurn());
}

TEST_F(Turn, TheTargetCountsTheBoardAndEachRowToCome) {
    std::vector<Cell> cells;
    // Ten bricks fill rows 6 and 7, five to a row, and the twenty after them fill rows 10 to 14,
    // four to a row.
    for (int i = 0; i < 10; ++i)
        cells.push_back({i % 5, 6 + i / 5});
    for (int i = 0; i < 20; ++i)
        cells.push_back({i % 4, 10 + i / 4});
    startStage(cells, 1, 15);
    EXPECT_EQ(game->getTargetScore(), 710);
}

TEST_F(Turn, StarsFollowTheScoreAndAnUndoTakesThemBack) {
    // Seven bricks set a target of 100, which the bomb and its three neighbours just reach.
    startStage({{kMiddle, 3, eBlock_BombRow, 1}, {0, 3}, {1, 3}, {2, 3}, {0, 7}, {1, 7}, {2, 7}}, 40);
    // One star is there before any score, and all three once the score equals the target.
    EXPECT_EQ(game->getNowStarNum(), 1);
    shoot();
    driver->wait(1);
    EXPECT_EQ(game->m_nScore, 100);
    EXPECT_EQ(game->getNowStarNum(), 3);

    driver->tapButton("undoitem");
    awaitTurn();
    EXPECT_EQ(game->m_nScore, 0);
    EXPECT_EQ(game->getNowStarNum(), 1);
}
