// Counts the files that are opened for reading in a volley, by anything in the process: the font and GL libraries too.

#include "Benchmarks.h"
#include "Play.h"
#include "Process.h"
#include "drive/TurnGame.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "popups/ResultLayer.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <fmt/core.h>

#include <filesystem>
#include <fstream>

namespace bench {
namespace {

// No such files exist; trying to open them leaves a mark in the trace.
constexpr const char* kVolleyFrame = "/that was a frame of a volley";
constexpr const char* kOtherFrame = "/that was no volley";

// Among them they have every kind of block.
constexpr int kTurnBasedStages[] = {1, 30, 148, 300, 777, 2500, 8995};
constexpr int kRealTimeStages[] = {1, 7, 15, 23, 29, 38, 44, 51, 900, 4321};
constexpr int kTurnsPerGame = 2;
constexpr int kRealTimeFrames = 900;
constexpr int kFramesPerPicture = 15;
constexpr std::size_t kMostListed = 10;

void mark(const char* path) {
    [[maybe_unused]] const int nothing = open(path, O_RDONLY);
}

// `playFrame` says whether the volley goes on. The frame that brings up the result is no part of it.
void playVolley(Devices& devices, drive::Driver& driver, const std::function<bool(int frame)>& playFrame) {
    devices.draw();
    mark(kOtherFrame);
    bool goesOn = true;
    for (int frame = 0; goesOn; ++frame) {
        goesOn = playFrame(frame);
        if (driver.find<ResultLayer>())
            return;
        if (frame % kFramesPerPicture == 0)
            devices.draw();
        mark(kVolleyFrame);
    }
}

void playTurns(Devices& devices, drive::Driver& driver, _gameKind kind, int stage) {
    const KorvaneGame& game = drive::startGame(driver, kind, stage);
    for (int turn = 0; turn < kTurnsPerGame && drive::awaitTurn(driver); ++turn) {
        playVolley(devices, driver, [&](int frame) {
            frame == 0 ? drive::shoot(driver, turn % 2 ? -50 : 20) : driver.step();
            return game.m_nGameOrder == eGameOrder_Shoot || game.m_nGameOrder == eGameOrder_Return;
        });
    }
}

void playStream(Devices& devices, drive::Driver& driver, int stage) {
    const LiveGame::GameScene& scene = startRealTime(driver, stage);
    playVolley(devices, driver, [&](int frame) {
        frame == 0 ? driver.down(sweepingFinger(frame)) : driver.move(sweepingFinger(frame));
        return frame < kRealTimeFrames;
    });
    driver.up(sweepingFinger(0));
    if (scene.GetScore() == 0)
        throw std::runtime_error("nothing was hit in the real-time game");
}

} // namespace

void playMarkedVolleys() {
    Devices devices;
    // A new install skips the menu, which might otherwise have loaded what a volley lacks.
    drive::Options options = playerAt(1);
    options.player.reset();
    drive::Driver driver(options);
    driver.skipIntro();

    for (const int stage : kTurnBasedStages)
        playTurns(devices, driver, eGameKind_Stage, stage);
    for (const _gameKind kind : {eGameKind_Classic, eGameKind_Ball100, eGameKind_Today, eGameKind_TodayClassic})
        playTurns(devices, driver, kind, 30);
    for (const int stage : kRealTimeStages)
        playStream(devices, driver, stage);
}

void measureFileUse(Report& report) {
    const support::TempFolder folder;
    Process({"strace", "--follow-forks", "--seccomp-bpf", "--trace=/^open", "--output", folder.path("trace"),
             std::filesystem::read_symlink("/proc/self/exe"), kPlayVolleysFlag})
        .finish();

    int frames = 0;
    std::vector<std::string> sinceMark;
    std::vector<std::string> reads;
    std::ifstream trace(folder.path("trace"));
    for (std::string call; std::getline(trace, call);) {
        const auto mentions = [&](const char* text) { return call.find(text) != std::string::npos; };
        if (mentions(kVolleyFrame)) {
            ++frames;
            reads.insert(reads.end(), sinceMark.begin(), sinceMark.end());
        }
        if (mentions(kVolleyFrame) || mentions(kOtherFrame))
            sinceMark.clear();
        else if (mentions("O_RD") && !mentions("O_DIRECTORY"))
            sinceMark.push_back(call);
    }
    if (frames == 0)
        throw std::runtime_error("the trace shows no volley");

    report.addCount("files read in a volley", std::ssize(reads), 0);
    report.addDetail(fmt::format("{} frames of both games under strace, one in {} drawn", frames, kFramesPerPicture));
    reads.resize(std::min(reads.size(), kMostListed));
    for (const std::string& call : reads)
        report.addDetail(call);
}

} // namespace bench
