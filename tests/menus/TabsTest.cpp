/*
 * Checks which tabs open with progress, how the stage table shows and scrolls its cards, and what
 * midnight does to the daily missions and quests. Progress comes either from the number of cleared
 * stages given to the driver or from control(), and in the second case the menu is rebuilt to show
 * it. The midnight tests share a fixture whose clock starts ten seconds before the day ends, so a
 * wait of twelve seconds crosses into the next one.
 */
#include "MenuDriver.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "menus/StageCardLayer.h"

#include <algorithm>

using namespace testing;

namespace {

TEST(Tabs, OpenWithProgress) {
    // Stages cleared, then the tab expected after tapping today and after tapping live. A locked
    // tab leaves the choice where it was: with 199 cleared, the live tap stays on today.
    const std::tuple<int, _tabKind, _tabKind> cases[] = {{99, eTab_Stage, eTab_Stage},
                                                         {100, eTab_TodayMission, eTab_TodayMission},
                                                         {199, eTab_TodayMission, eTab_TodayMission},
                                                         {200, eTab_TodayMission, eTab_Nonstop}};
    for (const auto& [cleared, afterToday, afterLive] : cases) {
        SCOPED_TRACE(cleared);
        drive::Options options = MenuDriver::playerAt(cleared);
        options.player->saved["eSaveKind_NonstopOpenCheck"] = "0";
        MenuDriver game(options);
        game.tap(MenuDriver::kTodayTab);
        EXPECT_EQ(control().m_nTabKind, afterToday);
        game.tap(MenuDriver::kLiveTab);
        EXPECT_EQ(control().m_nTabKind, afterLive);
        EXPECT_EQ(game.hasImage("main_unlock"), afterLive != eTab_Nonstop);
    }
}

TEST(Tabs, ChoiceSurvivesARestart) {
    MenuDriver game(MenuDriver::kAllTabsOpen);
    game.tap(MenuDriver::kTodayTab);
    game.restart();
    // The steps in the driver's constructor are not repeated by restart(), so the intro is skipped
    // again here.
    game.skipIntro();
    game.wait(0.2f);
    EXPECT_TRUE(game.hasImage("main_today.webp"));
}

TEST(StageTable, OpensAtTheNextStageAndBuildsOnlyTheRowsInView) {
    // The last case has every stage cleared: 17001 would be next, so the table must open at 17000
    // instead.
    for (const int cleared : {0, 25, 15999, 17000}) {
        MenuDriver game(cleared);
        EXPECT_THAT(game.reachableStages(), Contains(std::min(cleared + 1, 17000)));
        EXPECT_THAT(game.reachableStages(), Each(Le(cleared + 1)));
        const auto isCard = [](engine::Node* node) { return dynamic_cast<StageCardLayer*>(node); };
        // Counts the cards that exist, not those in reach, so rows built out of view would show up
        // here.
        EXPECT_LE(std::ranges::count_if(game.nodes(), isCard), 25);
    }
}

TEST(StageTable, ScrollsByDragAndWheelWithoutStartingAStage) {
    MenuDriver game(100);
    // With 100 cleared, the drag brings up cards that cannot be entered yet. The wheel then has to
    // go back far enough for stage 7 to be tapped.
    game.drag({360, 650}, {360, 250});
    game.wait(3);
    ASSERT_NE(game.menu(), nullptr);
    EXPECT_THAT(game.reachableStages(), IsEmpty());

    game.wheel({360, 400}, -1000);
    game.wait(3);
    game.tapButton("stageunlockbg_3", 7);
    EXPECT_EQ(control().m_nStage, 7);
    EXPECT_EQ(control().m_nGameKind, eGameKind_Stage);
}

TEST(StageTable, DrawsARecordAboveThreeStarsAsThree) {
    MenuDriver game;
    // Stars of stages 1, 2 and 3. The image number follows the stars, so 2 gives
    // "stageunlockbg_2", while 7 must be held to "stageunlockbg_3".
    control().m_pStageClearArray[eTab_Stage] = {7, 2, 0};
    game.reopen();
    EXPECT_TRUE(game.findButton("stageunlockbg_2", 2));
    game.tapButton("stageunlockbg_3", 1);
    EXPECT_EQ(control().m_nGameKind, eGameKind_Stage);
}

TEST(StageTable, ShowsPrizesOnlyAhead) {
    MenuDriver game(99);
    EXPECT_TRUE(game.hasImage("main_item3"));
    control().saveStageClearInfo(100, 1, eTab_Stage);
    game.reopen();
    EXPECT_FALSE(game.hasImage("main_item3"));
    // The extension keeps this from matching "main_item3": the prize of stage 100 is gone, but
    // another one is still shown.
    EXPECT_TRUE(game.hasImage("main_item.webp"));
}

// On the today tab, ten seconds before midnight, with the first mission and one daily quest done.
class Midnight : public Test {
protected:
    static drive::Options lateEvening() {
        drive::Options options = MenuDriver::playerAt(MenuDriver::kAllTabsOpen);
        const std::tm time = engine::clock::localTime(options.now);
        // Adds what is missing up to 23:59:50 local time. At 21:15:20 that is 2 * 3600 + 44 * 60 +
        // 30 = 9870 seconds.
        options.now += (23 - time.tm_hour) * 3600 + (59 - time.tm_min) * 60 + 50 - time.tm_sec;
        return options;
    }

