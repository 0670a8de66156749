/*
 * Takes the game through launch, intro, trips to the background and shutdown, and checks what each
 * leaves behind. A restart of the same driver launches on the data of the run before, while the
 * singletons have to be gone by then. Several tests rely on a new player being led straight into
 * stage one, which gives them a running game.
 */
#include "CoreTest.h"

#include "core/IntroScene.h"
#include "core/hSound.h"
#include "engine/Sprite.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/KorvaneGame.h"
#include "popups/PauseLayer.h"

TEST(Intro, TakesANewPlayerToStageOneAndAfterThatToTheMenu) {
    Driver game;
    EXPECT_TRUE(game.hasImage("intro_img_ci"));
    EXPECT_THAT(game.commands(), ElementsAre(eJni_IntroInit, eJni_AdMidHide));
    game.wait(1.1f);
    EXPECT_EQ(control().m_nGameKind, eGameKind_Stage);
    EXPECT_EQ(control().m_nStage, 1);

    game.restart();
    game.wait(1.1f);
    EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
}

TEST(Intro, ItsFirstFrameWaitsForNoBrickOrBallAndTheNextHasThemAll) {
    // Samples a few brick, ball and glow frames. False means that at least one is absent, not that
    // none is loaded.
    const auto cached = [] {
        return engine::frames::find(board::brickFrame(1, 0)) && engine::frames::find(board::brickFrame(6, 10)) &&
               engine::frames::find(control().getBallName(kBallKindCount - 1, 1)) &&
               engine::frames::find(control().getBallGlowName(0, 0));
    };
    Driver game;
    EXPECT_FALSE(cached());
    game.step();
    EXPECT_TRUE(cached());
}

TEST(Intro, GivesASignInTenSeconds) {
    Driver game({.player = Player{}});
    // Nothing follows this sign-in message, so the intro keeps waiting: it is still there after
    // 9.5 seconds and gone after 10.5, where 1.1 are enough without a sign-in.
    game.postBytes('p', 1);
    game.wait(9.5f);
    EXPECT_TRUE(game.find<IntroScene>());
    game.wait(1);
    EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
}

TEST(Lifecycle, TheBackgroundPausesAGameOnceUnlessAVideoPaysIntoIt) {
    Driver game;
    game.wait(5);
    const auto pausePopupsAfterATrip = [&] {
        game.background();
        game.foreground();
        return std::ranges::count_if(game.nodes(), [](engine::Node* node) { return dynamic_cast<PauseLayer*>(node); });
    };
    // This video adds balls to the running game, so no pause popup may cover it. The next kind
    // does pause, and a further trip must not stack a second popup on the first.
    bridge().m_nRewardAdKind = eRewardAd_BallAdd;
    EXPECT_EQ(pausePopupsAfterATrip(), 0);
    bridge().m_nRewardAdKind = eRewardAd_ResultRuby;
    EXPECT_EQ(pausePopupsAfterATrip(), 1);
    EXPECT_EQ(pausePopupsAfterATrip(), 1);
}

TEST(Lifecycle, MoreThanFiveMinutesAwayAsksTheTimeAgain) {
    Driver game({.player = Player{}});
    game.skipIntro();
    // The limit lies between 299 and 301 seconds, and a clock set back by 302 also counts as a
    // long absence.
    for (const auto& [seconds, asksAgain] : {std::pair(299, false), {301, true}, {-302, true}}) {
        game.wait(0.5f);
        game.background();
        game.moveClock(seconds);
        // Cleared while in the background, so that any other state afterwards comes from the
        // return itself.
        control().m_nTimeServerState = eTimeServer_NotSent;
        game.foreground();
        EXPECT_EQ(control().m_nTimeServerState != eTimeServer_NotSent, asksAgain) << seconds;
    }
}

TEST(Lifecycle, ShuttingDownLeavesNothingForTheNextLaunch) {
    Driver game;
    game.wait(3);
    control().viewLodingLayer(true);
    game.background();
    // Left unhandled on purpose, together with the loading layer above. If 'w' survived into the
    // next run, its 20 rubies would make 320 below.
    game.postInt('w');
    game.quit();
    EXPECT_FALSE(hGameControl::isInstance() || hNetworkMessage::isInstance() || hSound::isInstance() ||
                 KorvaneGame::isInstance());

    game.restart();
    game.wait(0.5f);
    EXPECT_EQ(control().m_nRuby, 300);
    // One show and one hide must release the input again, which a show remembered from the earlier
    // run could prevent.
    control().viewLodingLayer(true);
    control().viewLodingLayer(false);
    EXPECT_FALSE(control().m_bInputLock);
}
