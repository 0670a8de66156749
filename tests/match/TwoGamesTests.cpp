/*
 * Plays two separate game processes against each other over a real server and checks that both
 * report the same map and scores and never both a win. A test sends a process one line per command
 * through a socket and reads one line of JSON back. In the first two tests the games run in real
 * time and the test polls them. In the last, PacedGames moves both clocks in step, so that much of
 * a match passes quickly and a path can go dark at a chosen moment.
 */
#include "Attacks.h"
#include "RoomsProcess.h"
#include "UdpRelay.h"
#include "core/GameSettings.h"
#include "game/GameUI.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <json/json.h>

#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using namespace testing;

namespace {

// A `korvane-drive` that plays in real time.
class GameProcess {
public:
    GameProcess(const RoomsProcess& server, const char* seed) : GameProcess(server.endpoint(), seed, true) {}

    // Without `realtime` the game's clock moves only by the test's commands.
    GameProcess(const multiplayer::Endpoint& server, const char* seed, bool realtime) {
        const std::string address = server.toString();
        int ends[2];
        // The fork happens only once the sockets exist. SOCK_CLOEXEC closes both ends in the new
        // program, while the copies that dup2() makes stay open.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0 || (m_pid = fork()) < 0)
            throw std::runtime_error("cannot start korvane-drive");
        if (m_pid == 0) {
            // The kernel kills the game when the thread that forked it dies, so a crashed test
            // leaves no process behind.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(ends[1], STDIN_FILENO);
            dup2(ends[1], STDOUT_FILENO);
            std::vector<const char*> arguments{"korvane-drive",  "--stages",     "3", "--seed", seed,
                                               "--match-server", address.c_str()};
            if (realtime)
                arguments.push_back("--realtime");
            arguments.push_back(nullptr);
            execv(KORVANE_DRIVE_PROGRAM, const_cast<char* const*>(arguments.data()));
            // After a failed execv(), _exit() ends the child without running the test program's
            // exit handlers or flushing its buffers a second time.
            _exit(EXIT_FAILURE);
        }
        // Without this close, read() in answer() would not see the end of the stream when the game
        // dies, and would block.
        close(ends[1]);
        m_socket = ends[0];
    }

    // Kills it, as a crash would.
    ~GameProcess() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        close(m_socket);
    }

    Json::Value run(const std::string& command) {
        post(command);
        return answer(command);
    }

    // A command whose answer is read later, so that two games can run at once.
    void post(const std::string& command) {
        const std::string line = command + '\n';
        // MSG_NOSIGNAL turns a write to a dead game into an error, where SIGPIPE would kill the
        // whole test program.
        send(m_socket, line.data(), line.size(), MSG_NOSIGNAL);
    }

    // Answers come in the order of the commands, so a post() needs its own answer() before the
    // next run(). The command serves only for the error text. Reading byte by byte stops at the
    // newline and takes nothing of a later answer.
    Json::Value answer(const std::string& command) {
        std::stringstream reply;
        for (char byte; read(m_socket, &byte, 1) == 1 && byte != '\n';)
            reply << byte;
        Json::Value answer;
        reply >> answer;
        if (!answer["ok"].asBool())
            throw std::runtime_error(command + ": " + answer["error"].asString());
        return answer;
    }

    // Adds the leader board calls found in this answer to wins, so wins is only as fresh as the
    // last state read. mayAim() reads one too.
    Json::Value state() {
        constexpr int kWinsLeaderBoard = 75;
        const Json::Value state = run("state");
        for (const Json::Value& call : state["java"])
            wins += call["method"] == "doJniMessage" && call["args"][0] == kWinsLeaderBoard;
        return state;
    }

    bool mayAim() { return state()["gameOrder"] == int{eGameOrder_Ready}; }
    bool offers(const char* image) { return run("buttons").toStyledString().find(image) != std::string::npos; }
    // The panel has two such labels and the result screen adds two.
    bool showsResult() { return progress().size() == 4; }

