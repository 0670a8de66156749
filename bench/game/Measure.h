#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

// Times are in milliseconds, and a megabyte is a million bytes.
namespace bench {

class Stopwatch {
public:
    double elapsed() const { return std::chrono::duration<double, std::milli>(Clock::now() - m_start).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start = Clock::now();
};

// Totals of this process so far: the processor time of all its threads, and the time spent inside b2World::Step.
double processorTime();
double physicsTime();

// Of all the threads of another process so far, in milliseconds.
double processorTimeOf(pid_t process);

double residentMegabytes();
double peakMegabytes(pid_t process);

// The statistics throw when there are no samples.
class Samples {
public:
    void add(double value) { m_vecValues.push_back(value); }

    std::size_t count() const { return m_vecValues.size(); }
    double mean() const;
    double median() const { return percentile(50); }
    double percentile(double percent) const;

private:
    const std::vector<double>& values() const;

    std::vector<double> m_vecValues;
};

} // namespace bench
