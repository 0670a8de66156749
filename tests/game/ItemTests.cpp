/*
 * Checks what the items in a stage do, what they cost and how they mix with volleys, undo and
 * rewarded videos. The tests set rubies, stocks and ad state through control() and bridge(), press
 * the buttons by name, and read the board and the ball count. Where a button may vanish, its place
 * is noted beforehand so that it can still be tapped.
 */
#include "BoardTest.h"

#include "core/hNetworkMessage.h"
#include "menus/shopLayer.h"

using Items = BoardTest;

TEST_F(Items, ThunderTakesAFifthAndOneOnceASecond) {
    startStage({{0, 5, eBlock_Normal, 1},
                {1, 5, eBlock_Normal, 5},
                {2, 5, eBlock_Normal, 10},
                {3, 5, eBlock_Normal, 99},
                {4, 5, eBlock_Normal, 100}},
               1);
    const engine::Vec2 button = driver->findButton("item1")->position;
    driver->tap(button);
    driver->tap(button);

    // A fifth is rounded down, then one more goes: 5 loses 1 + 1, 99 loses 19 + 1 and 100 loses 20
    // + 1, so the last two both end at 79.
    const int left[] = {0, 3, 7, 79, 79};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(durabilityAt(column, 5), left[column]);
    // Two taps used up one item, as the second came within the second.
    EXPECT_EQ(control().m_nItemNum1, hGameControl::kStartItems - 1);
    driver->wait(1.1f);
    EXPECT_TRUE(driver->findButton("item1"));
}

TEST_F(Items, ThunderCanClearAStageEvenUnderTheShop) {
    // Thunder takes the bomb's single point, and its blast along the row removes the 50. The shop
    // is opened before the clear has run its course.
    startStage({{0, 5, eBlock_BombRow, 1}, {5, 5, eBlock_Normal, 50}}, 1);
    driver->tapButton("item1");
    driver->tapButton("ballchange");
    driver->wait(1.5f);
    driver->back();

    EXPECT_EQ(game->m_nGameOrder, eGameOrder_End);
    EXPECT_TRUE(game->getChildByTag(eTag_ResultLayer));
}

TEST_F(Items, NothingCanBeBoughtBetweenAClearAndItsResult) {
    // With none in stock, a tap on item2 would have to be paid in rubies, so a purchase would
    // show.
    control().m_nItemNum2 = 0;
    for (const bool inVolley : {false, true}) {
        startStage({{0, 5, eBlock_Normal, 1}}, 30);
        driver->tapButton("item1");
        if (inVolley)
            shoot(80);
        driver->wait(0.2f);
        // Noted while the button is there, and tapped once the game has ended.
        const engine::Vec2 button = driver->findButton(inVolley ? "undoitem" : "item2").value().position;
        awaitState(eGameOrder_End);
        driver->tap(button);

        EXPECT_EQ(control().m_nRuby, 1000) << inVolley;
        EXPECT_EQ(game->m_nGameOrder, eGameOrder_End) << inVolley;
    }
}

TEST_F(Items, ExtraBallsLastForOneVolley) {
    startStage({{kMiddle, 5, eBlock_Normal, 100}}, 30);
    driver->tapButton("item2");
    EXPECT_FALSE(driver->findButton("item2"));
    playTurn();

    EXPECT_EQ(durabilityAt(kMiddle, 4), 100 - 85);
    // The count is back to the stage's own 30 as soon as the volley is over.
    EXPECT_EQ(game->ballCount(), 30);
    EXPECT_TRUE(driver->findButton("item2"));
}

TEST_F(Items, CostRubiesWhenNoneAreHeldAndThenOpenTheShop) {
    control().m_nItemNum1 = control().m_nItemNum2 = 0;
    // 199 pays for one item at 100. The 99 left do not pay for thunder, so the shop opens and the
    // bystander is not struck.
    control().m_nRuby = 199;
    startStage({kBystander}, 1);
    driver->tapButton("item2");
    EXPECT_EQ(control().m_nRuby, 99);

    driver->tapButton("item1");
    EXPECT_TRUE(driver->find<shopLayer>());
    EXPECT_EQ(durabilityAt(kBystander.column, kBystander.row), kBystander.durability);

    driver->back();
    shoot(80);
    driver->wait(0.3f);
    EXPECT_FALSE(driver->findButton("undoitem"));
}

