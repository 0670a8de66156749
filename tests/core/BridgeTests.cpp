/*
 * Sends the bridge messages as the Java side would, through the native entry points, the driver's
 * post calls or the bridge's own methods, and checks the game state and the calls recorded on the
 * way back to Java. Posted messages take effect only while the game runs, so those tests wait
 * before they check; direct calls on the bridge are checked at once. The state behind control()
 * and bridge() carries over from one step of a test to the next, so the order of the steps
 * matters.
 */
#include "CoreTest.h"

#include "drive/TurnGame.h"
#include "game/KorvaneGame.h"

#include <thread>

namespace {

constexpr float kTick = 0.1f;

} // namespace

TEST(Bridge, MessagesFromBeforeLaunchAreAllHandled) {
    Driver game({.beforeLaunch = [](Driver& early) {
        early.postInt('w');
        early.postInt('v', 7);
        early.postBytes('p', 1);
        natives::doneLangageCode(eLanguage_Japanese);
    }});
    // No wait comes before these checks, so the launch itself has to take up the byte message and
    // the language code.
    EXPECT_TRUE(bridge().m_bSignedIn);
    EXPECT_EQ(control().getGPGstep(), eGpgStep_SignedIn);
    EXPECT_EQ(bridge().m_pEnemyInfo->m_pName, "相手");

    // Integer messages come one a tick.
    for (const int rubies : {320, 327}) {
        // A new player has 300 rubies: the first tick handles 'w', worth 20, and the second
        // handles 'v' with 7, which gives 320 and then 327.
        game.wait(kTick);
        EXPECT_EQ(control().m_nRuby, rubies);
    }
    EXPECT_THAT(game.toasts(), ElementsAre("成功"));
}

TEST(Bridge, OtherThreadsCanPostWhileTheGameRuns) {
    Driver game({.player = Player{}});
    {
        std::vector<std::jthread> posters;
        for (int thread = 0; thread < 4; ++thread)
            posters.emplace_back([] {
                for (int message = 0; message < 5; ++message) {
                    natives::doneIntMessage('v', 1, 0, 0);
                    natives::doneVerCode("2.0");
                }
            });
        game.wait(0.5f);
    }
    // The threads have been joined at the end of the block, so everything is posted by now. Four
    // threads with five gifts of one ruby make 20 messages, and 21 ticks suffice even if none was
    // handled during the half second above: 300 + 20 = 320.
    game.wait(21 * kTick);
    EXPECT_EQ(control().m_nRuby, 320);
    EXPECT_EQ(bridge().m_strVersion, "2.0");
}

TEST(Bridge, AdsAreDroppedForWhoHasNoneAndPeerCodesStayHere) {
    Driver game;
    // Returns the codes that got through to Java in this round alone, as the records are cleared
    // first. 25 and 31 are missing from each list below.
    const auto passed = [&] {
        game.clearRecords();
        for (const int code : {25, 30, 31, 80, 81, 82, 83, 84})
            bridge().JniMessage(code);
        return game.commands();
    };
    EXPECT_THAT(passed(), ElementsAre(30, 80, 81, 82, 83, 84));
    control().m_nVipState = eVipState_Renewed;
    EXPECT_THAT(passed(), ElementsAre(30, 80, 81, 82, 83));
    // The VIP state set above still holds, so this list is the previous one without 80 and 82.
    control().m_bNoAds = true;
    EXPECT_THAT(passed(), ElementsAre(30, 81, 83));
    EXPECT_EQ(control().m_arrAccrueInfo[eAccrue_Interstitials], 1);
}

TEST(Bridge, LongToastsAreCutBetweenCharacters) {
    Driver game;
    bridge().setToastMsg("");
    // The two last characters take three bytes each in UTF-8, 131 bytes in all. A cut that falls
    // inside the first of them must drop it whole, or Java would get broken text. The empty toast
    // before it sends nothing.
    bridge().setToastMsg(std::string(125, 'a') + "成功");
    EXPECT_THAT(textsSent(game, "doMsgToast"), ElementsAre(std::string(125, 'a')));
}