    // The panel's "score/total" of this player and of the other; then those of the result screen.
    std::vector<std::string> progress() {
        std::vector<std::string> labels;
        for (const Json::Value answer = run("texts"); const Json::Value& text : answer["texts"])
            if (text.asString().find('/') != std::string::npos)
                labels.push_back(text.asString());
        return labels;
    }
    // stoi() stops at the slash: "120/300" gives 120. at() throws while there is no such label.
    int score() { return std::stoi(progress().at(0)); }

    int wins = 0;

private:
    pid_t m_pid = -1;
    int m_socket = -1;
};

void await(const char* what, const std::function<bool()>& condition, std::chrono::seconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(std::string("waited in vain for ") + what);
        std::this_thread::sleep_for(200ms);
    }
}

// Looks at the score only when the player may aim, so the last shot is over by then. The drags
// vary: shot 1 ends at x = 200 + 130 = 330, shot 2 at 460 and shot 3 at 200 + 390 % 350 = 240.
void shootUntilAbove(GameProcess& game, int score) {
    int shots = 0;
    await("a score", [&] {
        if (!game.mayAim())
            return false;
        if (game.score() > score)
            return true;
        game.run("drag 360 700 " + std::to_string(200 + ++shots * 130 % 350) + " 700");
        return false;
    });
}

void awaitTheSameFreshMap(GameProcess& one, GameProcess& other) {
    await("the start", [&] { return one.mayAim() && other.mayAim(); });
    EXPECT_EQ(one.state()["stage"], other.state()["stage"]);
    EXPECT_THAT(one.progress(), ElementsAre(StartsWith("0/"), StartsWith("0/")));
    EXPECT_EQ(one.progress(), other.progress());
}

// Takes over two minutes: only a match that the clock ends leaves both players connected for a rematch.
TEST(TwoGames, MeetAgreeOnTheWinnerAndPlayAgainUntilOneIsKilled) {
    const RoomsProcess server;
    GameProcess winner(server, "1");
    std::optional<GameProcess> loser(std::in_place, server, "2");
    for (GameProcess* game : {&winner, &*loser}) {
        await("the menu", [&] { return game->offers("mode_multi"); });
        game->run("press mode_multi");
    }
    awaitTheSameFreshMap(winner, *loser);

    shootUntilAbove(*loser, 0);
    // The loser does not shoot again in this round, so the score read here stays its last.
    shootUntilAbove(winner, loser->score());
    const std::string more = winner.progress().at(0);
    const std::string fewer = loser->progress().at(0);
    await("the scores", [&] { return winner.progress().at(1) == fewer && loser->progress().at(1) == more; });

    await(
        "the results", [&] { return winner.showsResult() && loser->showsResult(); }, 240s);
    EXPECT_THAT(winner.progress(), ElementsAre(more, fewer, more, fewer));
    EXPECT_THAT(loser->progress(), ElementsAre(fewer, more, fewer, more));

    winner.run("press 11");
    loser->run("press 11");
    awaitTheSameFreshMap(winner, *loser);
    EXPECT_EQ(winner.wins, 1);
    EXPECT_EQ(loser->wins, 0);

    loser.reset();
    await("the notice", [&] { return winner.offers("btn_yes"); });
    winner.run("press btn_yes");
    await("the menu", [&] { return winner.offers("mode_multi"); });
    EXPECT_TRUE(winner.state()["missing"].empty());
}

