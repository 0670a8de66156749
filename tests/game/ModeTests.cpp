#include "core/hGameControl.h"
#include "drive/TurnGame.h"
#include "game/KorvaneGame.h"
#include "popups/ResultLayer.h"

#include <gmock/gmock.h>

using testing::IsEmpty;

TEST(Modes, ANewPlayerClearsTheFirstStageAndGoesOnToTheSecond) {
    drive::Driver driver;
    driver.skipIntro();
    drive::awaitTurn(driver);
    ASSERT_EQ(hGameControl::getInstance()->m_nGameKind, eGameKind_Stage);
    ASSERT_TRUE(drive::playToTheEnd(driver, 8));

    driver.wait(4);
    driver.tapButton(ResultLayer::eButton_NextStage);
    ASSERT_TRUE(driver.waitUntil([&] { return !driver.find<ResultLayer>(); }));
    EXPECT_TRUE(drive::awaitTurn(driver));
    EXPECT_EQ(hGameControl::getInstance()->m_nStage, 2);
    EXPECT_TRUE(drive::playTurn(driver, 30));
    EXPECT_THAT(driver.missing(), IsEmpty());

    driver.restart();
    EXPECT_GE(hGameControl::getInstance()->getStageState(1, eTab_Stage), 1);
}

TEST(Modes, ClassicRunsToGameOverAPaidContinueAndTheResult) {
    drive::Driver driver({.player = drive::Player{.rubies = 500}});
    driver.skipIntro();
    KorvaneGame& game = drive::startGame(driver, eGameKind_Classic);
    ASSERT_TRUE(drive::playToTheEnd(driver));
    const int firstLife = game.m_nTurnCount;
    EXPECT_GE(firstLife, 10);

    driver.tapButton(ResultLayer::eButton_Continue);
    ASSERT_TRUE(driver.waitUntil([&] { return game.m_nGameOrder == eGameOrder_Ready; }));
    EXPECT_EQ(hGameControl::getInstance()->m_nRuby, 300);
    ASSERT_TRUE(drive::playToTheEnd(driver));
    EXPECT_GE(game.m_nTurnCount, firstLife + 3);

    driver.tapButton(ResultLayer::eButton_GiveUp);
    driver.wait(4);
    EXPECT_EQ(hGameControl::getInstance()->m_nClassicBestScore, game.m_nTurnCount - 1);
    EXPECT_THAT(driver.missing(), IsEmpty());
}

TEST(Modes, AHundredBallsIsOneVolley) {
    drive::Driver driver({.player = drive::Player{}});
    driver.skipIntro();
    KorvaneGame& game = drive::startGame(driver, eGameKind_Ball100);
    EXPECT_EQ(game.ballCount(), 100);
    EXPECT_FALSE(game.m_pUndoBtn);

    EXPECT_FALSE(drive::playTurn(driver, 25));
    EXPECT_GT(game.m_nScore, 0);
    EXPECT_THAT(driver.missing(), IsEmpty());
}

TEST(Modes, BothDailyGamesReachTheirEnd) {
    drive::Driver driver({.player = drive::Player{.stagesCleared = 60}});
    driver.skipIntro();
    drive::startGame(driver, eGameKind_Today, 3);
    EXPECT_TRUE(drive::playToTheEnd(driver));

    hGameControl::getInstance()->m_nTodayMissionBestScore = 120;
    drive::startGame(driver, eGameKind_TodayClassic);
    EXPECT_TRUE(driver.hasText("1 / 150"));
    EXPECT_TRUE(driver.hasImage("classic_get75"));
    EXPECT_TRUE(drive::playToTheEnd(driver));
    EXPECT_THAT(driver.missing(), IsEmpty());
}
