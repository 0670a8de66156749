// The real program against a bare window, both as processes of their own on a virtual X screen.

#include "Benchmarks.h"
#include "Measure.h"
#include "Play.h"
#include "Process.h"
#include "engine/Text.h"
#include "support/TempFolder.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <regex>
#include <thread>

namespace bench {
namespace {

using Command = std::vector<std::string>;

// On a screen of this size the game makes its window 720 x 1280.
constexpr const char* kScreenSize = "1000x1391x24";
constexpr int kLaunches = 11;
constexpr int kStage = 1000;
constexpr int kRealTimeStage = 300;
constexpr std::chrono::seconds kBareWindowTime{1};
constexpr std::chrono::seconds kStillTime{4};
// Where the menu's loops move, alone or under a popup, the parts they change are drawn and shown in every frame.
constexpr double kMovingMenuTimes = 1.5;
// Long enough for a popup to have grown or slid in.
constexpr float kPopupSettling = 2;

struct MenuPopup {
    const char* name;
    const char* opener;
};

constexpr MenuPopup kMenuPopups[] = {
    {"the ball shop over the main menu", "mode_ball"},   {"the quests over the main menu", "main_bt_quest"},
    {"the exit dialog over the main menu", "btn_power"}, {"the option sidebar over the main menu", "btn_option"},
    {"the ruby shop over the main menu", "mode_shop"},
};

// While it lives, the programs that this process starts open their windows on the last one made.
class VirtualScreen {
public:
    VirtualScreen() : m_strDisplay(":" + m_server.readLine()) {
        setenv("DISPLAY", m_strDisplay.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    pid_t serverId() const { return m_server.id(); }
    // For a program that is to open its window here, whichever screen was made last.
    std::string variable() const { return "DISPLAY=" + m_strDisplay; }

private:
    Process m_server{{"Xvfb", "-displayfd", "1", "-screen", "0", kScreenSize, "-nolisten", "tcp", "-noreset"}};
    std::string m_strDisplay;
};

// A window that has shown its first frame.
class RunningProgram : public Process {
public:
    explicit RunningProgram(Command command, const std::string& logFile = "/dev/null",
                            std::vector<std::string> variables = {})
        : Process(std::move(command), withProbe(std::move(variables)), logFile) {
        readLine();
    }

private:
    static std::vector<std::string> withProbe(std::vector<std::string> variables) {
        variables.emplace_back("LD_PRELOAD=" KORVANE_FIRST_FRAME_PROBE);
        return variables;
    }
};

Command gameCommand(const support::TempFolder& saves) {
    return {KORVANE_PROGRAM, "--config", "/dev/null", "--data", saves.path(), "--lang", "en"};
}

drive::Options seasonedPlayer() {
    drive::Options options = playerAt(kStage);
    options.player->liveStagesCleared = kRealTimeStage - 1;
    options.now = std::time(nullptr);
    return options;
}

void writeSaves(const support::TempFolder& folder) {
    drive::Options options = seasonedPlayer();
    options.settings.dataFolder = folder.path();
    const drive::Driver driver(options);
}

double timeToFirstFrame(Command command) {
    const Stopwatch watch;
    const RunningProgram program(std::move(command));
    return watch.elapsed();
}

// The time of each step of a launch, in order, from the end of the step before; the first from the start of the
// process.
using Steps = std::vector<std::pair<std::string, double>>;

// The game logs when each step ends, on the clock that this process reads too.
Steps stepsOfLaunch(Command command) {
    const support::TempFolder logs;
    command.insert(command.end(), {"--log-level", "debug"});
    const auto now = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    const double start = now();
    std::optional<RunningProgram> program;
    program.emplace(std::move(command), logs.path("log"));
    const double shown = now() - start;
    program.reset();

    Steps steps;
    double last = 0;
    const std::regex line(R"(launch: (.+) at ([0-9.]+) ms)");
    const std::string log = support::readFile(logs.path("log"));
    for (std::sregex_iterator found(log.begin(), log.end(), line), end; found != end; ++found) {
        const double at = std::stod((*found)[2]) - start;
        if (at > shown)
            break;
        steps.emplace_back((*found)[1], at - last);
        last = at;
    }
    steps.emplace_back("first frame drawn and shown", shown - last);
    return steps;
}

void reportSteps(Report& report, const std::vector<Steps>& launches) {
    report.addDetail(fmt::format("by step, medians of {} more launches that log their steps:", launches.size()));
    const Steps& first = launches.front();
    for (std::size_t step = 0; step < first.size(); ++step) {
        Samples times;
        for (const Steps& launch : launches) {
            if (launch.size() != first.size() || launch[step].first != first[step].first)
                throw std::runtime_error("the launches logged different steps");
            times.add(launch[step].second);
        }
        report.addDetail(fmt::format("  {:<40}{:>8.1f} ms", first[step].first, times.median()));
    }
}

// The intro has no text, so the game opens the text libraries and sets its fonts up after its first frame. Only the
// first text of a process shows the cost.
double timeToSetUpFonts() {
    const Stopwatch watch;
    engine::text::rasterise("Korvane", {.size = 28}, 1);
    return watch.elapsed();
}

// Plays under the driver, which knows where the buttons are, and writes down how xdotool does the same.
class Rehearsal {
public:
    void wait(float seconds) {
        m_driver.wait(seconds);
        append({"sleep", fmt::to_string(seconds)});
    }

    void tap(engine::Vec2 at, float thenWait) {
        m_driver.tap(at);
        append({"mousemove", "--window", "%1", fmt::format("{:.0f}", at.x),
                fmt::format("{:.0f}", kWindowSize.height - at.y), "click", "--window", "0", "1"});
        wait(thenWait);
    }

    void press(std::string_view image, float thenWait, std::optional<int> userData = {}) {
        const auto button = userData ? m_driver.findButton(image, *userData) : m_driver.findButton(image);
        if (!button)
            throw std::runtime_error(fmt::format("there is no button {}", image));
        tap(button->position, thenWait);
    }

    void back(float thenWait) {
        m_driver.back();
        append({"key", "--window", "0", "Escape"});
        wait(thenWait);
    }

    const Command& command() const { return m_vecCommand; }
    bool shows(std::string_view image) { return m_driver.findButton(image).has_value(); }
    // Does in the real window what has been written down since the last call.
    void playInWindow() { Process(std::exchange(m_vecCommand, findWindow())).finish(); }

private:
    static Command findWindow() { return {"xdotool", "search", "--name", "Korvane", "windowfocus"}; }
    void append(const Command& words) { m_vecCommand.insert(m_vecCommand.end(), words.begin(), words.end()); }

    drive::Driver m_driver{seasonedPlayer()};
    Command m_vecCommand = findWindow();
};

Command rehearsePlay() {
    constexpr engine::Vec2 kRealTimeTab{574, 815};
    Rehearsal play;
    play.wait(3);
    play.press("mode_ball", 1);
    play.back(1);
    play.press("stageunlockbg_0", 3, kStage);
    play.tap({500, 700}, 5);
    play.back(1);
    play.press("pause_menu", 1);
    play.press("yes", 2);
    play.tap(kRealTimeTab, 1);
    play.press("", 3, kRealTimeStage);
    play.tap({500, 700}, 3);
    play.tap({200, 700}, 3);
    return play.command();
}

double peakInPlay() {
    const support::TempFolder saves;
    const support::TempFolder logs;
    writeSaves(saves);
    const Command input = rehearsePlay();

    Command command = gameCommand(saves);
    command.insert(command.end(), {"--log-level", "debug"});
    const RunningProgram game(command, logs.path("log"));
    Process(input).finish();

    const std::string log = support::readFile(logs.path("log"));
    for (const int stage : {kStage, kRealTimeStage})
        if (log.find(fmt::format("\"{}\"", stage)) == std::string::npos)
            throw std::runtime_error(fmt::format("the clicks did not lead to stage {}", stage));
    return peakMegabytes(game.id());
}

double peakOfBareWindow() {
    const RunningProgram window({KORVANE_BARE_WINDOW});
    std::this_thread::sleep_for(kBareWindowTime);
    return peakMegabytes(window.id());
}

// Shares of a core, over a while in which a program shows a picture that does not change. The X server's is counted
// too, since it does the work of showing each frame.
struct Busy {
    double program = 0;
    double server = 0;
    double total() const { return program + server; }
};

// A program and the X server that shows its window.
struct Watched {
    pid_t program;
    pid_t server;
};

// Both over the same while, so that the load of a shared machine, which drifts from second to second, weighs on both
// alike.
std::pair<Busy, Busy> busyWhileStill(const Watched& game, const Watched& bare) {
    const auto sample = [](const Watched& watched) {
        return Busy{processorTimeOf(watched.program), processorTimeOf(watched.server)};
    };
    const Busy gameBefore = sample(game);
    const Busy bareBefore = sample(bare);
    const Stopwatch watch;
    std::this_thread::sleep_for(kStillTime);
    const Busy gameAfter = sample(game);
    const Busy bareAfter = sample(bare);
    const double wall = watch.elapsed();
    const auto share = [wall](const Busy& before, const Busy& after) {
        return Busy{100 * (after.program - before.program) / wall, 100 * (after.server - before.server) / wall};
    };
    return {share(gameBefore, gameAfter), share(bareBefore, bareAfter)};
}

struct StillScreen {
    std::string name;
    Busy game;
    Busy bare;
    double mostTimes = 1;
};

std::vector<StillScreen> measureGameScreens(const VirtualScreen& screen, const Watched& bare) {
    const support::TempFolder saves;
    const support::TempFolder logs;
    writeSaves(saves);
    Command command = gameCommand(saves);
    command.insert(command.end(), {"--log-level", "debug"});
    const RunningProgram game(command, logs.path("log"));
    Rehearsal play;
    std::vector<StillScreen> screens;
    const auto measure = [&](const std::string& screenName, double mostTimes) {
        play.playInWindow();
        const auto [gameBusy, bareBusy] = busyWhileStill({game.id(), screen.serverId()}, bare);
        screens.push_back({screenName, gameBusy, bareBusy, mostTimes});
    };
    play.wait(4);
    // Its loops change a few small parts in every frame, and only those are drawn again.
    measure("the main menu, its loops moving", kMovingMenuTimes);
    for (const auto& [name, opener] : kMenuPopups) {
        play.press(opener, kPopupSettling);
        if (play.shows("mode_classic"))
            throw std::runtime_error(fmt::format("the button {} opened nothing over the menu", opener));
        measure(name, kMovingMenuTimes);
        play.back(1);
        if (!play.shows("mode_classic"))
            throw std::runtime_error(fmt::format("the back key left {} open", name));
    }
    play.press("stageunlockbg_0", 4, kStage);
    measure("a stage, ready to aim", 1);
    if (support::readFile(logs.path("log")).find(fmt::format("\"{}\"", kStage)) == std::string::npos)
        throw std::runtime_error(fmt::format("the clicks did not lead to stage {}", kStage));
    play.back(2);
    if (!play.shows("pause_menu"))
        throw std::runtime_error("the back key did not open the pause popup");
    measure("the pause popup", 1);
    return screens;
}

} // namespace

void measureStillScreens(Report& report) {
    // The bare window runs all the while beside the game, on a screen of its own.
    const VirtualScreen bareScreen;
    const VirtualScreen screen;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const RunningProgram bare({KORVANE_BARE_WINDOW}, "/dev/null", {bareScreen.variable()});
    for (const auto& [name, game, beside, mostTimes] : measureGameScreens(screen, {bare.id(), bareScreen.serverId()})) {
        report.addRatio({name, game.total(), "a bare window beside it", beside.total(), "%"}, mostTimes);
        report.addDetail(
            fmt::format("of a core; the game {:.1f} % and the X server {:.1f} %, against {:.1f} % and {:.1f} %",
                        game.program, game.server, beside.program, beside.server));
    }
    report.addDetail(
        fmt::format("software GL, windows of {:.0f} x {:.0f}, {} s each, the bare window measured over the "
                    "same seconds as the game",
                    kWindowSize.width, kWindowSize.height, kStillTime.count()));
}

void measureLaunch(Report& report) {
    const VirtualScreen screen;
    const double fonts = timeToSetUpFonts();
    const support::TempFolder saves;
    writeSaves(saves);

    Samples bare;
    Samples game;
    for (int launch = 0; launch < kLaunches; ++launch) {
        bare.add(timeToFirstFrame({KORVANE_BARE_WINDOW}));
        game.add(timeToFirstFrame(gameCommand(saves)));
    }
    report.addRatio({"launch to first frame", game.median(), "a bare window", bare.median()}, 1.5);
    report.addDetail(fmt::format("from the start of the process; medians of {}", kLaunches));
    report.addRatio({"the same, plus setting up the fonts", game.median() + fonts, "a bare window", bare.median()}, 2);

    std::vector<Steps> steps;
    for (int launch = 0; launch < kLaunches; ++launch)
        steps.push_back(stepsOfLaunch(gameCommand(saves)));
    reportSteps(report, steps);
}

void measurePeakMemory(Report& report) {
    const VirtualScreen screen;
    // So that the sounds are loaded even where there is no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    report.addExcess({"peak memory in play", peakInPlay(), "a bare window", peakOfBareWindow(), "MB"}, 150);
    report.addDetail("resident size; the menu, the shop and a stage of each game, played with the mouse");
}

} // namespace bench
