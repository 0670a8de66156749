/*
 * Plays through the shop as opened from the menu, over a running classic game, and from the
 * real-time game's result window. The tests follow three things: what a tap does to rubies and the
 * ball in use, what is asked of the store, and how the shop holds and gives back the game beneath
 * it. Balances start at 300, which is exactly the price of one of the small balls, so one purchase
 * empties the account.
 */
#include "MenuTest.h"

#include "engine/PhysicsSprite.h"
#include "game/KorvaneGame.h"
#include "menus/shopLayer.h"
#include "popups/ResultLayer.h"

namespace {

class Shop : public MenuTest {
protected:
    static constexpr int kSmallTriangle = 1;
    static constexpr int kSmallDiamond = 2;

    bool isOpen() const { return game.find<shopLayer>() != nullptr; }
    // Works only on a ball not yet owned and with the ball list showing; an owned ball is picked
    // through shop_img_ballframe instead.
    void buyBall(int kind) { game.tapButton("shop_img_notpossess", kind); }

    // Must start from the main menu. The reference stays useful after the shop closes, since the
    // game lives on beneath it.
    KorvaneGame& openOverClassic() {
        startClassic();
        game.tapButton("btn_ballchange");
        return *KorvaneGame::getInstance();
    }

    // Needs a running game with at least one ball, as it reads the last entry of the ball array.
    static std::string ballInPlay() { return KorvaneGame::getInstance()->m_pBallArray.back()->getTexture()->getPath(); }
};

TEST_F(Shop, ABoughtBallIsInPlayAfterARestart) {
    game.tapButton("mode_ball");
    buyBall(kSmallTriangle);
    game.wait(0.6f);
    EXPECT_TRUE(game.hasText("USE"));
    EXPECT_EQ(std::ranges::count(game.texts(), "0"), 2) << "the shop's ruby count and the menu's";

    restartAfter(0);
    EXPECT_EQ(control().m_nRuby, 0);
    startClassic();
    EXPECT_NE(ballInPlay().find("triangle20"), std::string::npos) << ballInPlay();
}

TEST_F(Shop, PickingAnOwnedBallIsFreeAndChangesTheRunningGame) {
    // 300 + 400 = 700 rubies; two balls at 300 each leave the 100 expected at the end, which
    // proves that going back to the triangle cost nothing.
    control().addRuby(400);
    openOverClassic();
    buyBall(kSmallTriangle);
    buyBall(kSmallDiamond);
    EXPECT_NE(ballInPlay().find("diamond20"), std::string::npos);

    game.tapButton("shop_img_ballframe", kSmallTriangle);
    EXPECT_NE(ballInPlay().find("triangle20"), std::string::npos);
    restartAfter(0);
    EXPECT_EQ(control().m_nRuby, 100);
    EXPECT_EQ(control().m_nBallKind, kSmallTriangle);
    EXPECT_EQ(control().getHaveGotBallState(kSmallDiamond), eBallState_Owned);
}

TEST_F(Shop, TooFewRubiesLeadToTheRubyTab) {
    // Leaves 299, one ruby short of the price.
    control().addRuby(-1);
    game.tapButton("mode_ball");
    buyBall(kSmallTriangle);
    game.step(2);
    EXPECT_TRUE(game.findButton("shop_btn_ruby0"));
    EXPECT_FALSE(game.findButton("shop_img_notpossess"));
    EXPECT_EQ(control().m_nRuby, kRubies - 1);
    EXPECT_EQ(control().m_nBallKind, kDefaultBallKind);
}

TEST_F(Shop, DraggingReachesTheLastBallAndBuysNothing) {
    game.tapButton("mode_ball");
    // Each stroke covers 760 units, and the wait afterwards lets the list come to rest before the
    // last ball is looked up.
    for (int stroke = 0; stroke < 5; ++stroke)
        game.drag({200, 140}, {200, 900});
    game.wait(2);
    EXPECT_TRUE(game.findButton("shop_img_notpossess", 33));
    EXPECT_EQ(control().m_nRuby, kRubies);
}

TEST_F(Shop, EachProductAsksTheStoreForItselfAndGrantsNothing) {
    std::vector<int> asked;
    // Only records the request and reports no purchase back, so the ruby count must not move.
    game.answerCommand(eJni_Purchase, [&](int product, int) { asked.push_back(product); });
    game.tapButton("mode_shop");
    // The mixed order shows that a button asks for its own product and not for its place in the
    // list.
    for (const int product : {6, 2, 5, 0, 1, 3, 4})
        game.tapButton(product);
    game.tapButton("tab_pack");
    for (const char* package : {"pakage3000", "pakage5000", "pakage10000"})
        game.tapButton(package);

    // The last three come from the pack tab: pakage3000 asks for 8, pakage5000 for 6 and
    // pakage10000 for 7. Product 6 therefore appears twice.
    EXPECT_EQ(asked, (std::vector{6, 2, 5, 0, 1, 3, 4, 8, 6, 7}));
    EXPECT_EQ(control().m_nRuby, kRubies);
    EXPECT_EQ(game.missing(), std::vector<std::string>{});
}

TEST_F(Shop, LeavesByItsButtonAndByTheBackKey) {
    game.tapButton("mode_shop");
    ASSERT_TRUE(isOpen());
    game.tapButton(kCloseButton);
    EXPECT_FALSE(isOpen());
    game.tapButton("mode_ball");
    game.back();
    EXPECT_FALSE(isOpen());
}

TEST_F(Shop, HoldsTheGameUntilItCloses) {
    const KorvaneGame& classic = openOverClassic();
    EXPECT_EQ(classic.m_nGameOrder, eGameOrder_Pause);
    // Forgets what was sent so far, so the single banner command counted below comes from closing
    // the shop.
    game.clearRecords();
    game.back();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(classic.m_nGameOrder, eGameOrder_Ready);
    EXPECT_EQ(classic.m_nPrevGameOrder, eGameOrder_Init);
    EXPECT_EQ(game.timesSent(eJni_AdBannerShow), 1);
}

TEST_F(Shop, TheGameGoesOnAfterATripToTheBackgroundWithTheShopOpen) {
    const KorvaneGame& classic = openOverClassic();
    game.background();
    game.foreground();
    game.back();
    EXPECT_FALSE(isOpen());
    // The shop was already holding the game, so the trip must not leave a pause layer for the
    // player to dismiss.
    EXPECT_FALSE(classic.getChildByTag(eTag_PauseLayer));
    EXPECT_EQ(classic.m_nGameOrder, eGameOrder_Ready);
}

TEST_F(Shop, DoesNotReviveAGameThatEndedUnderIt) {
    KorvaneGame& classic = openOverClassic();
    // The game ends while the shop still holds it. Closing may undo only the shop's own pause and
    // must leave any later state alone.
    classic.setGameOrder(eGameOrder_End);
    game.tapButton(kCloseButton);
    EXPECT_EQ(classic.m_nGameOrder, eGameOrder_End);
}

TEST_F(Shop, ASecondShopLeavesTheHoldToTheFirst) {
    KorvaneGame& classic = openOverClassic();
    // Given the same z-order as the first shop, so both sit at one level over the game. The game
    // must stay paused until both are closed.
    classic.addChild(shopLayer::createWithShop(shopLayer::eShopTab_Ruby), game.find<shopLayer>()->getLocalZOrder());
    game.tapButton(kCloseButton);
    EXPECT_EQ(classic.m_nGameOrder, eGameOrder_Pause);
    game.tapButton(kCloseButton);
    EXPECT_EQ(classic.m_nGameOrder, eGameOrder_Ready);
}

TEST_F(Shop, TheRealTimeContinueCountdownGoesOnAfterIt) {
    control().m_nGameKind = eGameKind_Nonstop;
    bool gaveUp = false;
    game.show(ResultLayer::createWithNostop_continue(
        0, eGameResult_Fail, [] {}, [&] { gaveUp = true; }));
    game.tapButton("rubypannelbg");
    // Longer than the 16 seconds allowed after closing, so a countdown that kept running under the
    // shop would have given up here.
    game.wait(20);
    ASSERT_FALSE(gaveUp);
    game.tapButton(kCloseButton);
    ASSERT_FALSE(gaveUp);
    EXPECT_TRUE(game.waitUntil([&] { return gaveUp; }, 16));
}

TEST_F(Shop, AnswersTheRealTimeGameWhenClosedButNotWhenItsSceneEnds) {
    int answers = 0;
    const auto open = [&] {
        game.scene()->addChild(shopLayer::createWithNonstop_Shop(shopLayer::eShopTab_Ball, [&] { ++answers; }));
    };
    game.show(engine::Layer::create());
    control().m_nGameKind = eGameKind_Nonstop;

    open();
    game.tapButton(kCloseButton);
    EXPECT_EQ(answers, 1);
    open();
    // Replaces the scene while the shop is open; the shop goes with it and must not call back, so
    // the count stays at 1.
    game.show(engine::Layer::create());
    game.step();
    EXPECT_EQ(answers, 1);
}

class DailyEvent : public Shop {
protected:
    // Returns what the visit paid.
    int visit() {
        // Starts from the menu and measures the payment as a difference, so visits can follow one
        // another. The flag is set on every visit, which frees callers from caring whether it
        // survives a restart. Going to the ball tab and back checks that switching tabs does not
        // pay again.
        const int before = control().m_nRuby;
        control().m_bNoAds = true;
        game.tapButton("mode_shop");
        game.tapButton("tab_ball");
        game.tapButton("tab_ruby");
        game.tapButton("playpass/bt_get");
        EXPECT_FALSE(isOpen());
        return control().m_nRuby - before;
    }
};

TEST_F(DailyEvent, PaysOnceADayAndOnlyWhenItIsSeen) {
    control().m_bNoAds = true;
    game.tapButton("mode_ball");
    EXPECT_FALSE(game.findButton("tab_pack"));
    game.back();
    EXPECT_EQ(control().m_nRuby, kRubies);

    EXPECT_EQ(visit(), 500);
    EXPECT_EQ(visit(), 0);
    restartAfter(kHour);
    EXPECT_EQ(visit(), 0);
    EXPECT_EQ(control().m_nRuby, kRubies + 500);
    EXPECT_EQ(game.missing(), std::vector<std::string>{});
}

TEST_F(DailyEvent, ClimbsThroughSevenDaysDespiteGapsAndStartsOver) {
    // Seven days pay 500 three times, 1000 three times and then 2500; the eighth visit is day one
    // again. After each 1000 the clock jumps three days, which must neither skip a step nor reset
    // the climb.
    for (const int rubies : {500, 500, 500, 1000, 1000, 1000, 2500, 500}) {
        EXPECT_EQ(visit(), rubies);
        restartAfter(rubies == 1000 ? 3 * drive::kDay : drive::kDay);
    }
}

} // namespace
