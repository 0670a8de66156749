// Measures the game against references taken in the same run. Fails when a target is missed.
// Usage: korvane-bench [NAME...]    (default: all)

#include "Benchmarks.h"

#include <fmt/core.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace bench;

namespace {

struct Benchmark {
    std::string_view name;
    void (*measure)(Report&);
};

constexpr Benchmark kBenchmarks[] = {
    {"frames", measureFrames}, {"drawing", measureDrawing},    {"launch", measureLaunch},
    {"menu", measureMenu},     {"memory", measurePeakMemory},  {"scenes", measureSceneChanges},
    {"files", measureFileUse}, {"still", measureStillScreens},
};

int run(const Benchmark& benchmark) {
    try {
        Report report;
        benchmark.measure(report);
        return report.allHold() ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        fmt::print("{}: NOT MEASURED: {}\n", benchmark.name, error.what());
        return EXIT_FAILURE;
    }
}

// In a process of its own, so that it finds no cache that another has filled and no memory that another has freed.
bool holds(const Benchmark& benchmark) {
    const pid_t child = fork();
    if (child == 0)
        std::exit(run(benchmark));
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) < 0 || !WIFEXITED(status)) {
        fmt::print("{}: NOT MEASURED: its process died\n", benchmark.name);
        return false;
    }
    return WEXITSTATUS(status) == EXIT_SUCCESS;
}

bool isKnown(std::string_view name) {
    return std::ranges::count(kBenchmarks, name, &Benchmark::name) > 0;
}

void printUsage() {
    fmt::print(stderr, "Usage: korvane-bench");
    for (const Benchmark& benchmark : kBenchmarks)
        fmt::print(stderr, " [{}]", benchmark.name);
    fmt::print(stderr, "\n");
}

} // namespace

int main(int argc, char** argv) {
    // The targets are set for Mesa's software renderer.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);

    // Rows show as they come, and none is left in a buffer to be printed again by a child.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::vector<std::string_view> names(argv + 1, argv + argc);
    if (std::ranges::count(names, kPlayVolleysFlag) > 0) {
        playMarkedVolleys();
        return EXIT_SUCCESS;
    }
    if (!std::ranges::all_of(names, isKnown)) {
        printUsage();
        return EXIT_FAILURE;
    }

    Report::printHeading();
    bool allHold = true;
    for (const Benchmark& benchmark : kBenchmarks)
        if (names.empty() || std::ranges::count(names, benchmark.name) > 0)
            allHold = holds(benchmark) && allHold;
    return allHold ? EXIT_SUCCESS : EXIT_FAILURE;
}
