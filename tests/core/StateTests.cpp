/*
 * Covers rules the controller and its helpers apply while the game runs: which map and rule row a
 * stage gets, how quests advance, when interstitials appear, which texts and pictures a language
 * selects, and how often brick sounds play. The tests set members or call control(), bridge() and
 * sound() directly, then check the resulting state or what the Driver recorded. Records pile up
 * until clearRecords(), so a test that counts events in rounds clears them at the start of each.
 */
#include "CoreTest.h"

#include "core/LocalisedArt.h"
#include "core/hSound.h"
#include "engine/Files.h"

TEST(Levels, MissingOrBrokenFilesFallBack) {
    const support::TempFolder assets;
    // Builds a map of a single cell. The kind differs from file to file, so the loaded cell tells
    // which file was read.
    const auto map = [](const char* kind) {
        return std::string("Tile Layer 1\ndata=\n") + kind + "\n\nTile Layer 2\ndata=\n9\n";
    };
    support::writeFile(assets.path("map/mapdata100.txt"), map("1"));
    support::writeFile(assets.path("map/mapdata1001.txt"), map("2"));
    support::writeFile(assets.path("map/mapdata7.txt"), "Tile Layer 1\ndata=\n3\n");
    support::writeFile(assets.path("map/gamedata_savelv.txt"), "s2=-4,20,\ns1000=50,500,\ns1001=51,510,\n");
    support::writeFile(assets.path("map/210805_todaymission/gamedata_savelv.txt"), "s1=20,30,\n");
    Driver game;
    engine::files::setAssetFolder(assets.path());

    // Stage 9001 is served by the file of stage 1001. Stage 7 has a file without a second layer
    // and stage 8 has none, and both fall back to map 100. The Ball100 mode has no such fallback
    // and ends up with no blocks.
    for (const auto& [stage, kind] : {std::pair(9001, 2), {7, 1}, {8, 1}}) {
        control().loadMapData(stage, eGameKind_Stage);
        EXPECT_THAT(control().m_pMapBlockArray, ElementsAre(FieldsAre(kind, 9))) << stage;
    }
    control().loadMapData(1, eGameKind_Ball100);
    EXPECT_THAT(control().m_pMapBlockArray, IsEmpty());

    // Stage 9001 takes row s1001, as its map does, and stage 100, which has no row, takes s1000.
    EXPECT_THAT(control().loadStageLv(9001, eGameKind_Stage), Optional(FieldsAre(51, 510, 1, 1)));
    EXPECT_THAT(control().loadStageLv(100, eGameKind_Stage), Optional(FieldsAre(50, 500, 1, 1)));
    // Ball counts have a lower bound: the -4 in row s2 becomes 1, and in the today mode the 20
    // becomes 35. A today stage without a row gives no result, even though the main table has a
    // row s2.
    EXPECT_THAT(control().loadStageLv(2, eGameKind_Stage), Optional(FieldsAre(1, 20, 1, 1)));
    EXPECT_THAT(control().loadStageLv(1, eGameKind_Today), Optional(FieldsAre(35, 30, 1, 1)));
    EXPECT_FALSE(control().loadStageLv(2, eGameKind_Today));
    EXPECT_EQ(control().getMaxStage(eTab_Nonstop), 4997);
    EXPECT_EQ(control().getMaxStage(eTab_TodayMission), 597);
}

TEST(Quests, TheFirstDailyQuestCountsTheOthersUntilItIsTaken) {
    Driver game;
    // This is a reference into the controller's array, so later checks see its current progress
    // without fetching it again.
    const tQuestInfo& summary = control().m_arrTodayQuest[eDailyQuest_FinishOthers];
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayClassic, 1);
    // Finishing the same quest a second time must not count twice in the summary.
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayClassic, 1);
    EXPECT_EQ(summary.nProgress, 1);
    EXPECT_TRUE(control().isGetQuestReward());

    control().getQuestRewardInfo(eQuestTab_Daily, eDailyQuest_PlayClassic);
    EXPECT_FALSE(control().isGetQuestReward());
    // Starts at 1 because quest 0 is the summary itself. The other four then count as 4, and the
    // quest whose reward was already collected stays taken despite the new progress.
    for (int quest = 1; quest < kQuestCount; ++quest)
        control().setQuestClear(eQuestTab_Daily, quest, 99);
    EXPECT_EQ(summary.nProgress, 4);
    EXPECT_TRUE(control().m_arrTodayQuest[eDailyQuest_PlayClassic].isTaken());

    control().getQuestRewardInfo(eQuestTab_Daily, eDailyQuest_FinishOthers);
    // Progress made after the summary's reward was taken must not open it again.
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 1);
    EXPECT_TRUE(summary.isTaken());
}

