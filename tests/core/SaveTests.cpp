/*
 * Checks that what the game holds reaches its save files and comes back from them, also when a
 * file is old, damaged, missing or unreadable. A test starts a Driver on prepared files, changes
 * state through control(), and then either reads a file with stored() or restarts the game and
 * looks at the members again. Values are spread over a game file, an etc file and stage files, and
 * a signed-in account has copies with its name in the file name. Many setters save by themselves,
 * so a file can change without a gameData_Save call in the test.
 */
#include "CoreTest.h"

#include "core/hSound.h"
#include "menus/timeRewardLayer.h"

#include <filesystem>

TEST(Saves, AFreshInstallWritesItsStartValues) {
    Driver game;
    EXPECT_EQ(control().m_nRuby, 300);
    EXPECT_THAT(control().m_pUserID, MatchesRegex("[0-9A-F]{12}"));
    // The whole dictionary is compared, so an additional key fails the test. The 300 starting
    // rubies exist in memory here but have no key in the file yet.
    EXPECT_EQ(stored(game, save::kGameFile),
              (Dictionary{{"eSaveKind_NonstopOpenCheck", "0"}, {"eSaveKind_GetBallList14", "get"}}));
    EXPECT_EQ(stored(game, save::kEtcFile), (Dictionary{{"eSaveKind_UserState", "0"},
                                                        {"eSaveKind_SaveDay", kToday},
                                                        {"eSaveKind_UUID", control().m_pUserID}}));
}

TEST(Saves, ValuesSurviveARestart) {
    Driver game;
    const std::string userId = control().m_pUserID;
    control().addRuby(45);
    control().m_pGotBallArray.push_back(3);
    control().m_nTodayBonusCount = {260615, 4};
    // The zeroes passed for the ball list and the bonus count are not what gets stored. Those two
    // saves write the members filled above, which is why the restart finds ball 3 and 260615, 4.
    for (const auto& [kind, value] : {std::pair(eSaveKind_GetBallList, 0),
                                      {eSaveKind_TodayBonusCount, 0},
                                      {eSaveKind_NowBallKind, 3},
                                      {eSaveKind_SoundOption, 0},
                                      {eSaveKind_TabKind, 2},
                                      {eSaveKind_MultiWinCount, 6},
                                      {eSaveKind_ItemNum2, 8}})
        control().gameData_Save(kind, value);
    // These calls have no gameData_Save after them; the checks after the restart show that they
    // store their own results.
    control().countAccrue(eAccrue_ItemsUsed);
    control().setMissionClear(1);
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 7);
    control().getQuestRewardInfo(eQuestTab_Main, eMainQuest_Stars);
    control().setQuestClear(eQuestTab_Main, eMainQuest_Stars, 9);
    control().saveStageClearInfo(1, 2, eTab_Nonstop);

    game.restart();
    EXPECT_EQ(control().m_pUserID, userId);
    EXPECT_EQ(control().m_nRuby, 345);
    // Ball 14 comes from the fresh install. The list is rebuilt in ball order, so 3 stands before
    // it although it was added later.
    EXPECT_THAT(control().m_pGotBallArray, ElementsAre(3, 14));
    EXPECT_THAT(control().m_nTodayBonusCount, ElementsAre(260615, 4));
    EXPECT_EQ(control().m_nBallKind, 3);
    EXPECT_FALSE(sound().m_bSoundOn);
    EXPECT_EQ(control().m_nTabKind, eTab_TodayMission);
    EXPECT_EQ(bridge().m_pMyInfo->m_nWinCount, 6);
    EXPECT_EQ(control().m_nItemNum2, 8);
    EXPECT_THAT(control().m_arrAccrueInfo, ElementsAre(0, 0, 0, 1));
    EXPECT_TRUE(control().isMissionClear(1));
    EXPECT_FALSE(control().isMissionClear(-1));
    EXPECT_EQ(control().m_arrTodayQuest[eDailyQuest_PlayStage].nProgress, 7);
    // Taking the reward moved this quest on to its next level, with 60 and 30 as its numbers, and
    // the 9 was counted there.
    EXPECT_THAT(control().m_arrMainQuest[eMainQuest_Stars], FieldsAre(9, 60, 30));
    EXPECT_THAT(control().m_pStageClearArray, ElementsAre(ElementsAre(0), ElementsAre(2, 0)));
}

