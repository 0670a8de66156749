#include "MatchTest.h"

#include <chrono>

using namespace testing;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Where the relay of the opponent's path sends from.
constexpr const char* kOpponentHost = "127.0.7.1";
constexpr const char* kWaitingText = "Processing, please wait";

// From the moment the player may aim to the end of the clock: 121 ticks from the VS card, which lasts 1.3 s.
constexpr float kPlaySeconds = 119.7f;

float seconds(Clock::duration duration) {
    return std::chrono::duration<float>(duration).count();
}

enum class Dark { OwnPath, OpponentsPath };

struct Outage {
    Dark side;
    std::chrono::milliseconds length;
};

void PrintTo(const Outage& outage, std::ostream* out) {
    *out << (outage.side == Dark::OwnPath ? "own path " : "opponent's path ") << outage.length.count() << " ms";
}

class FinalScores : public MatchTest {
protected:
    FinalScores() : MatchTest(Path::Cuttable) {
        opponentPath = std::make_unique<UdpRelay>(server.endpoint(), *multiplayer::parseHostAddress(kOpponentHost),
                                                  UdpRelay::Path{});
    }

    // After the start, plays on the game's fast clock; the last seconds, which the test spends, go by the real one.
    void playUntilSecondsLeft(float left) {
        play(kPlaySeconds - left);
        m_clockEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(left));
    }

    void leadBy(int score) {
        myScore() = score;
        await("the lead", [&] { return !opponent->heard('F').empty() && opponent->heard('F').back() == score; });
    }

    void awaitClockEnd() {
        await("the end of the clock", [&] { return game().m_nGameOrder == eGameOrder_End; });
    }

    Clock::time_point m_clockEnd;
};

class FinalScoresAcrossAnOutage : public FinalScores, public WithParamInterface<Outage> {};

// This player leads 17:0 when one of the two paths goes dark across the end of its clock, and in the dark the
// opponent's final score overtakes. The result waits for that score, and shows what the opponent's shows.
TEST_P(FinalScoresAcrossAnOutage, ResultWaitsForTheOpponentsFinalScore) {
    const auto [side, outage] = GetParam();
    startMatch();
    leadBy(17);

    // The outage ends 1.5 s after the clock, well after the moment at which the result used to be judged.
    playUntilSecondsLeft(seconds(outage) - 1.5f);
    (side == Dark::OwnPath ? *path : *opponentPath).cut(outage);
    const auto lit = Clock::now() + outage;
    opponent->send('F', 28);
    opponent->send("H");

    awaitClockEnd();
    EXPECT_TRUE(driver.hasText(kWaitingText));
    bool judgedInTheDark = false;
    await("the outage to end", [&] {
        judgedInTheDark |= resultCount() > 0;
        return Clock::now() > lit;
    });
    EXPECT_FALSE(judgedInTheDark);
    EXPECT_EQ(wins(), 0);

    awaitResult();
    EXPECT_FALSE(driver.hasText(kWaitingText));
    EXPECT_THAT(driver.texts(), AllOf(Contains(progress(17)).Times(2), Contains(progress(28)).Times(2)));
    EXPECT_EQ(wins(), 0);
    EXPECT_EQ(opponent->heard('F').back(), 17);
    EXPECT_FALSE(driver.hasText("Opponent connection lost."));
    // The game's own end went out in the dark too, and may reach the opponent a resend after the opponent's reached it.
    await("the opponent to hear the end", [&] { return !opponent->heard('H').empty(); });
    EXPECT_THAT(opponent->heard('H'), SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Outages, FinalScoresAcrossAnOutage,
                         Values(Outage{Dark::OwnPath, 2s}, Outage{Dark::OwnPath, 5s}, Outage{Dark::OwnPath, 7s},
                                Outage{Dark::OpponentsPath, 2s}, Outage{Dark::OpponentsPath, 5s},
                                Outage{Dark::OpponentsPath, 7s}));

// Each side ends on its own clock: an opponent whose clock ended first leaves this one to play on.
TEST_F(FinalScores, EarlierEndOfTheOpponentLeavesThisSideToPlayOn) {
    startMatch();
    leadBy(5);
    playUntilSecondsLeft(3);
    opponent->send('F', 6);
    opponent->send("H");
    await("the opponent's score", [&] { return driver.hasText(progress(6)); });
    EXPECT_EQ(game().m_nGameOrder, eGameOrder_Ready);

    myScore() = 7;
    awaitClockEnd();
    awaitResult();
    EXPECT_EQ(wins(), 1);
    EXPECT_EQ(opponent->heard('F').back(), 7);
}

// The opponent is still in the room and heard, yet its final score never comes: no result, and no win.
TEST_F(FinalScores, MissingFinalScoreEndsTheMatchAsALostConnection) {
    startMatch();
    leadBy(17);
    playUntilSecondsLeft(0.5f);
    awaitClockEnd();
    const auto ended = Clock::now();
    EXPECT_TRUE(driver.hasText(kWaitingText));

    // The game's clock runs no faster than the real one here, and slower on a busy machine.
    awaitNotice();
    EXPECT_GT(Clock::now() - ended, 7s);
    EXPECT_LT(Clock::now() - ended, 12s);
    EXPECT_FALSE(driver.hasText(kWaitingText));
    await("the game to leave", [&] { return opponent->wasLeft; });
    EXPECT_EQ(resultCount(), 0);
    EXPECT_EQ(wins(), 0);
    expectWayBackToTheMenu();
}

// An outage longer than the link lives: this side's own connection is lost, and it has no result.
TEST_F(FinalScores, OwnPathLostAcrossTheEndGivesNoResult) {
    startMatch();
    leadBy(17);
    playUntilSecondsLeft(2);
    path->cut(std::chrono::hours(1));
    opponent->send('F', 28);
    opponent->send("H");
    awaitOwnConnectionNotice();
    EXPECT_EQ(resultCount(), 0);
    EXPECT_EQ(wins(), 0);
    expectWayBackToTheMenu();
}

} // namespace