    Midnight() {
        // Set before reopen(), which builds the menu from them. The tab is tapped last because
        // reopen() goes to the stage tab.
        control().setMissionClear(0);
        control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayClassic, 1);
        game.reopen();
        game.tap(MenuDriver::kTodayTab);
    }

    // Initialised before the constructor's body runs, which is why lateEvening() is static and
    // needs nothing from the fixture.
    MenuDriver game{lateEvening()};
};

TEST_F(Midnight, RenewsMissionsAndQuests) {
    // The last digit is left out here and in "23:59:5" below, so the exact second does not matter.
    EXPECT_TRUE(game.hasText("00:00:0"));
    EXPECT_TRUE(game.hasImage("quest_spot"));
    EXPECT_FALSE(game.findButton(500));
    const int yesterdaysMap = control().m_arrTodayMission[0].nStage;

    game.wait(12);
    EXPECT_TRUE(game.hasText("23:59:5"));
    EXPECT_TRUE(game.findButton(500));
    EXPECT_NE(control().m_arrTodayMission[0].nStage, yesterdaysMap);
    EXPECT_EQ(control().m_arrTodayQuest[eDailyQuest_PlayClassic].nProgress, 0);
    EXPECT_FALSE(game.hasImage("quest_spot"));
}

TEST_F(Midnight, IsNoticedAfterSleepingThroughIt) {
    // The clock jumps over midnight with no frame in between, so the menu has to compare dates
    // instead of waiting for a countdown to end.
    game.moveClock(8 * 60 * 60);
    game.wait(1.5f);
    EXPECT_TRUE(game.findButton(500));
    EXPECT_FALSE(game.hasImage("quest_spot"));
}

TEST_F(Midnight, KeepsTheDotOfAMainQuest) {
    // A main quest is not renewed with the day, so its dot must outlast the reset of the daily
    // ones.
    control().setQuestClear(eQuestTab_Main, eMainQuest_UseItem, 30);
    game.wait(12);
    EXPECT_TRUE(game.hasImage("quest_spot"));
}

TEST_F(Midnight, LocksTheMissionsWhileTheClockIsNotTrusted) {
    control().m_nTimeSkew = 300;
    game.wait(12);
    for (const int mission : {500, 501, 502})
        EXPECT_FALSE(game.findButton(mission));
    EXPECT_TRUE(game.hasImage("main_bt_today2"));
}

TEST_F(Midnight, StampsANewlyClearedMissionOnlyOnce) {
    const auto stamps = [&] { return std::ranges::count_if(game.images(), Matches(HasSubstr("stage_claear"))); };
    EXPECT_EQ(stamps(), 2); // with its echo
    // Showing the new stamp has used up bNewClear, so a rebuilt menu draws no echo.
    game.reopen();
    EXPECT_EQ(stamps(), 1);
    EXPECT_FALSE(control().m_arrTodayMission[0].bNewClear);
}

TEST_F(Midnight, MayComeBeforeTheTablesExist) {
    engine::Scene* scene = MainMenuScene::scene(eTab_Nonstop);
    game.moveClock(60);
    // The scene has been created but not shown, so the date changes before its tables are there.
    // Showing it afterwards must still give a working tab.
    scene->getChildByTag<MainMenuScene>(eTag_MainMenuLayer)->setChangeDate();
    game.show(scene);
    game.wait(0.2f);
    EXPECT_FALSE(control().getCheckToday());
    EXPECT_TRUE(game.findButton("stage_clear0"));
}

} // namespace
