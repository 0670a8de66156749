/*
 * Forks a child for each map, at most `processes` at a time, and lets it write its outcomes into
 * memory shared with the parent. A crash or a hang thus costs one map and not the run. The parent
 * reaps the children, marks the faulty trials and copies them all back at the end.
 */
#include "Trials.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <sys/mman.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace bot {
namespace {

constexpr unsigned kLongestTrialSeconds = 300;

[[noreturn]] void playAndExit(Trial& trial, unsigned seed) {
    // One limit for the three tries together. The signal ends a hung child, and awaitOne reports
    // it.
    alarm(kLongestTrialSeconds);
    try {
        // Gives each try its own seed: from seed 0, map 5 plays with 16, 17 and 18, and map 6 goes
        // on with 19.
        seed += trial.map * kTries;
        for (Outcome& outcome : trial.tries) {
            ++seed;
            outcome = trial.mode == Mode::RealTime ? playRealTimeGame(trial.map, seed)
                                                   : playTurnGame(trial.mode, trial.map, seed);
        }
    } catch (const std::exception& error) {
        fmt::print(stderr, "map {}: {}\n", trial.map, error.what());
        std::_Exit(EXIT_FAILURE);
    }
    // Skips exit handlers and destructors, which belong to the parent whose state the child has
    // copied.
    std::_Exit(EXIT_SUCCESS);
}

void awaitOne(std::map<pid_t, Trial*>& running) {
    int status = 0;
    const pid_t child = wait(&status);
    if (child < 0)
        throw std::system_error(errno, std::generic_category(), "wait");
    Trial& trial = *running.at(child);
    running.erase(child);
    trial.faulty = status != 0;
    if (WIFSIGNALED(status))
        fmt::print(stderr, "map {}: ended by signal {}\n", trial.map, WTERMSIG(status));
}

} // namespace

void runTrials(std::vector<Trial>& trials, int processes, unsigned seed) {
    const std::size_t bytes = trials.size() * sizeof(Trial);
    // Needs at least one trial, as mmap refuses a length of zero. With a private mapping the
    // children's outcomes would never reach the parent.
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "mmap");
    const auto unmap = [bytes](Trial* first) { munmap(first, bytes); };
    const std::unique_ptr<Trial[], decltype(unmap)> shared(static_cast<Trial*>(memory), unmap);
    std::uninitialized_copy(trials.begin(), trials.end(), shared.get());

    std::map<pid_t, Trial*> running;
    for (std::size_t i = 0; i < trials.size(); ++i) {
        if (std::ssize(running) >= processes)
            awaitOne(running);
        const pid_t child = fork();
        if (child < 0)
            throw std::system_error(errno, std::generic_category(), "fork");
        if (child == 0)
            playAndExit(shared[i], seed);
        running[child] = &shared[i];
    }
    while (!running.empty())
        awaitOne(running);
    std::copy_n(shared.get(), trials.size(), trials.begin());
}

} // namespace bot
