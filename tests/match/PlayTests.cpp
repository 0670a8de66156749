/*
 * Plays matches in the real game while the test speaks for the opponent, and checks what the
 * player sees, what the opponent hears and which wins are kept. A test typically starts a match,
 * forces one kind of end (a cleared board, a spent clock, a message or a lost opponent) and waits
 * for the result. Some set the player's score directly, so that the winner depends on the one
 * message under test. The await calls keep to real time, while play() runs the game's clock ahead
 * of it.
 */
#include "MatchTest.h"

#include "game/Block.h"

using namespace testing;

namespace {

constexpr int kHomeButton = 2;
constexpr int kRematchButton = 11;
constexpr int kWinsLeaderBoard = 75;

class MatchPlay : public MatchTest {
protected:
    // The opponent's score reaches the engine thread's queue behind others, together with what follows it.
    void sendScoresThen(int lastScore, const std::function<void()>& ending) {
        // A lastScore of 20 sends 15 to 20, six frames that come before the ending.
        for (int score = lastScore - 5; score <= lastScore; ++score)
            opponent->send('F', score);
        ending();
        // A fixed second, since nothing on this side shows when the frames have arrived.
        const auto arrived = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        awaitWithoutFrames("the frames", [&] { return std::chrono::steady_clock::now() > arrived; });
    }

    void runOutTheClock() {
        while (game().m_nGameOrder != eGameOrder_End)
            play(0.1f);
    }

    // As the opponent's game does when its own clock has run out.
    void endTheOpponentsClock() { opponent->send("H"); }

    // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
    void clearTheBoard() {
        for (BlockStock* stock : game().m_pBlockStock)
            stock->m_pBlockArray.clear();
        for (int row = 0; row < GameUI::m_nRowNum; ++row)
            for (int column = 0; column < GameUI::m_nColumnNum; ++column)
                game().removeBlock(column, row);
        ASSERT_TRUE(game().isEndingCheck());
    }
};

TEST_F(MatchPlay, BothSidesTakeTheHigherMapAndShowEachOthersFlagAndBall) {
    meet();
    // 299 means ball kind 2 and map 99. The game's own offer lies between 1410 and 1499, so its
    // map is 10 to 99 and cannot beat 99.
    shakeHands(299, "FR");
    EXPECT_EQ(control().m_nStage, 99);
    EXPECT_TRUE(driver.hasImage("flag/fr"));
    EXPECT_TRUE(driver.hasImage(control().getBallName(2, 1)));
    EXPECT_EQ(bridge().m_pEnemyInfo->m_nWinCount, 7);
    EXPECT_THAT(opponent->heard('C'), ElementsAre(0));
    EXPECT_THAT(opponent->heard('D'), ElementsAre(AllOf(Ge(1410), Le(1499))));
    EXPECT_THAT(driver.missing(), IsEmpty());
}

TEST_F(MatchPlay, ScoresTravelBothWaysAndOnlyWhenTheyChange) {
    startMatch();
    // shakeHands() offered map 10, the lowest that the game itself may offer, so the game's own
    // map is the one to be played.
    EXPECT_EQ(control().m_nStage, opponent->heard('D').at(0) % 100);
    play(3);
    scoreSomething();
    play(3);
    opponent->send('F', 977);
    await("the scores", [&] {
        return driver.hasText(progress(977)) && !opponent->heard('F').empty() &&
               opponent->heard('F').back() == myScore();
    });

    const std::vector<int> sent = opponent->heard('F');
    EXPECT_EQ(sent.front(), 0);
    EXPECT_EQ(std::ranges::adjacent_find(sent), sent.end());
    EXPECT_TRUE(driver.hasText(progress(myScore())));
}

TEST_F(MatchPlay, HostileOpponentReachesNeitherRubiesNorTablesNorPaths) {
    meet();
    for (const char letter : std::string("wvdrNc"))
        opponent->send(letter, -400);
    for (const char* scrap : {"", "B", "F", "u", "o"})
        opponent->sendBytes(scrap);
    opponent->sendBytes("J", 1);
    // 2,000,000,050 is far beyond the last ball kind, which gives 14, and ".." is no country code,
    // which gives "zz".
    shakeHands(2'000'000'050, "..");
    EXPECT_EQ(control().m_nRuby, 500);
    EXPECT_EQ(bridge().m_pEnemyInfo->m_nBallKind, 14);
    EXPECT_EQ(bridge().m_pEnemyInfo->m_pNation, "zz");
    EXPECT_THAT(driver.missing(), IsEmpty());
}

TEST_F(MatchPlay, RepeatedStartDealsOnlyOnce) {
    meet();
    opponent->send('C', 0);
    opponent->send('D', 10);
    opponent->send("E");
    opponent->send("E");
    await("the start", [&] { return game().m_nGameOrder == eGameOrder_Ready; });
    EXPECT_EQ(game().ballCount(), game().m_pMapRule.m_nBallNum);
}

TEST_F(MatchPlay, LastScoreCountsThoughTheEndOvertakesIt) {
    startMatch();
    // 18 lies among the scores sent: if the game stopped reading at 17 it would count a win, so
    // wins() stays 0 only if the later ones are read.
    myScore() = 18;
    sendScoresThen(20, [&] { opponent->send("G"); });
    awaitResult();
    EXPECT_EQ(wins(), 0);
    EXPECT_THAT(driver.texts(), Contains(progress(20)).Times(2));
    await("the game to leave the room", [&] { return opponent->wasLeft; });
}

TEST_F(MatchPlay, LastScoreCountsThoughTheOpponentLeavesAtOnce) {
    startMatch();
    myScore() = 18;
    sendScoresThen(20, [&] { opponent->client.opLeaveRoom(); });
    awaitResult();
    EXPECT_EQ(wins(), 0);
}

TEST_F(MatchPlay, ScoreOfTheLastSecondDecidesTheMatch) {
    startMatch();
    myScore() = 18;
    // The game's own clock ends before the scores come. A result opened at this point would still
    // show the player ahead, so it has to wait for the opponent's H.
    runOutTheClock();
    sendScoresThen(20, [&] { endTheOpponentsClock(); });
    awaitResult();
    EXPECT_EQ(wins(), 0);
}

TEST_F(MatchPlay, EndArrivesWhileTheAimIsCancelled) {
    startMatch();
    driver.down(drive::aimPoint(0));
    driver.move({600, 150});
    ASSERT_EQ(game().m_nGameOrder, eGameOrder_AimCancel);
    opponent->send("G");
    awaitResult();
    // Releasing the touch after the end must not bring the game back to aiming.
    driver.up({600, 150});
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_End);
}

TEST_F(MatchPlay, ClockRunsFor121TicksAndLevelScoresAreADraw) {
    meet();
    opponent->send('D', 10);
    opponent->send("E");
    await("the VS card", [&] { return game().ballCount() > 0; });
    // 120.8 s falls short of the 121st tick, and 0.4 s more, 121.2 s in all, passes it.
    play(120.8f);
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_Ready);
    play(0.4f);
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_End);
    await("the end", [&] { return !opponent->heard('H').empty(); });

    endTheOpponentsClock();
    awaitResult();
    EXPECT_TRUE(driver.hasImage("result_text_draw"));
    EXPECT_EQ(wins(), 0);
    driver.tapButton(kHomeButton);
    await("the menu", [&] { return driver.findButton("mode_multi") && opponent->wasLeft; });
}