// Four links of one address search, walk out on whomever they meet and search again, while two players look for a
// match and, when walked out on, look again.
TEST(TwoGames, MeetAndPlayWhileAStrangerWalksOutOnSearchers) {
    const RoomsProcess server;
    std::atomic<int> walkouts = 0;
    // The thread alone touches the links; only the atomic count is shared. The games are destroyed
    // before this object, whose destructor then asks the loop to stop and joins it, and the server
    // goes last.
    const std::jthread stranger([&](std::stop_token stop) {
        attacks::Walkouts links(server.endpoint(), attacks::loopback(0, 7, 1), GameSettings::current().applicationId, 4,
                                "1.0.0");
        while (!stop.stop_requested()) {
            links.service();
            walkouts = links.meetings();
            std::this_thread::sleep_for(1ms);
        }
    });
    GameProcess one(server, "1");
    GameProcess other(server, "2");
    await(
        "a match of the two",
        [&] {
            for (GameProcess* game : {&one, &other}) {
                if (game->offers("btn_yes"))
                    game->run("press btn_yes");
                else if (game->offers("mode_multi"))
                    game->run("press mode_multi");
            }
            return one.mayAim() && other.mayAim();
        },
        90s);
    EXPECT_EQ(one.state()["stage"], other.state()["stage"]);
    shootUntilAbove(one, 0);
    const std::string score = one.progress().at(0);
    await("the score", [&] { return other.progress().at(1) == score; });
    std::cout << "the stranger walked out on " << walkouts << " players\n";
}

// ---- Two games that the test's clock moves, so that a whole match need not be waited for.

using Clock = std::chrono::steady_clock;

constexpr float kStepSeconds = 0.05f;
// A drag has to move the shooter's clock by this much, since the other game waits as long and both
// must stay in step.
constexpr float kDragSeconds = 0.2f;
// From the moment a player may aim to the end of its clock: 121 ticks from the VS card, which lasts 1.3 s.
constexpr float kPlaySeconds = 119.7f;

// Keeps the clocks of two games level. It does not own the games, which have to outlive it, and
// clock stays right only while nothing else moves them.
struct PacedGames {
    std::array<GameProcess*, 2> games;
    // How far both games' clocks have been moved.
    float clock = 0;

    // Both at once, as fast as they go.
    void run(float seconds) {
        for (GameProcess* game : games)
            game->post(fmt::format("wait {}", seconds));
        for (GameProcess* game : games)
            game->answer("wait");
        clock += seconds;
    }

    // The other game's clock moves as far meanwhile.
    void drag(GameProcess& shooter, const std::string& points) {
        for (GameProcess* game : games)
            game->post(game == &shooter ? "drag " + points : fmt::format("wait {}", kDragSeconds));
        for (GameProcess* game : games)
            game->answer("drag");
        clock += kDragSeconds;
    }

    // Steps both by the real clock's pace.
    void until(const char* what, const std::function<bool()>& condition, Clock::duration limit = 60s) {
        const auto deadline = Clock::now() + limit;
        // next moves on by a fixed 50 ms, so a slow round is made up for by shorter sleeps after
        // it.
        auto next = Clock::now();
        while (!condition()) {
            if (Clock::now() > deadline)
                throw std::runtime_error(std::string("waited in vain for ") + what);
            next += std::chrono::milliseconds(static_cast<int>(kStepSeconds * 1000));
            run(kStepSeconds);
            std::this_thread::sleep_until(next);
        }
    }

    void runUntil(float moment) {
        until("the moment", [&] { return clock >= moment; });
    }
};