// The stored ruby count stays within 0 and 9,999,999. The save kinds in the loop have no key, and
// comparing the whole etc file before and after shows that they leave no trace in it. A key the
// game does not know must survive when the file is written.
TEST(Saves, RubiesAreClampedAndIdsWithoutAKeyWriteNothing) {
    Driver game({.player = Player{.etc = {{"unknown", "kept"}}}});
    control().gameData_Save(eSaveKind_Ruby, -5);
    EXPECT_EQ(stored(game, save::kGameFile)["eSaveKind_Ruby"], "0");
    control().gameData_Save(eSaveKind_Ruby, 12'000'000);
    EXPECT_EQ(stored(game, save::kGameFile)["eSaveKind_Ruby"], "9999999");

    const Dictionary etc = stored(game, save::kEtcFile);
    for (const int kind : {-1, 7, 19, 20, 22, 39, 42})
        control().gameData_Save(_saveGameDataKind(kind), 1);
    EXPECT_EQ(stored(game, save::kEtcFile), etc);
    EXPECT_THAT(etc, Contains(Pair("unknown", "kept")));
}

TEST(Saves, AnOlderLayoutIsCarriedOver) {
    // Here the rubies sit in the etc file and there is no game file. Starting up copies the 750
    // across, lowers the review count from 81 to 80 and marks the user state as 2, where a fresh
    // install gets 0.
    const Dictionary older{{"eSaveKind_Ruby", "750"}, {"eSaveKind_ReviewCount", "81"}};
    Driver game({.files = {{save::kEtcFile, engine::plist::serialise(older)}}});
    EXPECT_EQ(control().m_nRuby, 750);
    EXPECT_EQ(stored(game, save::kGameFile)["eSaveKind_Ruby"], "750");
    EXPECT_THAT(stored(game, save::kEtcFile),
                IsSupersetOf({Pair("eSaveKind_ReviewCount", "80"), Pair("eSaveKind_UserState", "2")}));
}

TEST(Saves, ShortListsFillOnlyTheirLeadingValues) {
    Driver game({.player = Player{.stagesCleared = 50,
                                  .saved = {{"eSaveKind_TodayQuestInfo", "1,2,1,0,5"}},
                                  .etc = {{"eSaveKind_Firebase_AccrueInfo", "4,5,,7,"}}}});
    EXPECT_EQ(control().m_pQuestDay, kToday);
    EXPECT_EQ(control().m_arrTodayQuest[1].nProgress, 2);
    EXPECT_EQ(control().m_arrTodayQuest[4].nProgress, 0);
    // Reading stops at the first gap: "4,5,,7," yields 4 and 5, and the 7 does not slide into a
    // later place. The rest stays 0.
    EXPECT_THAT(control().m_arrAccrueInfo, ElementsAre(4, 5, 0, 0));
    EXPECT_TRUE(control().m_bNonstopOpen);
}

TEST(Saves, StoredIndicesAreBroughtIntoRange) {
    // An out-of-range value is not treated alike everywhere. Ball 35 becomes 14, tab 3 and skin 9
    // fall back to the first choice, and quest levels are clamped: -3 to 0 and 2147483647 to 7,
    // the last level of that quest.
    Driver game({.player = Player{
                     .saved = {{"eSaveKind_MainQuestInfo[0]", "-3,2147483647,1,"}},
                     .etc = {{"eSaveKind_NowBallKind", "35"}, {"eSaveKind_TabKind", "3"}, {"eSaveKind_Skin", "9"}}}});
    EXPECT_EQ(control().m_nBallKind, 14);
    EXPECT_EQ(control().m_nTabKind, eTab_Stage);
    EXPECT_EQ(control().m_nSkin, 0);
    EXPECT_THAT(control().m_nMainQuestLevel, ElementsAre(0, 7, 1));
}

