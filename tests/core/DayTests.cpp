#include "CoreTest.h"

#include "engine/Clock.h"
#include "support/HttpsServer.h"

namespace {

// Somebody who played yesterday and got five stage games into that day's quest.
Player yesterdaysPlayer() {
    return {.saved = {{"eSaveKind_TodayQuestInfo", std::string(kYesterday) + ",0,5,0,0,0,"}},
            .etc = {{"eSaveKind_SaveDay", kYesterday},
                    {"eSaveKind_TodayMissionClear", "1,1,1,"},
                    {"eSaveKind_TodayMissionBestScore", "12"}}};
}

int stageGamesToday() {
    return state().m_arrTodayQuest[eDailyQuest_PlayStage].nProgress;
}

class TimeServer : public Test {
protected:
    drive::Options optionsFor(Player player) const {
        return {.settings = {.timeHost = m_server.url(""), .certificateFile = m_server.certificateFile()},
                .player = std::move(player)};
    }

    void serveTime(std::int64_t ahead) { m_server.serve("/ts", {std::to_string(engine::clock::now() + ahead) + "\n"}); }

    static void query(Driver& game) {
        state().checkTimeServer();
        game.step(2);
    }

    support::HttpsServer m_server;
};

} // namespace

TEST_F(TimeServer, OnlyATimeCountsAsAnAnswer) {
    Driver game(optionsFor({}));
    const support::HttpsServer::Reply failures[] = {
        {""}, {"<html>Sign in to this network</html>"}, {"-5"}, {"99999999999999999999"}, {"1781524800", 500}};
    for (const auto& failure : failures) {
        serveTime(-120);
        query(game);
        EXPECT_EQ(state().m_nTimeServerState, eTimeServer_Answered);
        EXPECT_NEAR(state().m_nTimeSkew, 120, 1);

        m_server.serve("/ts", failure);
        query(game);
        EXPECT_EQ(state().m_nTimeServerState, eTimeServer_Failed) << failure.body;
        EXPECT_EQ(state().m_nTimeSkew, kUnknownTimeSkew);
    }
}

TEST_F(TimeServer, AReplyThatArrivesInTheMenuResetsTheQuests) {
    Driver game(optionsFor(yesterdaysPlayer()));
    game.skipIntro();
    EXPECT_EQ(state().m_pSaveDay, kToday);
    EXPECT_FALSE(state().isMissionClear(0));
    EXPECT_EQ(state().m_nTodayMissionBestScore, 0);
    EXPECT_EQ(stageGamesToday(), 5);
    EXPECT_TRUE(state().isTimeServerCheck());

    serveTime(0);
    query(game);
    EXPECT_EQ(stored(game, save::kGameFile)["eSaveKind_TodayQuestInfo"], std::string(kToday) + ",0,0,0,0,0,");
    EXPECT_FALSE(state().isTimeServerCheck());
}

TEST_F(TimeServer, AClockADayOffNeitherResetsTheQuestsNorUsesUpTheirReset) {
    Driver game(optionsFor(yesterdaysPlayer()));
    serveTime(kDaySeconds + 5);
    query(game);
    EXPECT_EQ(stageGamesToday(), 5);

    serveTime(0);
    query(game);
    EXPECT_EQ(stageGamesToday(), 0);
}

TEST_F(TimeServer, ANewDayStaysLockedUntilTheClockIsTrusted) {
    Driver game(optionsFor({}));
    game.skipIntro();
    game.moveClock(kDaySeconds);
    state().setTodayChangeDate(eCheckToday_Lock);
    EXPECT_TRUE(state().isMissionClear(-1));
    EXPECT_EQ(state().m_nTodayMissionBestScore, 1000);
    EXPECT_EQ(state().m_pSaveDay, kToday);

    serveTime(0);
    query(game);
    EXPECT_FALSE(state().isMissionClear(0));
    EXPECT_EQ(state().m_pSaveDay, kTomorrow);
}

TEST(Days, MidnightInTheMenuResetsTheQuestsOnce) {
    Driver game({.player = Player{}});
    game.skipIntro();
    const int firstMap = state().m_arrTodayMission[1].nStage;
    state().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 5);

    const std::tm now = engine::clock::localTime(engine::clock::now());
    game.moveClock(kDaySeconds - (now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec) - 2);
    game.wait(4);
    EXPECT_EQ(stageGamesToday(), 0);
    EXPECT_NE(state().m_arrTodayMission[1].nStage, firstMap);

    state().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 2);
    game.restart();
    game.skipIntro();
    EXPECT_EQ(state().m_nTimeServerState, eTimeServer_Answered);
    EXPECT_EQ(stageGamesToday(), 2);
}
