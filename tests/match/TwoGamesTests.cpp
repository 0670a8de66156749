#include "Attacks.h"
#include "RoomsProcess.h"
#include "core/GameSettings.h"
#include "game/GameUI.h"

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
    GameProcess(const RoomsProcess& server, const char* seed) {
        const std::string address = server.endpoint().toString();
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0 || (m_pid = fork()) < 0)
            throw std::runtime_error("cannot start korvane-drive");
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(ends[1], STDIN_FILENO);
            dup2(ends[1], STDOUT_FILENO);
            execl(KORVANE_DRIVE_PROGRAM, "korvane-drive", "--realtime", "--stages", "3", "--seed", seed,
                  "--match-server", address.c_str(), nullptr);
            _exit(EXIT_FAILURE);
        }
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
        const std::string line = command + '\n';
        send(m_socket, line.data(), line.size(), MSG_NOSIGNAL);
        std::stringstream reply;
        for (char byte; read(m_socket, &byte, 1) == 1 && byte != '\n';)
            reply << byte;
        Json::Value answer;
        reply >> answer;
        if (!answer["ok"].asBool())
            throw std::runtime_error(command + ": " + answer["error"].asString());
        return answer;
    }

    Json::Value state() {
        constexpr int kWinsLeaderBoard = 75;
        const Json::Value state = run("state");
        for (const Json::Value& call : state["java"])
            wins += call["method"] == "doJniMessage" && call["args"][0] == kWinsLeaderBoard;
        return state;
    }

    bool mayAim() { return state()["gameOrder"] == int{eGameOrder_Ready}; }
    bool offers(const char* image) { return run("buttons").toStyledString().find(image) != std::string::npos; }
    bool showsResult() { return progress().size() == 4; }

    // The panel's "score/total" of this player and of the other; then those of the result screen.
    std::vector<std::string> progress() {
        std::vector<std::string> labels;
        for (const Json::Value answer = run("texts"); const Json::Value& text : answer["texts"])
            if (text.asString().find('/') != std::string::npos)
                labels.push_back(text.asString());
        return labels;
    }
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

} // namespace
