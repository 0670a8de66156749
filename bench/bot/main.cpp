// Plays samples of all the maps and reports how hard and how long they are. Fails when a set misses its target or the
// game misbehaves.

#include "Trials.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

using namespace bot;

namespace {

constexpr const char* kUsage = R"(usage: korvane-bot [--jobs N] [--every N] [--seed N] [--maps] [PREFIX...]
  --jobs N    processes at a time (4)
  --every N   plays only every Nth map of a set, for a quick look
  --seed N    another hand (0)
  --maps      also prints each try: stars (x: lost), turns, seconds, score
  PREFIX      plays only the sets whose names begin so
)";

constexpr const char* kLegend = R"(
cleared: maps won within three tries.  tries: single tries won.  stars: maps by their best try.
turns, seconds, score: medians of the tries won; the seconds hold no time to think.
score: of what three stars take; missions have neither. For 100-ball maps, the bricks broken, and every try counts.
)";

// Stands for the maps from `first` to `last`, `step` apart. At least `wantedPercent` of those
// played must be cleared in one of their tries; with 0, only a fault makes the set miss.
struct Set {
    std::string_view name;
    Mode mode;
    int first, last, step;
    int wantedPercent;
};

// No step shares a factor with ten, so that a sample holds its share of the easy and of the hard stages.
constexpr Set kSets[] = {
    {"stage:1-20", Mode::Stage, 1, 20, 1, 100},           {"stage:21-200", Mode::Stage, 21, 200, 1, 80},
    {"stage:201-1000", Mode::Stage, 201, 1000, 13, 50},   {"stage:1001-9000", Mode::Stage, 1001, 9000, 133, 50},
    {"live:1-20", Mode::RealTime, 1, 20, 1, 100},         {"live:21-200", Mode::RealTime, 21, 200, 1, 80},
    {"live:201-1000", Mode::RealTime, 201, 1000, 13, 50}, {"live:1001-5000", Mode::RealTime, 1001, 5000, 67, 50},
    {"mission:easy", Mode::Mission, 3, 600, 21, 80},      {"mission:medium", Mode::Mission, 1, 600, 21, 50},
    {"mission:hard", Mode::Mission, 2, 600, 21, 50},      {"100-balls", Mode::HundredBalls, 1, 29, 1, 0},
};

struct Options {
    int jobs = 4;
    int every = 1;
    unsigned seed = 0;
    bool listsMaps = false;
    std::vector<std::string_view> prefixes;

    bool wants(const Set& set) const {
        return prefixes.empty() ||
               std::ranges::any_of(prefixes, [&](auto start) { return set.name.starts_with(start); });
    }
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Moves `i` on to the value, so that the loop does not read it again as a word. A missing
        // value, or one that is no number, gives 0: the check at the end refuses that for --jobs
        // and --every, while it is a valid seed.
        const auto number = [&] { return ++i < argc ? std::atoi(argv[i]) : 0; };
        if (word == "--jobs")
            options.jobs = number();
        else if (word == "--every")
            options.every = number();
        else if (word == "--seed")
            options.seed = number();
        else if (word == "--maps")
            options.listsMaps = true;
        else
            options.prefixes.push_back(word);
    }
    const auto namesSet = [](std::string_view start) {
        return std::ranges::any_of(kSets, [&](const Set& set) { return set.name.starts_with(start); });
    };
    // A mistyped option has landed among the prefixes and fails here, since no set's name begins
    // with it.
    return options.jobs > 0 && options.every > 0 && std::ranges::all_of(options.prefixes, namesSet);
}

// Sorts its own copy and rounds the index down: of 8 outcomes, 50 percent takes index 4 and 90
// percent index 7. `percent` must stay below 100, which would index one past the end. Without
// outcomes the result is zero, as for a set in which no try was won.
template <class T>
T percentile(std::vector<Outcome> outcomes, T Outcome::*field, int percent) {
    std::ranges::sort(outcomes, {}, field);
    return outcomes.empty() ? T() : outcomes[outcomes.size() * percent / 100].*field;
}

void printTries(const Trial& trial) {
    fmt::print("  {:5}", trial.map);
    for (const Outcome& outcome : trial.tries)
        fmt::print("   {} {:2} {:4.0f}s {:4.0f}%", outcome.cleared ? std::to_string(outcome.stars) : "x", outcome.turns,
                   outcome.seconds, 100 * outcome.share);
    fmt::print("{}\n", trial.faulty ? "  FAULT" : "");
}

// True when the set meets its target.
bool report(const Set& set, const std::vector<Trial>& trials) {
    int cleared = 0, won = 0, faults = 0, byStars[4] = {};
    std::vector<Outcome> counted;
    for (const Trial& trial : trials) {
        const auto wins = std::ranges::count_if(trial.tries, &Outcome::cleared);
        won += wins;
        cleared += wins > 0;
        faults += trial.faulty;
        // Files the map under its best try. Stars must lie between 0 and 3 to fit the array; maps
        // without a star go to index 0, which is not printed.
        ++byStars[std::ranges::max(trial.tries, {}, &Outcome::stars).stars];
        std::ranges::copy_if(trial.tries, std::back_inserter(counted),
                             [&](const Outcome& outcome) { return outcome.cleared || set.mode == Mode::HundredBalls; });
    }
    const int maps = static_cast<int>(trials.size());
    // A single fault misses the target, however many maps were cleared. Otherwise, of 29 maps with
    // 80 percent wanted, 24 are enough (2400 against 2320) and 23 are not. The line printed below
    // divides by `maps`, so there must be at least one trial.
    const bool met = faults == 0 && 100 * cleared >= set.wantedPercent * maps;
    fmt::print("{:16}{:5}{:8}%{:6}%{:6}{:4}{:4}{:7}{:6.0f} ({:3.0f}-{:3.0f}){:6.0f}%{:8}{}\n", set.name, maps,
               100 * cleared / maps, 100 * won / (kTries * maps), byStars[1], byStars[2], byStars[3],
               percentile(counted, &Outcome::turns, 50), percentile(counted, &Outcome::seconds, 50),
               percentile(counted, &Outcome::seconds, 10), percentile(counted, &Outcome::seconds, 90),
               100 * percentile(counted, &Outcome::share, 50), faults, met ? "" : "  MISSED");
    // Shows the row as soon as the set is done, and leaves nothing in the buffer for the next
    // set's children to inherit.
    std::fflush(stdout);
    return met;
}

bool play(const Set& set, const Options& options) {
    std::vector<Trial> trials;
    // --every widens the step: 13 becomes 26 with --every 2. The first map is played in any case,
    // so the list is never empty. Missions step by 21, a multiple of 3, so a set that starts at 3
    // goes on with 24 and 45 and never strays into the maps of the other two.
    for (int map = set.first; map <= set.last; map += set.step * options.every)
        trials.push_back({set.mode, map});
    runTrials(trials, options.jobs, options.seed);
    // Comes before the report, so the tries stand above the row that sums them up.
    if (options.listsMaps)
        std::ranges::for_each(trials, printTries);
    return report(set, trials);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        // Kept apart from 1, which means that a set missed its target.
        return 2;
    }
    std::puts("set              maps  cleared  tries     *  ** ***  turns  secs (10-90 %)  score  faults");
    std::fflush(stdout);
    bool met = true;
    // The `&=` does not short-circuit, so later sets are still played after one has missed.
    for (const Set& set : kSets)
        if (options.wants(set))
            met &= play(set, options);
    std::fputs(kLegend, stdout);
    return met ? 0 : 1;
}
