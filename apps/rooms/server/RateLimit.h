#pragma once

#include <algorithm>
#include <chrono>

namespace rooms {

using Clock = std::chrono::steady_clock;

// A token bucket that starts full.
class RateLimit {
public:
    RateLimit(double perSecond, double burst) : m_perSecond(perSecond), m_burst(burst), m_tokens(burst) {}

    bool take() {
        const auto now = Clock::now();
        const std::chrono::duration<double> passed = now - m_filledAt;
        m_tokens = std::min(m_burst, m_tokens + passed.count() * m_perSecond);
        m_filledAt = now;
        if (m_tokens < 1)
            return false;
        m_tokens -= 1;
        return true;
    }

private:
    double m_perSecond;
    double m_burst;
    double m_tokens;
    Clock::time_point m_filledAt = Clock::now();
};

} // namespace rooms
