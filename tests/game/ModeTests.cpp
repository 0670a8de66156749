/*
 * Plays whole games in several modes through the driver, by taps and waits, and checks the outcome
 * in the control values and on the screen. The tests with fixed steps create a driver, skip the
 * intro, play a mode to its end and then expect the list of missing assets to be empty. The random
 * tests keep one driver through many games and mix taps, drags, back presses and pauses before
 * they ask for an ordinary turn. Such input can leave the game, so there the game object is looked
 * up again rather than kept.
 */
#include "core/hGameControl.h"
#include "drive/TurnGame.h"
#include "game/KorvaneGame.h"
#include "popups/ResultLayer.h"

#include <gmock/gmock.h>

#include <random>

using testing::IsEmpty;

TEST(Modes, ANewPlayerClearsTheFirstStageAndGoesOnToTheSecond) {
    drive::Driver driver;
    driver.skipIntro();
    drive::awaitTurn(driver);
    ASSERT_EQ(control().m_nGameKind, eGameKind_Stage);
    ASSERT_TRUE(drive::playToTheEnd(driver, 8));

    driver.wait(4);
    driver.tapButton(ResultLayer::eButton_NextStage);
    ASSERT_TRUE(driver.waitUntil([&] { return !driver.find<ResultLayer>(); }));
    EXPECT_TRUE(drive::awaitTurn(driver));
    EXPECT_EQ(control().m_nStage, 2);
    EXPECT_TRUE(drive::playTurn(driver, 30));
    EXPECT_THAT(driver.missing(), IsEmpty());

    // Reading the state after a restart shows that the clear was stored and does not live only in
    // the running game.
    driver.restart();
    EXPECT_GE(control().getStageState(1, eTab_Stage), 1);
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
    // The continue took 200 of the player's 500 rubies.
    EXPECT_EQ(control().m_nRuby, 300);
    ASSERT_TRUE(drive::playToTheEnd(driver));
    EXPECT_GE(game.m_nTurnCount, firstLife + 3);

    driver.tapButton(ResultLayer::eButton_GiveUp);
    driver.wait(4);
    // A fresh game already counts turn 1, so the count is one ahead of the score.
    EXPECT_EQ(control().m_nClassicBestScore, game.m_nTurnCount - 1);
    EXPECT_THAT(driver.missing(), IsEmpty());
}

TEST(Modes, AHundredBallsIsOneVolley) {
    drive::Driver driver({.player = drive::Player{}});
    driver.skipIntro();
    KorvaneGame& game = drive::startGame(driver, eGameKind_Ball100);
    EXPECT_EQ(game.ballCount(), 100);
    EXPECT_FALSE(game.m_pUndoBtn);

    // The one volley ends the game, so no further turn is to come.
    EXPECT_FALSE(drive::playTurn(driver, 25));
    EXPECT_GT(game.m_nScore, 0);
    EXPECT_THAT(driver.missing(), IsEmpty());
}

TEST(Modes, BothDailyGamesReachTheirEnd) {
    drive::Driver driver({.player = drive::Player{.stagesCleared = 60}});
    driver.skipIntro();
    drive::startGame(driver, eGameKind_Today, 3);
    EXPECT_TRUE(drive::playToTheEnd(driver));

    // Set before the game starts, since 120 decides what it shows: the picture for 75, already
    // passed, and 150 as the number to reach.
    control().m_nTodayMissionBestScore = 120;
    drive::startGame(driver, eGameKind_TodayClassic);
    EXPECT_TRUE(driver.hasText("1 / 150"));
    EXPECT_TRUE(driver.hasImage("classic_get75"));
    EXPECT_TRUE(drive::playToTheEnd(driver));
    EXPECT_THAT(driver.missing(), IsEmpty());
}

class RandomPlay : public testing::TestWithParam<_gameKind> {
protected:
    int draw(int limit) { return static_cast<int>(m_random() % limit); }

    void doAnything() {
        const std::vector<drive::Button> buttons = driver.buttons();
        const engine::Vec2 somewhere(draw(720), draw(1100));
        const int finger = draw(2);
        // Of twelve equal chances, three tap a button, two tap anywhere, three let time pass, and
        // one each goes to back, a trip to the background, a press and a move. A press is not
        // lifted here, so a finger may stay down from one call to the next.
        switch (draw(12)) {
        case 0:
            return driver.back();
        case 1:
            driver.background();
            return driver.foreground();
        case 2:
            return driver.down(somewhere, finger);
        case 3:
            return driver.move(somewhere, finger);
        case 4:
        case 5:
            return driver.tap(somewhere, finger);
        case 6:
        case 7:
        case 8:
            return driver.tap(buttons.empty() ? somewhere : buttons[draw(std::ssize(buttons))].position);
        default:
            return driver.step(draw(2) ? draw(20) : draw(400));
        }
    }

    // False when that leaves the game.
    bool closePopups() {
        for (const int finger : {0, 1})
            driver.up({}, finger);
        driver.wait(0.5f);
        // A back press can itself leave the game, so the instance is checked again before each
        // look at its state.
        for (int tries = 0; tries < 5 && KorvaneGame::isInstance(); ++tries) {
            if (KorvaneGame::getInstance()->m_nGameOrder == eGameOrder_Pause)
                driver.back();
        }
        return KorvaneGame::isInstance();
    }

    drive::Driver driver{{.player = drive::Player{.stagesCleared = 60, .rubies = 1000000}}};

private:
    // The seed is fixed and each test has its own generator, so every mode starts from the same
    // run of numbers.
    std::mt19937 m_random{7};
};

TEST_P(RandomPlay, NeverLeavesATurnStuck) {
    driver.skipIntro();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Stages are drawn from 1 to 60, no further than the player has cleared.
        drive::startGame(driver, GetParam(), 1 + draw(60));
        for (int i = 0; i < 80 && KorvaneGame::isInstance(); ++i)
            doAnything();
        if (closePopups() && drive::awaitTurn(driver))
            drive::playTurn(driver, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomPlay, testing::Values(eGameKind_Classic, eGameKind_Ball100, eGameKind_Stage));
