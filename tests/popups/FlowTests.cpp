// Whole games, from the first tap to the way out.

#include "PopupDriver.h"

#include "menus/MainMenuScene.h"

namespace {

constexpr int kAllModesOpen = 200; // stages cleared
constexpr engine::Vec2 kTodayTab{360, 815};
// Leads to the mission that isMissionClear knows as number 0.
constexpr int kFirstMissionButton = 500;
constexpr int kTodayClassicButton = 600;

// Goes through the menu as a player would, with waits for the menu and the tab to settle, and
// returns when the board takes a turn.
void enterDailyMode(PopupDriver& game, int button) {
    game.wait(1);
    game.tap(kTodayTab);
    game.wait(4);
    game.tapButton(button);
    game.awaitTurn();
}

// The board must be gone as well as the menu shown. Call it before any restart, since it looks at
// the running scene.
void expectMainMenu(PopupDriver& game) {
    game.wait(1);
    EXPECT_TRUE(game.find<MainMenuScene>());
    EXPECT_FALSE(KorvaneGame::isInstance());
    EXPECT_THAT(game.missing(), testing::IsEmpty());
}

TEST(Flow, ANewPlayerClearsStageOneAndGoesOnWithTheStarsSaved) {
    PopupDriver game{drive::Options{}};
    game.playToTheEnd();
    // Read now, because the next stage brings a board of its own.
    const int stars = game.board().getNowStarNum();
    ASSERT_GE(stars, 1);

    game.wait(2);
    game.tapButton(ResultLayer::eButton_NextStage);
    game.awaitTurn();
    EXPECT_EQ(control().m_nStage, 2);
    EXPECT_FALSE(game.result());

    // From here the values come from the save files. A new player starts without points and each
    // new star earns one, so points and stars are equal.
    game.restart();
    EXPECT_EQ(control().getStageState(1, eTab_Stage), stars);
    EXPECT_EQ(control().getNowPlayStage(eTab_Stage), 2);
    EXPECT_EQ(control().m_nBonusPoint, stars);
}

TEST(Flow, ClassicRunsThroughAPaidContinueToItsResult) {
    PopupDriver game;
    game.tapButton("mode_classic");
    game.playToLose();
    game.tapButton(ResultLayer::eButton_Continue);
    game.awaitTurn();
    EXPECT_FALSE(game.result());
    // The first continue costs 200 of the 1000 rubies; the second offer asks 300 and is turned
    // down, so 800 are left at the end.
    EXPECT_EQ(control().m_nRuby, game.kRubies - 200);

    game.playToLose();
    EXPECT_TRUE(game.hasText("300"));
    // The score is one less than the turn reached: losing on turn 12 scores 11.
    const int score = game.board().m_nTurnCount - 1;
    game.tapButton(ResultLayer::eButton_GiveUp);
    game.tapButton(ResultLayer::eButton_Close);
    expectMainMenu(game);

    EXPECT_EQ(game.rubiesAfterRestart(), game.kRubies - 200);
    EXPECT_EQ(control().m_nClassicBestScore, score);
}

TEST(Flow, AFailedStageKeepsItsRecordAndCanBeRetried) {
    PopupDriver game;
    game.start(eGameKind_Stage, 4);
    game.playToLose();
    // Lets the offer's countdown of about 15 seconds run out instead of giving up by button.
    game.wait(15.1f);
    EXPECT_TRUE(game.hasImage("result_fail"));
    game.tapButton(ResultLayer::eButton_RetryStage);
    game.awaitTurn();
    EXPECT_EQ(control().m_nStage, 4);
    EXPECT_EQ(control().getNowPlayStage(eTab_Stage), 4);
}

TEST(Flow, AHundredBallsEndInTheirScoreAndLeadToAnotherMap) {
    PopupDriver game;
    game.tapButton("mode_100");
    game.playToTheEnd();
    // Noted before the retry, which picks another map and overwrites it.
    const int map = control().m_nStage;
    game.wait(5);
    EXPECT_GT(game.board().m_nScore, 0);
    EXPECT_THAT(game.texts(), testing::Contains(std::to_string(game.board().m_nScore)).Times(testing::Ge(2)))
        << "on the HUD and on the result";

    // By position: the play-time reward's button, which lies above it, has the same user data.
    game.tap({360, 316});
    game.awaitTurn();
    EXPECT_NE(control().m_nStage, map);
}

TEST(Flow, ATodayMissionIsLostRetriedAndWon) {
    PopupDriver game(kAllModesOpen);
    enterDailyMode(game, kFirstMissionButton);
    game.playToLose();
    game.tapButton(ResultLayer::eButton_GiveUp);
    game.tapButton(ResultLayer::eButton_RetryToday);
    game.awaitTurn();
    EXPECT_FALSE(control().isMissionClear(0));

    // Enough for as many continues as the win may take. Each round of the loop buys one after a
    // loss and plays on, until the reward picture shows that the mission is won.
    control().m_nRuby = 100000;
    for (game.playToTheEnd(); !game.hasImage("result_ruby200"); game.playToTheEnd()) {
        game.tapButton(ResultLayer::eButton_Continue);
        game.wait(0.3f);
    }
    // Taken after the last continue and before the claim, so that the 200 of the reward are the
    // only difference.
    const int rubies = control().m_nRuby;
    game.tapButton(game.kClaim);
    expectMainMenu(game);
    EXPECT_EQ(game.rubiesAfterRestart(), rubies + 200);
    EXPECT_TRUE(control().isMissionClear(0));
}

TEST(Flow, TodayClassicSavesTheTurnReached) {
    PopupDriver game(kAllModesOpen);
    enterDailyMode(game, kTodayClassicButton);
    game.playToLose();
    // Unlike the classic score, the record here is the turn count itself. The rubies stay
    // unchanged only while it is below 50, the first step of the ladder that pays.
    const int reached = game.board().m_nTurnCount;
    game.tapButton(ResultLayer::eButton_GiveUp);
    game.tapButton(ResultLayer::eButton_TodayHome);
    expectMainMenu(game);
    EXPECT_EQ(game.rubiesAfterRestart(), game.kRubies);
    EXPECT_EQ(control().m_nTodayMissionBestScore, reached);
}

} // namespace
