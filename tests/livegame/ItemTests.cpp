/*
 * Uses the items during play and checks their effect, their price and how long they last. Bricks
 * are placed off the straight stream where hits would blur the result, and a single ball is fired
 * where hits are measured one by one.
 */
#include "LiveTest.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "menus/shopLayer.h"

namespace live {

using namespace LiveGame;
using enum BlockKind;

using LiveItems = LiveTest;

TEST_F(LiveItems, ThunderHalvesEveryBrickAndTakesFifteenMore) {
    play({{{{0, 9}, Square, 31}, {{1, 9}, Square, 40}}});
    game->tapButton("bt_item1");
    game->wait(0.5f);
    // Halving rounds down: 31 becomes 15, and 15 less leaves 0, so the brick is gone and hpAt
    // gives -1. The other goes from 40 to 20 to 5.
    EXPECT_EQ(hpAt({0, 9}), -1);
    EXPECT_EQ(hpAt({1, 9}), 5);
    EXPECT_EQ(rubies(), kRubies - 100);
}

TEST_F(LiveItems, FreezeHoldsTheDescentForTwelveSeconds) {
    play({{kKeeper}});
    game->tapButton("bt_item2");
    game->wait(11.5f);
    EXPECT_FALSE(game->findButton("bt_item1"));
    game->wait(3);
    EXPECT_TRUE(game->findButton("bt_item1"));
    EXPECT_EQ(hpAt(kKeeper.cell), kKeeper.hp);
    // This makes 17 seconds since the tap. The freeze takes 12 and the descent 4, so the keeper
    // has just landed one row lower.
    game->wait(2.5f);
    const Cell below = kKeeper.cell + Cell{0, -1};
    ASSERT_TRUE(scene().GetBlock(below));
    EXPECT_NEAR(scene().GetBlock(below)->getPosition().y, scene().GetBlockPos(below).y, 0.1f);
}

TEST_F(LiveItems, AFreezeThatRunsOutExactlyStillThaws) {
    play({{kKeeper}});
    game->tapButton("bt_item2");
    // Quarters of a second add up without rounding; the frame of the tap may already have taken its share.
    scene().RunGameAction(GameAction::UseItem, {kItemFreeze});
    // The 48 ticks make exactly 12 seconds, so the time left can land on zero itself and not just
    // below it.
    for (int quarter = 0; quarter < 4 * 12; ++quarter)
        engine::Director::getInstance()->tick(0.25f);
    game->wait(kDescentSeconds + 1);
    const Cell below = kKeeper.cell + Cell{0, -1};
    ASSERT_TRUE(scene().GetBlock(below));
    EXPECT_NEAR(scene().GetBlock(below)->getPosition().y, scene().GetBlockPos(below).y, 0.1f);
}

TEST_F(LiveItems, ThePowersAddToEveryHitWhileTheyLast) {
    for (const auto& [image, bonus, price, seconds] : {std::tuple{"bt_item3", 4, 100, 8}, {"bt_item4", 8, 300, 16}}) {
        play({.blocks = {{{kMiddle, 13}, Square, 9999}}, .balls = 1});
        // The brick is looked up anew for each call because it changes cells as it descends. The
        // reference stays good during the wait, as 9999 points outlast these few hits.
        const auto nextHit = [&] {
            const BlockData& brick = scene().GetBlock(scene().GetBlockList().front())->m_data;
            const int before = brick.m_nHp;
            EXPECT_TRUE(game->waitUntil([&] { return brick.m_nHp != before; }));
            return before - brick.m_nHp;
        };
        game->tapButton(image);
        EXPECT_EQ(nextHit(), 1 + bonus);
        EXPECT_EQ(rubies(), kRubies - price);
        EXPECT_TRUE(game->hasImage("controller3"));
        game->wait(seconds);
        EXPECT_EQ(nextHit(), 1);
        EXPECT_TRUE(game->hasImage("controller2"));
    }
}

TEST_F(LiveItems, ADoubleTapPaysOnce) {
    play({.blocks = {kKeeper}, .balls = 1});
    game->wait(0.3f);
    const engine::Vec2 button = game->findButton("bt_item1").value().position;
    for (int tap = 0; tap < 3; ++tap)
        game->tap(button);
    EXPECT_EQ(rubies(), kRubies - 100);
}

TEST_F(LiveItems, TooFewRubiesOpenTheShopAndPlayResumesAfterIt) {
    // The item costs 300, so 299 is the largest sum that is still too small.
    play({.blocks = {kKeeper}, .balls = 1}, 299);
    game->tapButton("bt_item4");
    EXPECT_TRUE(game->find<shopLayer>());
    EXPECT_THAT(game->toasts(), testing::Contains("Not enough rubies."));
    EXPECT_TRUE(scene().IsPaused());
    // This shop sells balls too. The old one is still flying, so only the launcher can show the new one.
    control().m_nBallKind = 33;
    game->back();
    EXPECT_TRUE(game->hasImage(control().getBallName(33, 1)));
    EXPECT_FALSE(scene().IsPaused());
    EXPECT_EQ(rubies(), 299);
    EXPECT_FALSE(game->hasImage("controller3"));
}

} // namespace live
