/*
 * Plays the main menu by taps, keys and posted messages, then compares the game's state and the
 * images on screen with what is expected. One parameterised test enters each listed mode and
 * returns through the pause popup, other tests rebuild the menu to see what it sends and offers,
 * and a fixture starts each of its tests with the opponent search open. Flags set through
 * control() or bridge() are followed by reopen() where the menu reads them only while it is built.
 */
#include "MenuDriver.h"

#include "game/KorvaneGame.h"

using namespace testing;

namespace {

struct Mode {
    const char* name;
    engine::Vec2 tab;
    const char* image;
    int button;
    _gameKind kind;
};

// GoogleTest finds this by the type of its argument and prints the name in failures; without it
// the struct would appear as raw bytes.
void PrintTo(const Mode& mode, std::ostream* out) {
    *out << mode.name;
}

class EveryMode : public TestWithParam<Mode> {};

INSTANTIATE_TEST_SUITE_P(MainMenu, EveryMode,
                         Values(Mode{"Classic", MenuDriver::kStageTab, "mode_classic", 0, eGameKind_Classic},
                                Mode{"HundredBalls", MenuDriver::kStageTab, "mode_100", 2, eGameKind_Ball100},
                                Mode{"Stage", MenuDriver::kStageTab, "stageunlockbg_0", 201, eGameKind_Stage},
                                Mode{"RealTime", MenuDriver::kLiveTab, "stage_clear0", 1, eGameKind_Nonstop},
                                Mode{"Mission", MenuDriver::kTodayTab, "main_today_stage0", 501, eGameKind_Today},
                                Mode{"DailyClassic", MenuDriver::kTodayTab, "", 600, eGameKind_TodayClassic}),
                         [](const auto& test) { return test.param.name; });

TEST_P(EveryMode, StartsFromTheMenuAndComesBackToItsTab) {
    const Mode& mode = GetParam();
    MenuDriver game(MenuDriver::kAllTabsOpen);
    game.tap(mode.tab);
    // The parameter holds only a point on the screen, so the tab to come back to is read from the
    // game before the mode starts.
    const _tabKind tab = control().m_nTabKind;
    game.tapButton(mode.image, mode.button);
    game.wait(3);
    ASSERT_EQ(game.menu(), nullptr);
    EXPECT_EQ(control().m_nGameKind, mode.kind);
    if (mode.kind == eGameKind_Today) {
        // The missions' buttons count from 500, so button 501 must start the mission at index 1.
        EXPECT_EQ(control().m_nStage, control().m_arrTodayMission[1].nStage);
    }

    game.tapButton("pause");
    game.tapButton("pause_menu");
    game.wait(0.2f);
    // The question is answered only if it appears, so the same steps serve a mode that leaves at
    // once.
    if (game.findButton("btn_yes"))
        game.tapButton("btn_yes");
    ASSERT_TRUE(game.waitUntil([&] { return game.menu(); }));
    game.wait(0.5f);
    EXPECT_EQ(control().m_nTabKind, tab);
    EXPECT_FALSE(KorvaneGame::isInstance());
    EXPECT_THAT(game.missing(), IsEmpty());
}

TEST(MainMenu, TellsTheJavaSideEachTimeItIsBuilt) {
    MenuDriver game;
    // Two rounds, with the records cleared before each, catch a message that is sent only by the
    // first build or twice by a later one.
    for (int time = 0; time < 2; ++time) {
        game.clearRecords();
        game.reopen();
        EXPECT_EQ(game.timesSent(eJni_AdBannerHide), 1);
        EXPECT_EQ(game.timesSent(eJni_Option3), 1);
        EXPECT_EQ(game.javaCalls("doAnalytics_ScreenName").size(), 1u);
    }
}

TEST(MainMenu, OffersFollowTheAdAndPremiumState) {
    MenuDriver game;
    // The result follows the order of this list, not the order on screen, and so do the
    // expectations below.
    const auto offers = [&] {
        game.reopen();
        std::vector<std::string> shown;
        for (const char* image : {"btn_share", "menu_more", "ad_reward", "main_bt_vip", "main_vip.", "main_loading"}) {
            if (game.hasImage(image))
                shown.push_back(image);
        }
        return shown;
    };
    EXPECT_THAT(offers(), ElementsAre("main_bt_vip"));
    bridge().m_bAdsDisabled = false;
    control().m_bVipOfferFlag = true;
    EXPECT_THAT(offers(), ElementsAre("btn_share", "menu_more", "ad_reward", "main_bt_vip", "main_loading"));
    // Each step keeps the flags of those before it. The premium state is therefore still active
    // when m_bNoAds leaves only the share button.
    control().m_nVipState = eVipState_Active;
    EXPECT_THAT(offers(), ElementsAre("btn_share", "menu_more", "ad_reward", "main_vip."));
    control().m_bNoAds = true;
    EXPECT_THAT(offers(), ElementsAre("btn_share"));
    EXPECT_THAT(game.missing(), IsEmpty());
}

TEST(MainMenu, RewardedAdIsOfferedOnceAndItsRubiesShow) {
    MenuDriver game;
    // The command gets an empty answer, so the reward can come only from the 'd' posted below.
    game.answerCommand(eJni_RewardAd, [](int, int) {});
    bridge().m_bAdsDisabled = false;
    game.reopen();
    EXPECT_FALSE(game.findButton("ad_reward"));

    game.postInt('c');
    game.tapButton("ad_reward");
    game.postInt('d');
    game.wait(1);
    EXPECT_FALSE(game.findButton("ad_reward"));
    EXPECT_THAT(game.texts(), Contains("330"));
}

class MatchSearch : public Test {
protected:
    MatchSearch() { game.tapButton("mode_multi"); }

