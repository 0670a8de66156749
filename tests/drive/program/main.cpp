/*
 * Plays the game by commands on standard input: it builds the options, makes one Driver and
 * answers each line before it reads the next, until the input ends. A std::runtime_error inside a
 * command comes back as an answer; one from the driver's start or from a step between commands
 * ends the program with a message.
 */
#include "Interpreter.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <poll.h>
#include <unistd.h>

#include <iostream>

namespace {

constexpr int kMostStages = 100'000;

void addDriverOptions(CLI::App& app, drive::Options& options) {
    app.add_option("--seed", options.seed, "The same seed and input give the same run")->capture_default_str();
    app.add_option("--now", options.now, "The device clock at launch")->type_name("UNIXTIME")->capture_default_str();
    app.add_flag("--realtime", options.realtime, "Run by the wall clock, also between commands: for network play");

    const auto addPlayerOption = [&](const char* name, auto field, int highest, const char* help) {
        // Runs later, while the command line is parsed, so `field` is copied in. The first player
        // option given creates the player; without any, options.player stays empty.
        const auto apply = [&options, field](int value) {
            if (!options.player)
                options.player.emplace();
            (*options.player).*field = value;
        };
        app.add_option_function<int>(name, apply, help)
            ->check(CLI::Range(0, highest).description(""))
            ->group("Start as somebody who has played before (replaces the saves)");
    };
    addPlayerOption("--stages", &drive::Player::stagesCleared, kMostStages, "Turn-based stages cleared");
    addPlayerOption("--live-stages", &drive::Player::liveStagesCleared, kMostStages, "Real-time stages cleared");
    addPlayerOption("--rubies", &drive::Player::rubies, std::numeric_limits<int>::max(), "Rubies owned");
}

bool isInputReady() {
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    // std::cin may already hold the next line, read together with the last one; poll sees only the
    // descriptor and would leave that line waiting.
    return std::cin.rdbuf()->in_avail() > 0 || poll(&input, 1, 0) > 0;
}

bool readLine(drive::Driver& driver, std::string& line) {
    while (driver.options().realtime && !isInputReady())
        driver.step();
    return static_cast<bool>(std::getline(std::cin, line));
}

} // namespace

int main(int argc, char** argv) {
    // Gives std::cin a buffer of its own, which can be asked what it still holds.
    std::ios::sync_with_stdio(false);

    drive::Options options;
    CLI::App app("Plays Korvane without a window. Without --data it starts in a new, temporary folder.",
                 "korvane-drive");
    desktop::addOptions(app, options.settings);
    addDriverOptions(app, options);
    app.footer(drive::describeCommands());
    if (const std::optional<int> status = desktop::parseCommandLine(app, argc, argv))
        return *status;

    try {
        drive::Driver driver(std::move(options));
        // std::endl flushes, so that a program at the other end of a pipe has the answer before it
        // sends the next command.
        for (std::string line; readLine(driver, line);)
            std::cout << drive::interpret(driver, line) << std::endl;
    } catch (const std::runtime_error& error) {
        fmt::print(stderr, "korvane-drive: {}\n", error.what());
        return EXIT_FAILURE;
    }
}
