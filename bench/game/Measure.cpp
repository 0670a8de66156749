/*
 * Reads processor time and memory, partly from /proc, and computes the statistics over samples.
 * The time of physics steps is gathered by a wrapper around b2World::Step, which relies on the
 * linker's --wrap option to route calls through it. Totals are never reset, so callers subtract
 * two readings.
 */
#include "Measure.h"

#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <numeric>
#include <sstream>
#include <stdexcept>

class b2World;

namespace bench {
namespace {

double g_fPhysicsTime = 0;

// The field includes its colon, as in "VmRSS:". The kernel counts in units of 1024 bytes, so
// 250000 becomes 256 MB. A missing file or field ends in the exception.
double megabytesInStatus(pid_t process, std::string_view field) {
    std::ifstream status(fmt::format("/proc/{}/status", process));
    double kibibytes = 0;
    for (std::string word; status >> word;)
        if (word == field && status >> kibibytes)
            return kibibytes * 1024 / 1e6;
    throw std::runtime_error("the process whose memory was to be measured has ended");
}

} // namespace

// The linker binds this name to Box2D's own function. The object comes first, as a member function
// receives it.
extern "C" void __real__ZN7b2World4StepEfii(b2World* world, float seconds, int velocityRounds, int positionRounds);

extern "C" void __wrap__ZN7b2World4StepEfii(b2World* world, float seconds, int velocityRounds, int positionRounds) {
    const Stopwatch watch;
    __real__ZN7b2World4StepEfii(world, seconds, velocityRounds, positionRounds);
    g_fPhysicsTime += watch.elapsed();
}

double processorTime() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

double physicsTime() {
    return g_fPhysicsTime;
}

double processorTimeOf(pid_t process) {
    std::ifstream stat(fmt::format("/proc/{}/stat", process));
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold spaces; user and system time are the 12th and 13th fields after it.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int skipped = 0; skipped < 11 && fields >> field; ++skipped) {
    }
    double user = 0;
    double system = 0;
    if (!(fields >> user >> system))
        throw std::runtime_error("the process whose processor time was to be measured has ended");
    // The kernel counts in clock ticks: at 100 per second, 250 ticks are 2500 ms.
    return 1000 * (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double residentMegabytes() {
    return megabytesInStatus(getpid(), "VmRSS:");
}

double peakMegabytes(pid_t process) {
    return megabytesInStatus(process, "VmHWM:");
}

double Samples::mean() const {
    return std::reduce(values().begin(), values().end()) / static_cast<double>(count());
}

double Samples::percentile(double percent) const {
    std::vector<double> sorted = values();
    std::ranges::sort(sorted);
    // Takes the nearest rank without interpolating: p99 of 300 samples is the 297th, and the
    // median of four is the second. The clamp makes percent 0 the smallest sample.
    const double rank = std::ceil(percent / 100 * static_cast<double>(count()));
    return sorted[std::clamp<std::size_t>(static_cast<std::size_t>(rank), 1, count()) - 1];
}

const std::vector<double>& Samples::values() const {
    if (m_vecValues.empty())
        throw std::runtime_error("nothing was measured");
    return m_vecValues;
}

} // namespace bench
