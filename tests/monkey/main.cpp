#include "Journal.h"
#include "Phone.h"
#include "Run.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ranges>

namespace {

// By the wall clock, for each minute of play and one more; a run that takes longer hangs.
constexpr unsigned kPatienceSeconds = 120;

struct Plan {
    std::uint64_t firstSeed = 1;
    int runs = 1;
    int minutes = 10;
    int jobs = 1;
    int actionsShown = 40;
    desktop::Settings settings{.logLevel = engine::log::Level::Error};
};

// Each run has a process of its own, so a crash ends only that run and a leak is laid at the right seed's door.
class Campaign {
public:
    explicit Campaign(Plan plan) : m_plan(std::move(plan)) {}

    // True when every run passed.
    bool carryOut() {
        for (int started = 0; started < m_plan.runs || !m_seeds.empty();) {
            if (started < m_plan.runs && std::ssize(m_seeds) < m_plan.jobs)
                start(m_plan.firstSeed + started++);
            else
                awaitOne();
        }
        printTotals();
        return m_nFailures == 0;
    }

private:
    std::string journalPath(std::uint64_t seed) const { return m_folder.path(std::to_string(seed)); }

    void start(std::uint64_t seed) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0)
            throw std::system_error(errno, std::generic_category(), "fork");
        if (child == 0)
            std::exit(play(seed));
        m_seeds[child] = seed;
    }

    int play(std::uint64_t seed) const {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        alarm(kPatienceSeconds * (m_plan.minutes + 1));
        // What a crashed run leaves behind goes with the campaign's folder.
        setenv("TMPDIR", m_folder.path().c_str(), true);
        try {
            monkey::Journal journal(journalPath(seed));
            monkey::run(seed, m_plan.minutes, m_plan.settings, journal);
            return EXIT_SUCCESS;
        } catch (const std::exception& error) {
            fmt::print(stderr, "seed {}: {}\n", seed, error.what());
            return EXIT_FAILURE;
        }
    }

    void awaitOne() {
        int status = 0;
        const std::uint64_t seed = m_seeds.extract(wait(&status)).mapped();
        const monkey::Journal::Contents journal = monkey::Journal::read(journalPath(seed));
        fmt::print("seed {} {}: {}; {} actions, digest {:x}\n", seed, status == 0 ? "passed" : "FAILED", journal.setup,
                   journal.actions.size(), journal.digest());
        if (status != 0)
            return printFailure(seed, status, journal);
        for (const auto& [kind, frames] : journal.played)
            m_played[kind] += frames;
        m_screens.insert(journal.screens.begin(), journal.screens.end());
    }

    void printFailure(std::uint64_t seed, int status, const monkey::Journal::Contents& journal) {
        ++m_nFailures;
        const auto skipped = std::max<std::ptrdiff_t>(0, std::ssize(journal.actions) - m_plan.actionsShown);
        for (const std::string& action : journal.actions | std::views::drop(skipped))
            fmt::print("  {}\n", action);
        if (WIFSIGNALED(status))
            fmt::print("  {}\n", WTERMSIG(status) == SIGALRM ? "It hung." : strsignal(WTERMSIG(status)));
        fmt::print("  To replay: korvane-monkey --seed {} --minutes {}\n", seed, m_plan.minutes);
    }

    void printTotals() const {
        constexpr double kFramesPerMinute = 60.0 * monkey::kFramesPerSecond;
        double total = 0;
        fmt::print("\nMinutes of game time in the runs that passed, and the screens seen:\n");
        for (const auto& [kind, frames] : m_played) {
            const double minutes = static_cast<double>(frames) / kFramesPerMinute;
            total += minutes;
            fmt::print("{:8.1f} {}:", minutes, kind);
            for (const std::string& screen : m_screens)
                if (screen.starts_with(kind + ':'))
                    fmt::print("{}", screen.substr(kind.size() + 1));
            fmt::print("\n");
        }
        fmt::print("{:8.1f} in all; {} of {} runs failed\n", total, m_nFailures, m_plan.runs);
    }

    Plan m_plan;
    support::TempFolder m_folder;
    // Of the runs under way.
    std::map<pid_t, std::uint64_t> m_seeds;
    std::map<std::string, std::int64_t> m_played;
    std::set<std::string> m_screens;
    int m_nFailures = 0;
};

} // namespace

int main(int argc, char** argv) {
    Plan plan;
    CLI::App app("Plays Korvane at random, and checks that it never crashes, owes rubies or gets stuck.",
                 "korvane-monkey");
    app.option_defaults()->always_capture_default()->take_last();
    app.add_option("--seed", plan.firstSeed, "Of the first run; the same seed gives the same run");
    app.add_option("--runs", plan.runs, "With consecutive seeds")->check(CLI::PositiveNumber);
    app.add_option("--minutes", plan.minutes, "Game time of each run")->check(CLI::PositiveNumber);
    app.add_option("--jobs", plan.jobs, "Runs at a time")->check(CLI::PositiveNumber);
    app.add_option("--last", plan.actionsShown, "Actions shown of a run that fails")->check(CLI::NonNegativeNumber);
    app.add_option("--assets", plan.settings.assetFolder, "The built assets, if not those beside the program");
    CLI11_PARSE(app, argc, argv);

    // Days turn at the same moments wherever a seed is replayed.
    setenv("TZ", "UTC", true);
    return Campaign(std::move(plan)).carryOut() ? EXIT_SUCCESS : EXIT_FAILURE;
}
