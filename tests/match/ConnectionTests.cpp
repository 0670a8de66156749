/*
 * Tests how a match search or a running match ends when a player, the server or the network drops
 * out. A real server process and a scripted opponent stand on the other side, and signals, frozen
 * peers and a cut path cause the failures. Most tests go through the fixture's steps in order,
 * from search or meet to startMatch, then cause one failure and wait for its effect. The outcome
 * is read from toasts, counted results and wins, and what the opponent heard.
 */
#include "MatchTest.h"

#include "core/GameSettings.h"
#include "multiplayer/Identity.h"

#include <csignal>

using namespace testing;

namespace {

class MatchConnection : public MatchTest {
protected:
    void awaitCancelButton() {
        await("the cancel button", [&] { return driver.findButton("bt_cancel").has_value(); });
    }
};

TEST_F(MatchConnection, CancelledSearchLeavesNoRoomBehind) {
    search();
    awaitCancelButton();
    driver.tapButton("bt_cancel");
    // The opponent may only arrive after the old connection is gone, or it could still meet the
    // cancelled search.
    await("the connection to end", PhotonManager::isIdle);

    opponent.emplace(server.endpoint());
    await("a room", [&] { return opponent->players > 0; });
    // One player means that the opponent is alone in a room of its own and was not put into one
    // left by the cancelled search.
    EXPECT_EQ(opponent->players, 1);

    play(5);
    search();
    await("the meeting", [&] { return driver.find<KorvaneGame>(); });
}

TEST_F(MatchConnection, SearchWithoutAServerEndsAndCanBeCancelled) {
    server.stop(SIGKILL);
    search();
    await("the connection to end", PhotonManager::isIdle);
    EXPECT_TRUE(driver.hasImage("bt_cancel"));
    play(20);
    driver.tapButton("bt_cancel");
    EXPECT_TRUE(driver.findButton("mode_classic"));
}

// The game was given another key than the server's, as when a relay answers in the server's place.
TEST_F(MatchConnection, AServerThatCannotProveThePinnedKeyIsTakenForAnUnreachableOne) {
    multiplayer::PublicKey other;
    multiplayer::randomBytes(other);
    GameSettings::current().matchServerKey = multiplayer::toText(other);
    // Capturing starts before the search, since the expected lines are logged while it connects.
    testing::internal::CaptureStderr();
    search();
    await("the connection to end", PhotonManager::isIdle);
    const std::string log = testing::internal::GetCapturedStderr();
    GameSettings::current().matchServerKey.clear();
    EXPECT_THAT(log, HasSubstr("did not prove the identity key"));
    EXPECT_THAT(log, HasSubstr("server unreachable"));
    // The server has logged nothing since its greeting.
    EXPECT_EQ(server.log(), server.greeting());
    EXPECT_TRUE(driver.hasImage("bt_cancel"));
    play(20);
    driver.tapButton("bt_cancel");
    EXPECT_TRUE(driver.findButton("mode_classic"));
}

TEST_F(MatchConnection, KilledOpponentGivesTheResultUnderANotice) {
    startMatch();
    scoreSomething();
    opponent->frozen = true;
    awaitNotice();
    EXPECT_THAT(driver.toasts(), Contains(HasSubstr("Opponent connection lost.")));
    // Plays past the end of the match clock, so a second result or win triggered by that end would
    // be counted too.
    play(125);
    EXPECT_EQ(resultCount(), 1);
    EXPECT_EQ(wins(), 1);
    expectWayBackToTheMenu();
}

TEST_F(MatchConnection, KilledServerEndsPlayWithoutAResult) {
    startMatch();
    scoreSomething();
    server.stop(SIGKILL);
    awaitOwnConnectionNotice();
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_End);
    play(125);
    // Unlike a lost opponent, a lost server gives no win, even though this player has scored.
    EXPECT_EQ(resultCount(), 0);
    EXPECT_EQ(wins(), 0);
    expectWayBackToTheMenu();
}

class MatchOnACuttablePath : public MatchTest {
protected:
    MatchOnACuttablePath() : MatchTest(Path::Cuttable) {}
};