TEST(Bridge, ARewardedVideoPaysWhatItWasStartedFor) {
    Driver game;
    for (const auto& [kind, rubies] : {std::pair(0, 30), {1, 0}, {2, 45}, {3, 90}, {5, 30}, {6, 0}, {7, 30}}) {
        // Rubies add up over the loop, so each video is judged by the difference. Its kind must be
        // set anew each time, since handling the message puts it back to 0, and kind 0 itself pays
        // 30.
        const int before = control().m_nRuby;
        bridge().m_nRewardAdKind = _rewardAdKind(kind);
        bridge().ReceiveIntMessage('d', 0, 0, 0);
        EXPECT_EQ(control().m_nRuby - before, rubies) << kind;
        EXPECT_EQ(bridge().m_nRewardAdKind, 0);
    }

    int continued = 0;
    // This kind pays by running the stored callback, which therefore has to be in place before the
    // message arrives.
    control().m_vecRewardCallback = {[&] { ++continued; }};
    bridge().m_nRewardAdKind = eRewardAd_Continue;
    bridge().ReceiveIntMessage('d', 0, 0, 0);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(control().m_arrMainQuest[eMainQuest_Continue].nProgress, 1);
    // The adcount of 8 is the seven videos of the loop plus this one, so a pair added above
    // changes it.
    EXPECT_EQ(textsSent(game, "doStringMessage").back(),
              R"({"eventName":"RewardAD","place":"mainmenu","adkind":"continue","adcount":"8","stage":"1"})");
}

TEST(Bridge, ListsFromTheJavaSideAreReadPieceByPiece) {
    Driver game({.player = Player{.stagesCleared = 50}});
    natives::doneInappList("$1||$3|4|5|6|7|8|9|10|11|12");
    natives::doneEnemyBlockPos("3,4,5,,");
    natives::doneAchievementList("1|0|1|1|0|1");
    game.wait(2 * kTick);
    // The list has twelve pieces for ten prices: the last two are dropped, and the empty second
    // one becomes "BUY". In the block list below, an empty piece reads as 0.
    EXPECT_THAT(bridge().m_strInappPrice, ElementsAre("$1", "BUY", "$3", "4", "5", "6", "7", "8", "9", "10"));
    EXPECT_THAT(bridge().m_pEnemyBlockArray, ElementsAre(3, 4, 5, 0));
    EXPECT_THAT(control().m_pAchievementArray, ElementsAre(true, true, false, false, true, false));

    bridge().setAchievementRecode(eAchieve_TotalStar, 1000);
    bridge().setAchievementRecode(eAchieve_TotalStar, 1000);
    EXPECT_THAT(game.valuesSent(eJni_Achievement), ElementsAre(0, 3, 2));
}

TEST(Bridge, AnalyticsEventsLeaveOutOnlyWhatTheyMay) {
    Driver game;
    // Empty values are left out of this event, and the quote inside a value is escaped. The next
    // event keeps its ruby key although no value was given for it.
    bridge().sendFireBaseEvent(eAnalytics_Continue, {"", "", "to\"day", "1", ""});
    bridge().sendFireBaseEvent(eAnalytics_GameResult, {"3"});
    for (const int unused : {-1, 9, 16, 18})
        bridge().sendFireBaseEvent(_analyticsName(unused));
    EXPECT_THAT(textsSent(game, "doStringMessage"), ElementsAre(R"({"eventName":"Continue","mode":"to\"day","ad":"1"})",
                                                                R"({"eventName":"GameResult","stage":"3","ruby":""})"));
}

TEST(Bridge, AVideoForExtraBallsPaysIntoTheRunningGameAndCostsNoItem) {
    Driver game({.player = Player{}});
    game.skipIntro();
    const KorvaneGame& board = drive::startGame(game, eGameKind_Stage);
    // Counted before the message, because the video has to add to the balls of the game already
    // running.
    const std::size_t balls = board.m_pBallArray.size();
    bridge().m_nRewardAdKind = eRewardAd_BallAdd;
    game.postInt('d');
    game.wait(3);
    EXPECT_GT(board.m_pBallArray.size(), balls);
    EXPECT_EQ(control().m_nItemNum2, hGameControl::kStartItems);
}

TEST(Bridge, AGiftNeverTakesRubiesAway) {
    Driver game({.player = Player{.rubies = 30}});
    game.postInt('v', -1000);
    // The gift would make 30 - 1000 = -970. The amount must stay at 30, not merely stop at 0.
    game.wait(2 * kTick);
    EXPECT_EQ(control().m_nRuby, 30);
}
