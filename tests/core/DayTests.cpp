/*
 * Sets the game's clock against the answers of a time server and checks when the daily missions
 * and quests start afresh. The two follow different rules: yesterday's missions are renewed at the
 * start, while the quests keep their progress until a server time agrees with the clock. The
 * server tests launch the game first, then serve a time relative to the engine's clock and query
 * it, so a clock that is moved must be moved before the time is served.
 */
#include "CoreTest.h"

#include "engine/Clock.h"
#include "support/HttpsServer.h"

namespace {

// Somebody who played yesterday and got five stage games into that day's quest.
Player yesterdaysPlayer() {
    // The quest line starts with its day, and the second number after it is the one that
    // stageGamesToday() reads. The missions' day is stored separately, which lets a test see one
    // reset without the other.
    return {.saved = {{"eSaveKind_TodayQuestInfo", std::string(kYesterday) + ",0,5,0,0,0,"}},
            .etc = {{"eSaveKind_SaveDay", kYesterday},
                    {"eSaveKind_TodayMissionClear", "1,1,1,"},
                    {"eSaveKind_TodayMissionBestScore", "12"}}};
}

int stageGamesToday() {
    return control().m_arrTodayQuest[eDailyQuest_PlayStage].nProgress;
}

class TimeServer : public Test {
protected:
    drive::Options optionsFor(Player player) const {
        return {.settings = {.timeHost = m_server.url(""), .certificateFile = m_server.certificateFile()},
                .player = std::move(player)};
    }

    // `ahead` is in seconds, relative to the engine's clock at this moment. The skew that the game
    // derives has the opposite sign: -120 here gives a skew of 120.
    void serveTime(std::int64_t ahead) { m_server.serve("/ts", {std::to_string(engine::clock::now() + ahead) + "\n"}); }

    static void query(Driver& game) {
        control().checkTimeServer();
        // The steps let the game take up the reply before a test reads the result.
        game.step(2);
    }

    support::HttpsServer m_server;
};

} // namespace

TEST_F(TimeServer, OnlyATimeCountsAsAnAnswer) {
    Driver game(optionsFor({}));
    // An empty body, a login page, a negative number, a number too large for 64 bits, and a
    // plausible time that comes with an error status.
    const support::HttpsServer::Reply failures[] = {
        {""}, {"<html>Sign in to this network</html>"}, {"-5"}, {"99999999999999999999"}, {"1781524800", 500}};
    for (const auto& failure : failures) {
        // A good answer comes before each bad one, so that the failure has to replace a known skew
        // and cannot pass on what the previous round left.
        serveTime(-120);
        query(game);
        EXPECT_EQ(control().m_nTimeServerState, eTimeServer_Answered);
        // The clock may reach its next second between serving and querying, hence the tolerance of
        // 1.
        EXPECT_NEAR(control().m_nTimeSkew, 120, 1);

        m_server.serve("/ts", failure);
        query(game);
        EXPECT_EQ(control().m_nTimeServerState, eTimeServer_Failed) << failure.body;
        EXPECT_EQ(control().m_nTimeSkew, kUnknownTimeSkew);
    }
}

TEST_F(TimeServer, AReplyThatArrivesInTheMenuResetsTheQuests) {
    Driver game(optionsFor(yesterdaysPlayer()));
    game.skipIntro();
    // No time has been served yet: the missions are already today's, but the quests still show
    // yesterday's five games.
    EXPECT_EQ(control().m_pSaveDay, kToday);
    EXPECT_FALSE(control().isMissionClear(0));
    EXPECT_EQ(control().m_nTodayMissionBestScore, 0);
    EXPECT_EQ(stageGamesToday(), 5);
    EXPECT_TRUE(control().isTimeServerCheck());

    serveTime(0);
    query(game);
    EXPECT_EQ(stored(game, save::kGameFile)["eSaveKind_TodayQuestInfo"], std::string(kToday) + ",0,0,0,0,0,");
    EXPECT_FALSE(control().isTimeServerCheck());
}

TEST_F(TimeServer, AClockADayOffNeitherResetsTheQuestsNorUsesUpTheirReset) {
    Driver game(optionsFor(yesterdaysPlayer()));
    // The server is a day and five seconds ahead, so the answer is valid but the clock is not
    // believed. The reset must stay due, as the matching time below still has to bring it.
    serveTime(drive::kDay + 5);
    query(game);
    EXPECT_EQ(stageGamesToday(), 5);

    serveTime(0);
    query(game);
    EXPECT_EQ(stageGamesToday(), 0);
}

TEST_F(TimeServer, ANewDayStaysLockedUntilTheClockIsTrusted) {
    Driver game(optionsFor({}));
    game.skipIntro();
    game.moveClock(drive::kDay);
    control().setTodayChangeDate(eCheckToday_Lock);
    // While locked, the missions count as cleared with a best score of 1000, and the saved day
    // stays the old one although the clock is a day on.
    EXPECT_TRUE(control().isMissionClear(-1));
    EXPECT_EQ(control().m_nTodayMissionBestScore, 1000);
    EXPECT_EQ(control().m_pSaveDay, kToday);

    serveTime(0);
    query(game);
    EXPECT_FALSE(control().isMissionClear(0));
    EXPECT_EQ(control().m_pSaveDay, kTomorrow);
}

TEST(Days, MidnightInTheMenuResetsTheQuestsOnce) {
    Driver game({.player = Player{}});
    game.skipIntro();
    const int firstMap = control().m_arrTodayMission[1].nStage;
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 5);

    const std::tm now = engine::clock::localTime(engine::clock::now());
    // Moves to two seconds before midnight: at 10:00:00, 86400 - 36000 - 2 = 50398 seconds. The
    // wait of four seconds then crosses it with the menu open.
    game.moveClock(drive::kDay - (now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec) - 2);
    game.wait(4);
    EXPECT_EQ(stageGamesToday(), 0);
    EXPECT_NE(control().m_arrTodayMission[1].nStage, firstMap);

    // Progress made after the reset. If the relaunch on the same day reset the quests again, the 2
    // would be lost.
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 2);
    game.restart();
    game.skipIntro();
    EXPECT_EQ(control().m_nTimeServerState, eTimeServer_Answered);
    EXPECT_EQ(stageGamesToday(), 2);
}