    bool isWaiting() const { return game.hasImage("bt_cancel"); }
    void tell(char letter) {
        game.postBytes(letter);
        game.wait(0.3f);
    }

    MenuDriver game;
};

TEST_F(MatchSearch, CanBeCancelledOnlyAfterTwentySecondsAndNeverTimesOut) {
    // At 19 seconds the back key is ignored and the button is drawn but cannot be tapped. After 60
    // more the search must still be open.
    game.wait(19);
    game.back();
    EXPECT_TRUE(isWaiting());
    EXPECT_FALSE(game.findButton("bt_cancel"));

    game.wait(60);
    game.tapButton("bt_cancel");
    EXPECT_FALSE(isWaiting());
    EXPECT_FALSE(game.findButton("mode_multi"));
    game.wait(5.1f);
    EXPECT_TRUE(game.findButton("mode_multi"));
}

TEST_F(MatchSearch, LateOpponentDoesNotStartACancelledMatch) {
    // Once 'm' has arrived, the back key closes the search without the twenty seconds' wait.
    tell('m');
    game.back();
    EXPECT_TRUE(game.findButton("mode_multi"));
    tell('y');
    EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
}

TEST_F(MatchSearch, MatchWaitsForTheInputLock) {
    control().viewLodingLayer(true);
    tell('y');
    EXPECT_EQ(control().m_nGameKind, eGameKind_MainMenu);
    control().viewLodingLayer(false);
    game.wait(0.3f);
    EXPECT_EQ(control().m_nGameKind, eGameKind_Multiplay);
}

TEST_F(MatchSearch, GameHearsOfAnOpponentLostWithinOnePoll) {
    // No frame runs between the two letters, so the loss arrives before the game exists and has to
    // be kept on the message stack for it.
    game.postBytes('y');
    game.postBytes('u');
    ASSERT_TRUE(game.waitUntil([&] { return control().m_nGameKind == eGameKind_Multiplay; }, 1));
    EXPECT_THAT(bridge().m_pMessageStackArray, ElementsAre(Field(&MessageStack::m_nMsgId, eMatchMsg_Disconnected)));
}

TEST_F(MatchSearch, TableEmptiedByANewDayComesBackAfterCancelling) {
    game.moveClock(24 * 60 * 60);
    game.menu()->setChangeDate();
    EXPECT_FALSE(game.hasImage("stageunlockbg"));
    tell('m');
    game.back();
    // With three stages cleared, the fourth is the next one and can be entered too.
    EXPECT_THAT(game.reachableStages(), UnorderedElementsAre(1, 2, 3, 4));
}

} // namespace