TEST_F(MatchPlay, ClearedBoardIsAnnouncedAndSavesOneWin) {
    startMatch();
    clearTheBoard();
    await("the end", [&] { return !opponent->heard('G').empty(); });
    EXPECT_EQ(opponent->heard('F').back(), myScore());
    opponent->send("G");
    opponent->client.opLeaveRoom();
    awaitNotice();
    // Longer than the 121 ticks of the clock, so a clock still running would reach its end here
    // and could open a second result.
    play(125);
    EXPECT_EQ(resultCount(), 1);
    EXPECT_THAT(driver.commands(), Contains(kWinsLeaderBoard).Times(1));

    driver.restart();
    EXPECT_EQ(wins(), 1);
}

TEST_F(MatchPlay, EndThatMeetsTheGamesOwnOpensNoSecondResult) {
    startMatch();
    // Handed to the bridge directly, without the network, so that this end and the cleared board's
    // own both come before the next frame.
    bridge().RiceiveGooglePlayMsg("g");
    clearTheBoard();
    play(3);
    EXPECT_EQ(resultCount(), 1);
    EXPECT_EQ(wins(), 1);
}

TEST_F(MatchPlay, RematchStartsAfreshOnANewMap) {
    startMatch();
    scoreSomething();
    // Takes the recall count and the item out of their starting state, so that the checks after
    // the rematch show a real reset.
    game().m_nFreeRecallCount = 0;
    game().useItem2(false);
    ASSERT_GT(game().m_nItem2BallNum, 0);
    runOutTheClock();
    endTheOpponentsClock();
    awaitResult();
    opponent->send("I");
    await("the challenge", [&] { return Value(driver.toasts(), Contains(HasSubstr("another chance"))); });

    driver.tapButton(kRematchButton);
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_MatchWait);
    EXPECT_EQ(game().ballCount(), 0);
    EXPECT_THAT(driver.texts(), Contains(progress(0)).Times(2));

    // The game offers no map above 99, so the new map is known whatever it picks.
    startRound(99);
    EXPECT_EQ(control().m_nStage, 99);
    EXPECT_THAT(opponent->heard('D'), SizeIs(2));
    EXPECT_THAT(opponent->heard('I'), SizeIs(1));
    EXPECT_EQ(game().m_nFreeRecallCount, 1);
    scoreSomething();
    EXPECT_EQ(game().m_nItem2BallNum, 0);
    EXPECT_GE(game().ballCount(), game().m_pMapRule.m_nBallNum);

    runOutTheClock();
    endTheOpponentsClock();
    awaitResult();
    EXPECT_EQ(wins(), 2);
}

TEST_F(MatchPlay, RematchAfterTheConnectionEndedTimesOut) {
    startMatch();
    opponent->send("G");
    awaitResult();
    await("the connection to end", PhotonManager::isIdle);
    driver.tapButton(kRematchButton);
    // With no connection the challenge goes unheard. At 19.5 s the game must still be waiting; the
    // notice comes only later.
    play(19.5f);
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_MatchWait);
    awaitNotice();
    expectWayBackToTheMenu();
}

} // namespace
