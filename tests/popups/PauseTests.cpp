/*
 * Tests the pause popup over a classic game: what it holds still, where its buttons lead and how
 * it gets along with the shop, the help and an invitation. The fixture starts the game, and the
 * tests open the popup by button, by back key or through the board. Many checks read the board's
 * game order, which has to return to what it was before the pause. Those that leave for the menu
 * also check that the director runs again.
 */
#include "PopupDriver.h"

#include "core/hSound.h"
#include "engine/Director.h"
#include "engine/PhysicsSprite.h"
#include "menus/MainMenuScene.h"
#include "menus/helpLayer.h"
#include "menus/shopLayer.h"

namespace {

class Pause : public testing::Test {
protected:
    Pause() { game.start(eGameKind_Classic); }

    // Shoots one volley and waits until the board is ready for the next, for up to 60 seconds.
    void playATurn() {
        game.drag({360, 600}, {200, 700});
        ASSERT_TRUE(game.waitUntil(game.isReady, 60));
    }

    PopupDriver game;
};

TEST_F(Pause, HoldsAVolleyUntilThePlayerContinues) {
    game.drag({360, 600}, {200, 700});
    game.tapButton("btn_pause");
    // Any movement of this ball during the next three seconds would mean that the volley runs on
    // behind the popup.
    const engine::Vec2 ball = game.board().m_pBallArray.back()->getPosition();
    game.wait(3);
    EXPECT_EQ(game.board().m_pBallArray.back()->getPosition(), ball);
    EXPECT_EQ(game.board().m_nGameOrder, eGameOrder_Pause);

    game.tapButton("pause_continue");
    // The order goes back to the interrupted shot, not to a new turn, so the volley can finish.
    EXPECT_EQ(game.board().m_nGameOrder, eGameOrder_Shoot);
    EXPECT_TRUE(game.waitUntil(game.isReady, 60));
}

TEST_F(Pause, RetryAsksFirstAndThenStartsOver) {
    const int firstTurn = game.board().m_nTurnCount;
    playATurn();
    game.back();
    game.tapButton("pause_retry");
    // Declining closes only the question; the pause popup stays, and its retry button can be
    // tapped again.
    game.tapButton("global_btn_no");
    EXPECT_GT(game.board().m_nTurnCount, firstTurn);

    game.tapButton("pause_retry");
    game.tapButton(game.kYes);
    game.awaitTurn();
    EXPECT_EQ(game.board().m_nTurnCount, firstTurn);
    // One more turn shows that the new board is playable and not just reset.
    playATurn();
}

TEST_F(Pause, HomeLeavesTheGameBehindAndTheDirectorRunning) {
    // A count left over from this game, to show that going home clears it.
    control().m_nContinueCount = 2;
    game.back();
    game.tapButton("pause_menu");
    game.tapButton(game.kYes);
    game.wait(1);
    EXPECT_TRUE(game.find<MainMenuScene>());
    EXPECT_FALSE(KorvaneGame::isInstance());
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(control().m_nContinueCount, 0);
}

TEST_F(Pause, TheBackKeyClosesOneThingAtATime) {
    game.back();
    game.tapButton("pause_how");
    ASSERT_TRUE(game.find<helpLayer>());
    game.back();
    EXPECT_FALSE(game.find<helpLayer>());
    EXPECT_TRUE(game.find<PauseLayer>());
    game.back();
    EXPECT_TRUE(game.isReady());
}

TEST_F(Pause, TheSoundSwitchClicksOnlyWhenTurnedOnAndIsSaved) {
    game.back();
    // Drops the sounds made so far. The taps then switch the sound off, on and off again, so only
    // the middle one clicks and the saved state is off.
    game.clearRecords();
    for (const char* button : {"slide_soundon", "slide_soundoff", "slide_soundon"})
        game.tapButton(button);
    EXPECT_THAT(game.sounds(), testing::ElementsAre("sound/05.wav"));
    game.restart();
    EXPECT_FALSE(sound().m_bSoundOn);
}

// One finger rests on the pause button while another opens and closes the ball shop.
TEST_F(Pause, AHeldPressThatTheShopInterruptedOpensNothing) {
    // In the first round the finger lifts away from the button while the shop is open. In the
    // second it lifts on the button after the shop has closed, which would count as a click if the
    // press were still remembered.
    for (const bool liftOffTheWindow : {true, false}) {
        game.awaitTurn();
        const engine::Vec2 pause = game.findButton("btn_pause")->position;
        game.down(pause, 1);
        game.tapButton("btn_ballchange");
        ASSERT_TRUE(game.find<shopLayer>());
        if (liftOffTheWindow) {
            game.up({pause.x + 200, pause.y + 300}, 1);
            game.tapButton(game.kClose);
        } else {
            game.tapButton(game.kClose);
            game.up(pause, 1);
        }
        game.step();
        EXPECT_FALSE(game.find<PauseLayer>());
        EXPECT_EQ(game.board().m_nGameOrder, eGameOrder_Ready);
    }
}

TEST_F(Pause, APausePopupThatCameOverTheShopHoldsTheTurnUntilItCloses) {
    game.awaitTurn();
    game.tapButton("btn_ballchange");
    // Pauses through the board, as the shop covers the pause button. Closing the shop must not set
    // the order back to ready while the pause popup is still up.
    game.board().setGamePause();
    game.step();
    game.tapButton(game.kClose);
    ASSERT_TRUE(game.find<PauseLayer>());
    EXPECT_EQ(game.board().m_nGameOrder, eGameOrder_Pause);
    game.tapButton("pause_continue");
    EXPECT_EQ(game.board().m_nGameOrder, eGameOrder_Ready);
    // No earlier order is left behind for a later pause to return to.
    EXPECT_EQ(game.board().m_nPrevGameOrder, eGameOrder_Init);
}

TEST_F(Pause, AcceptingAnInvitationOverItLeavesForARunningMenu) {
    game.back();
    game.scene()->addChild(NoticeLayer::createWithNotice(eNotice_OkClose, eNationWord_multiInvited));
    game.tapButton(game.kYes);
    game.step();
    EXPECT_TRUE(game.find<MainMenuScene>());
    // A director still paused would leave the menu frozen.
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(game.timesSent(eJni_InviteAccept), 1);
}

} // namespace