TEST(Quests, MainQuestsStayAtTheirLastLevel) {
    Driver game;
    // Seventeen rounds go past the longest quest's 15 levels. Taking a reward at the last level
    // has to leave the level where it is, or the next lookup would run past the end of the level
    // table.
    for (int round = 0; round < 17; ++round)
        for (int quest = 0; quest < kQuestCount; ++quest)
            control().getQuestRewardInfo(eQuestTab_Main, quest);
    EXPECT_THAT(control().m_nMainQuestLevel, ElementsAre(15, 7, 10));
    EXPECT_THAT(control().m_arrMainQuest,
                ElementsAre(FieldsAre(0, 100, 1000), FieldsAre(0, 100, 300), FieldsAre(0, 300, 500),
                            FieldsAre(0, 30, 20), FieldsAre(0, 30, 20)));
}

TEST(ReviewCounter, WaitsForThePromptAndPacesEarlyInterstitials) {
    Driver game;
    // The counter waits at 49 and at 79 and goes no higher than 82; a larger value such as 500 is
    // brought down to 82.
    for (const auto& [before, after] :
         {std::pair(-1, 0), {48, 49}, {49, 49}, {79, 79}, {81, 82}, {82, 82}, {500, 82}}) {
        control().m_nReviewCount = before;
        control().checkFullAdCount_Add();
        EXPECT_EQ(control().m_nReviewCount, after);
    }

    control().m_nGameKind = eGameKind_Stage;
    // From stage 50 on the sample, four games show four interstitials, while at stage 49 they show
    // two.
    for (const auto& [stage, ads] : {std::pair(50, 4), {49, 2}}) {
        game.clearRecords();
        control().m_nStage = stage;
        for (int played = 0; played < 4; ++played) {
            control().checkFullAdCount_Add();
            // Asked after the game has been counted, because the answer depends on the counter
            // that checkFullAdCount_Add() moves.
            if (control().isFullAd())
                control().viewFullAd();
        }
        EXPECT_THAT(game.valuesSent(eJni_Interstitial), SizeIs(ads)) << stage;
    }
}

TEST(Catalogue, NamesFollowTheBallAndTheLanguage) {
    Driver game;
    EXPECT_EQ(control().getBallName(34, 7), "game/ball/ball_img_flower36_0_5.webp");
    EXPECT_EQ(control().getBallGlowName(3, 0), "game/ball/ball_img_javelin20_0_out.webp");
    EXPECT_STREQ(control().getNationWord(eNationWord_enemyExit2),
                 "Opponent connection lost.\nProceeding to main menu.");
    EXPECT_EQ(control().getNationWord(_nationWord(48)), nullptr);
    EXPECT_THAT(control().getLocalizingName15(_nationWord(2)), AllOf(HasSubstr("300"), Not(HasSubstr("SUBNORMAL"))));

    bridge().setLanguage(eLanguage_Hindi);
    // Neither picture exists, so the Driver's list of missing files reveals the path that was
    // asked for. The plain variant uses folder 0 for Hindi; the addhi variant has a Hindi folder,
    // 14.
    languageWithSprite_11("none", "a");
    languageWithSprite_11_addhi("none", "b");
    EXPECT_THAT(game.missing(), IsSupersetOf({"none/0/a.webp", "none/14/b.webp"}));
    EXPECT_EQ(getlanguageWithSpineAniName_11("go"), "go_hi");
    // A number outside the known languages selects English.
    bridge().setLanguage(16);
    EXPECT_EQ(bridge().m_nLanguage, eLanguage_English);
}

TEST(Sound, BrickSoundsAreThrottledAndTheOptionSilencesThem) {
    Driver game;
    // Both sounds are requested in each of 24 frames, far more often than they may play. The first
    // file is heard six to eight times and the second exactly four times.
    const auto askEveryFrame = [&] {
        game.clearRecords();
        for (int frame = 0; frame < 24; ++frame) {
            sound().playBlockCreshSound();
            sound().playDamageBlockSound();
            game.step();
        }
    };
    askEveryFrame();
    EXPECT_THAT(game.sounds(), Contains("sound/01.wav").Times(AllOf(Ge(6), Le(8))));
    EXPECT_THAT(game.sounds(), Contains("sound/04.wav").Times(4));

    control().gameData_Save(eSaveKind_SoundOption, 0);
    askEveryFrame();
    EXPECT_THAT(game.sounds(), IsEmpty());
}