struct Outage {
    bool leadersPath;
    std::chrono::milliseconds length;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in
// readable form.
void PrintTo(const Outage& outage, std::ostream* out) {
    *out << (outage.leadersPath ? "leader's path " : "trailer's path ") << outage.length.count() << " ms";
}

class TwoGamesAcrossAnOutage : public TestWithParam<Outage> {};

// The leader scores early; the trailer shoots in the last seconds, so that its score moves, and overtakes when it has
// the time, while one of the two paths is dark across the end of the clocks.
TEST_P(TwoGamesAcrossAnOutage, NeverBothWinAndAgreeWhileTheLinksLive) {
    const auto [leadersPathDark, outage] = GetParam();
    const RoomsProcess server;
    UdpRelay leaderPath(server.endpoint(), *multiplayer::parseHostAddress("127.0.8.1"), {});
    UdpRelay trailerPath(server.endpoint(), *multiplayer::parseHostAddress("127.0.9.1"), {});
    GameProcess leader(leaderPath.endpoint(), "1", false);
    GameProcess trailer(trailerPath.endpoint(), "2", false);
    PacedGames both{{&leader, &trailer}};

    both.until("the menus", [&] { return leader.offers("mode_multi") && trailer.offers("mode_multi"); });
    leader.run("press mode_multi");
    trailer.run("press mode_multi");
    // -1 marks a player who may not aim yet; the clock starts at 0, so no real moment looks the
    // same. Each player gets its own moment, as the two need not start on the same step.
    std::array<float, 2> ready{-1, -1};
    both.until("the start", [&] {
        for (std::size_t i = 0; i < 2; ++i)
            if (ready[i] < 0 && both.games[i]->mayAim())
                ready[i] = both.clock;
        return ready[0] >= 0 && ready[1] >= 0;
    });

    int shots = 0;
    both.until("the lead", [&] {
        if (!leader.mayAim())
            return false;
        if (leader.score() > 0)
            return true;
        // A shot that breaks fewer bricks than the trailer's late one, if that has time.
        both.drag(leader, ++shots == 1 ? "360 700 130 690" : fmt::format("360 700 {} 700", 200 + shots * 130 % 350));
        return false;
    });
    const std::string lead = leader.progress().at(0);
    both.until("the trailer to hear it", [&] { return trailer.progress().at(1) == lead; });

    const float darkEnd = ready[leadersPathDark ? 0 : 1] + kPlaySeconds;
    // The path stays dark until 1.5 s after that player's clock ends. If it may aim from 10 s, its
    // clock ends at 129.7 s, and an outage of 5 s starts at 126.2 s and lasts to 131.2 s.
    const float cutAt = darkEnd - (std::chrono::duration<float>(outage).count() - 1.5f);
    // Fast to 2.5 s before the cut, then at the real clock's pace, with the trailer's drag 2 s
    // ahead of the cut.
    both.run(cutAt - 2.5f - both.clock);
    both.runUntil(cutAt - 2);
    both.drag(trailer, "360 700 330 700");
    both.runUntil(cutAt);
    (leadersPathDark ? leaderPath : trailerPath).cut(outage);

    const auto over = [](GameProcess& game) { return game.showsResult() || game.offers("btn_yes"); };
    both.until(
        "both ends", [&] { return over(leader) && over(trailer); }, 30s);
    // Read once more for their effect on wins, which would otherwise miss calls made since the
    // last state.
    leader.state();
    trailer.state();
    EXPECT_LE(leader.wins + trailer.wins, 1);
    // Fatal checks, because labels 2 and 3, read below, exist only once the result screen is
    // shown.
    ASSERT_TRUE(leader.showsResult());
    ASSERT_TRUE(trailer.showsResult());
    const std::vector<std::string> leaders = leader.progress();
    const std::vector<std::string> trailers = trailer.progress();
    std::cout << "leader " << leaders[2] << " : " << leaders[3] << ", trailer " << trailers[2] << " : " << trailers[3]
              << ", wins " << leader.wins << " and " << trailer.wins << '\n';
    EXPECT_EQ(leaders[2], trailers[3]);
    EXPECT_EQ(leaders[3], trailers[2]);
}

// Outages of 2, 5 and 7 s start 0.5, 3.5 and 5.5 s before the end of the clock.
INSTANTIATE_TEST_SUITE_P(Outages, TwoGamesAcrossAnOutage,
                         Values(Outage{true, 2s}, Outage{true, 5s}, Outage{true, 7s}, Outage{false, 2s},
                                Outage{false, 5s}, Outage{false, 7s}));

} // namespace