TEST(Saves, ADamagedFileIsKeptBeforeItIsReplaced) {
    // The file breaks off inside the ruby value. The 9000 must not be believed, so the game begins
    // with 300 and adding one gives 301.
    const std::string damaged = "<plist><dict><key>eSaveKind_Ruby</key><string>9000";
    Driver game({.files = {{save::kGameFile, damaged}}});
    control().addRuby(1);
    EXPECT_EQ(stored(game, save::kGameFile)["eSaveKind_Ruby"], "301");

    // The second damage happens while the game runs. Its copy gets a number in its name, so the
    // copy of the first one is not overwritten.
    support::writeFile(game.dataPath(save::kGameFile), "damaged again");
    control().addRuby(1);
    EXPECT_EQ(support::readFile(game.dataPath("savedGameData.txt.damaged")), damaged);
    EXPECT_EQ(support::readFile(game.dataPath("savedGameData.txt.damaged2")), "damaged again");
}

TEST(Saves, AFileDamagedWhileTheGameRunsIsWrittenAgainWithAllThatTheGameHolds) {
    Driver game({.player = Player{.etc = {{"eSaveKind_ReviewCount", "12"}, {"eSaveKind_BonusPoint", "40"}}}});
    // Both values are saved before the loop so that their keys are in the files and belong to what
    // each later save has to restore.
    control().m_nRewardTime = drive::kDefaultNow - 60;
    timeRewardLayer::saveRewardTime();
    control().m_nItemNum1 = 5;
    control().gameData_Save(eSaveKind_ItemNum1, 5);
    const std::string userId = control().m_pUserID;

    // Each entry names the file to damage, the key that its save writes, and the save itself. The
    // etc file appears twice because the reward time is saved by timeRewardLayer and the tab by
    // the controller.
    const std::tuple<const char*, const char*, std::function<void()>> saves[] = {
        {save::kEtcFile, "eSaveKind_RewardTime",
         [] {
             control().m_nRewardTime += 1;
             timeRewardLayer::saveRewardTime();
         }},
        {save::kEtcFile, "eSaveKind_TabKind", [] { control().gameData_Save(eSaveKind_TabKind, eTab_TodayMission); }},
        {save::kGameFile, "eSaveKind_Ruby", [] { control().addRuby(1); }},
    };
    for (const auto& [file, key, saveOne] : saves) {
        Dictionary kept = stored(game, file);
        // The saved key gets a new value, so it is left out of the comparison and checked for
        // presence alone. Everything else has to come back from memory, since the file on disk
        // holds nothing usable by then.
        kept.erase(key);
        support::writeFile(game.dataPath(file), "<plist><dict><key>");
        saveOne();
        const Dictionary written = stored(game, file);
        EXPECT_THAT(written, IsSupersetOf(kept)) << key;
        EXPECT_TRUE(written.contains(key)) << key;
    }

    game.restart();
    EXPECT_EQ(control().m_pUserID, userId);
    EXPECT_EQ(control().m_nReviewCount, 12);
    EXPECT_EQ(control().m_nBonusPoint, 40);
    EXPECT_EQ(control().m_nItemNum1, 5);
    EXPECT_EQ(control().m_nTabKind, eTab_TodayMission);
    // The time began at 60 seconds before now and the loop added 1, which leaves 59.
    EXPECT_EQ(stored(game, save::kEtcFile)["eSaveKind_RewardTime"], std::to_string(drive::kDefaultNow - 59));
}