TEST_F(Items, UndoTakesBackTheWholeVolley) {
    startStage({{kMiddle, 2, eBlock_PlusBall}, {kMiddle, 3, eBlock_Normal, 2}, {kMiddle, 5, eBlock_Double, 50}}, 30);
    // The double starts at 100. Of 30 balls, 2 go into the brick below it, and 28 reach it.
    playTurn(); // leaves the double at 72
    driver->tapButton("item1");
    driver->tapButton("item2");
    const int durability = durabilityAt(kMiddle, 4);
    const int balls = game->ballCount();
    const engine::Vec2 launch = game->m_vLaunchPos;
    // 72 less 14 and 1 is 57. An odd number cannot come from doubling, so the undo has to restore
    // the very value.
    ASSERT_EQ(durability % 2, 1);

    shoot(4);
    // Undone as late as the return of the balls, when the volley has done its damage.
    awaitState(eGameOrder_Return);
    driver->tapButton("undoitem");
    awaitTurn();

    EXPECT_EQ(durabilityAt(kMiddle, 4), durability);
    EXPECT_EQ(game->ballCount(), balls);
    EXPECT_EQ(game->m_vLaunchPos, launch);
    EXPECT_TRUE(allBallsAreHome());
    EXPECT_EQ(control().m_nRuby, 1000 - board::kUndoPrice);
    // The extra balls bought before the volley are still lent after the undo. Once they are
    // played, 31 remain: the stage's 30 and the one won in the first turn.
    EXPECT_FALSE(driver->findButton("item2"));
    playTurn();
    EXPECT_EQ(game->ballCount(), 31);
}

TEST_F(Items, UndoIsRefusedWhenTheRubiesWentDuringTheVolley) {
    startStage({kBystander}, 30);
    shoot();
    ASSERT_TRUE(driver->waitUntil([&] { return driver->findButton("undoitem").has_value(); }));
    // The rubies go after the button has appeared, so the price must be checked again at the tap.
    control().m_nRuby = board::kUndoPrice - 1;
    driver->tapButton("undoitem");
    EXPECT_EQ(control().m_nRuby, board::kUndoPrice - 1);
    EXPECT_NE(game->m_nGameOrder, eGameOrder_Collect);
}

TEST_F(Items, UndoPutsBackABallThatWasBeingWon) {
    startStage({kBystander, {kMiddle, 6, eBlock_PlusBall2}}, 5);
    shoot();
    ASSERT_TRUE(driver->waitUntil([&] { return game->m_bBallAddPending; }));
    driver->tapButton("undoitem");
    awaitTurn();
    // Still in row 6, since an undone volley does not bring the rows down.
    EXPECT_EQ(kindAt(kMiddle, 6), eBlock_PlusBall2);
    EXPECT_EQ(game->ballCount(), 5);
    EXPECT_TRUE(playTurn(60));
}

TEST_F(Items, FreeBallsAreOfferedInTheFirstTurnOnly) {
    control().m_bNoAds = true;
    startStage({kBystander}, 5);
    // The offer stands in for thunder during the first turn, and thunder is back in the next.
    EXPECT_FALSE(driver->findButton("item1"));
    driver->tapButton("rewarditem");
    EXPECT_EQ(game->ballCount(), 55);
    EXPECT_FALSE(driver->findButton("rewarditem"));

    playTurn();
    EXPECT_EQ(game->ballCount(), 5);
    EXPECT_TRUE(driver->findButton("item1"));
}

TEST_F(Items, AVideoLendsFiftyBallsThatSurviveAnUndo) {
    bridge().m_bRewardAdReady = true;
    startStage({{kMiddle, 7, eBlock_Normal, 100}}, 5);
    driver->tapButton("rewarditem");
    EXPECT_THAT(driver->commands(), testing::Contains(eJni_RewardAd));
    // Asking for the video lends nothing yet. The 50 balls come when it is reported as watched.
    EXPECT_EQ(game->ballCount(), 5);
    watchVideo();
    EXPECT_EQ(game->m_nGameOrder, eGameOrder_Ready);
    EXPECT_EQ(game->ballCount(), 55);

    shoot();
    driver->tapButton("undoitem");
    awaitTurn();
    EXPECT_FALSE(driver->findButton("rewarditem"));
    playTurn();
    // All 55 balls hit once, so the loan outlived the undo, and ended with the volley that was
    // played out.
    EXPECT_EQ(durabilityAt(kMiddle, 6), 100 - 55);
    EXPECT_EQ(game->ballCount(), 5);
}

TEST_F(Items, AVideoRewardInMidVolleyWaitsForTheNextTurn) {
    bridge().m_bRewardAdReady = true;
    startStage({kBystander}, 30);
    driver->tapButton("rewarditem");
    shoot();
    // Reported while the balls fly: the count stays at 30, and becomes 80 when the turn ends.
    driver->postInt('d');
    driver->wait(1);
    EXPECT_EQ(game->ballCount(), 30);

    awaitTurn();
    EXPECT_EQ(game->ballCount(), 80);
    driver->tapButton("item2");
    playTurn();
    EXPECT_EQ(game->ballCount(), 30);
}

TEST_F(Items, ANewSkinRemakesEveryBallWhereItWaits) {
    startStage({kBystander}, 37);
    // A slanted shot moves the launch point, so the new balls must appear there and not where the
    // stage began.
    playTurn(5);
    const float x = game->m_vLaunchPos.x;
    control().m_nBallKind = 29;
    game->setBallChange();

    EXPECT_EQ(game->ballCount(), 37);
    EXPECT_EQ(game->m_vLaunchPos, engine::Vec2(x, 185 + 18));
    EXPECT_TRUE(driver->hasImage("triangle36"));
    EXPECT_TRUE(allBallsAreHome());
}