// The opponent still hears the server, which tells it that this player is gone.
TEST_F(MatchOnACuttablePath, OwnFailedNetworkIsToldAsSuchWithoutAResult) {
    startMatch();
    scoreSomething();
    // Far longer than the test runs, so the path never comes back.
    path->cut(std::chrono::hours(1));
    awaitOwnConnectionNotice();
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_End);
    await("the news", [&] { return opponent->wasLeft; });
    play(125);
    EXPECT_EQ(resultCount(), 0);
    EXPECT_EQ(wins(), 0);
    EXPECT_THAT(driver.toasts(), Not(Contains(HasSubstr("Opponent connection lost."))));
    expectWayBackToTheMenu();
}

TEST_F(MatchConnection, LossDuringTheVersusCardDoesNotStartPlay) {
    meet();
    opponent->send('D', 10);
    opponent->send("E");
    await("the VS card", [&] { return game().ballCount() > 0; });
    // Arrives while the card is still up. The three seconds after it give the card time to run
    // out, and the order must still be eGameOrder_End.
    driver.postBytes('u');
    play(3);
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_End);
    expectWayBackToTheMenu();
}

TEST_F(MatchConnection, GoingToTheBackgroundLeavesTheMatchWithoutAFrame) {
    startMatch();
    driver.background();
    // No frames are run during this wait, so leaving the room cannot depend on the game loop,
    // which stands still in the background.
    awaitWithoutFrames("the game to leave", [&] { return opponent->wasLeft && PhotonManager::isIdle(); });
    driver.foreground();
    await("the menu", [&] { return driver.findButton("mode_multi").has_value(); });

    // The menu's request to disconnect came too late for that connection, and must not end the next.
    startMatch();
}

TEST_F(MatchConnection, SilentOpponentIsAskedAgainAndThenGivenUp) {
    meet();
    play(19);
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_MatchWait);
    awaitNotice();
    await("the game to leave", [&] { return opponent->wasLeft; });
    // The request must have been repeated, but not without limit: 10, 11 or 12 of them pass.
    EXPECT_THAT(opponent->heard('B'), SizeIs(AllOf(Ge(10), Le(12))));
    expectWayBackToTheMenu();
}

TEST_F(MatchConnection, UnfinishedHandshakeDoesNotEndTheNextSearch) {
    meet();
    opponent->client.opLeaveRoom();
    awaitNotice();
    expectWayBackToTheMenu();

    // The game is still outside a room when its country would have been sent again.
    kill(server.pid(), SIGSTOP);
    // The server process is suspended, not ended, so this search stays pending until SIGCONT lets
    // it answer.
    search();
    play(2.1f);
    // Real time, in contrast to play, which runs on the game's own clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(server.pid(), SIGCONT);
    opponent.emplace(server.endpoint());
    await("the meeting", [&] { return driver.find<KorvaneGame>(); });
}

TEST_F(MatchConnection, QuittingInARoomStopsTheThreadAndTellsTheOpponent) {
    startMatch();
    driver.quit();
    // Checked at once and without waiting, so quit itself must have finished the connection.
    EXPECT_TRUE(PhotonManager::isIdle());
    awaitWithoutFrames("the news", [&] { return opponent->wasLeft; });
}

TEST_F(MatchConnection, KeyedSearchReachesTwoKeysFarAndThenOpensARoom) {
    // The game searches with key 5. A room with key 7 is two away and is joined; one with key 8 is
    // three away and is not.
    for (const auto& [key, meets] : {std::pair{7, true}, {8, false}}) {
        opponent.emplace(server.endpoint(), multiplayer::RoomOptions{"mylobby", {{"C0", key}}});
        await("a room", [&] { return opponent->players == 1; });
        PhotonManager::getInstance()->connectPhotonSvr(GameSettings::current().applicationId, "1.0.0", 5);
        if (!meets) {
            const auto searched = std::chrono::steady_clock::now() + std::chrono::seconds(1);
            // Nothing is expected to happen here, so the condition is only that a second has
            // passed while the game keeps running.
            await("the searches", [&] { return std::chrono::steady_clock::now() > searched; });
            EXPECT_EQ(opponent->players, 1);
            // Replaces the opponent by one with the game's own key, which must find the room that
            // the game has opened by now.
            opponent.emplace(server.endpoint(), multiplayer::RoomOptions{"mylobby", {{"C0", 5}}});
        }
        await("the meeting", [&] { return opponent->players == 2; });
        // Ends this round's connection, so that the next key is searched for from a fresh start.
        PhotonManager::closeInstance();
    }
}

} // namespace