// The account is known but has no game file of its own, so the 900 rubies come from the plain
// file. The first save must create the account's file with those values in it and not just the new
// one, or the restart would find no rubies there.
TEST(Saves, AnAccountsMissingFileStartsFromThePlainOne) {
    Driver game({.player = Player{.rubies = 900, .etc = {{"eSaveKind_BonusPoint", "40"}}},
                 .files = {{save::kAccountFile, "AB12"}}});
    control().gameData_Save(eSaveKind_ItemNum1, 5);
    control().gameData_Save(eSaveKind_TabKind, 1);
    // Without this file the restart would read the plain one again and the checks below would
    // prove little, so the test stops here if it is absent.
    ASSERT_TRUE(std::filesystem::exists(game.dataPath("savedGameDataAB12.txt")));

    game.restart();
    EXPECT_EQ(control().m_nRuby, 900);
    EXPECT_EQ(control().m_nItemNum1, 5);
    EXPECT_EQ(control().m_nBonusPoint, 40);
}

TEST(Saves, TheRewardTimeDoesNotHideThePlainEtcFileFromAShortAccount) {
    Driver game({.player = Player{.etc = {{"eSaveKind_BonusPoint", "40"}}}, .files = {{save::kAccountFile, "AB12"}}});
    // Starting up may already have created this file. Removing it makes the reward time the first
    // thing saved for the account; a file holding that key alone would be picked up by the restart
    // and the 40 points would be lost.
    std::filesystem::remove(game.dataPath("etcGameDataAB12.txt"));
    timeRewardLayer::saveRewardTime();
    game.restart();
    EXPECT_EQ(control().m_nBonusPoint, 40);
}

TEST(Saves, AFileThatCannotBeReadIsNotReplaced) {
    Driver game;
    for (const char* file : {save::kGameFile, save::kStageFile}) {
        // create_symlink fails if the name is taken, so the real file has to go first.
        std::filesystem::remove(game.dataPath(file));
        // Reading this fails whoever runs the test, which no file mode can promise.
        std::filesystem::create_symlink("/proc/self/mem", game.dataPath(file));
    }
    game.restart();
    control().addRuby(1);
    control().saveStageClearInfo(1, 3, eTab_Stage);
    // A save that put a new file under this name would replace the link. Its survival shows that
    // contents which could not be read were left alone.
    EXPECT_TRUE(std::filesystem::is_symlink(game.dataPath(save::kGameFile)));
    EXPECT_TRUE(std::filesystem::is_symlink(game.dataPath(save::kStageFile)));
}

TEST(StageRecords, AFirstClearOpensTheNextStageAndIsReported) {
    Driver game({.player = Player{.stagesCleared = 49, .starsEach = 2}});
    // Stage 2 already has two stars, so one star changes nothing, while three stars improve stage
    // 1. Neither is a first clear and neither is reported.
    control().saveStageClearInfo(2, 1, eTab_Stage);
    control().saveStageClearInfo(1, 3, eTab_Stage);
    EXPECT_THAT(game.javaCalls("doStringMessage"), IsEmpty());

    control().saveStageClearInfo(50, 1, eTab_Stage);
    EXPECT_EQ(support::readFile(game.dataPath(save::kStageFile)), "3" + std::string(48, '2') + "10");
    EXPECT_EQ(control().getNowPlayStage(eTab_Stage), 51);
    // One stage with 3 stars, 48 with 2 and the new one with 1 give 3 + 96 + 1 = 100. The trailing
    // 0 in the file is the newly opened stage 51.
    EXPECT_EQ(control().getTotalStar(eTab_Stage), 100);
    EXPECT_THAT(textsSent(game, "doStringMessage"),
                ElementsAre(R"({"eventName":"Stage","stage":"50","adcount":"0","pur":"0","item":"0",)"
                            R"("continue":"0","ruby":"300"})",
                            R"({"eventName":"Stage50"})"));
    EXPECT_THAT(game.valuesSent(eJni_Attribution), ElementsAre(5));
}
