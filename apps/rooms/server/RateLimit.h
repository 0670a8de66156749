/*
 * Limits how often something may be done: tokens grow with time up to the burst, and each
 * successful take spends one. No timer runs, as the count is worked out when asked for.
 */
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
        if (!hasToken())
            return false;
        m_tokens -= 1;
        return true;
    }

    bool hasToken() {
        refill();
        return m_tokens >= 1;
    }

    bool isFull() const { return tokensAt(Clock::now()) >= m_burst; }

private:
    // At 2 tokens a second with a burst of 5, 1 token becomes 4 after 1.5 s and stops at 5 after 2
    // s.
    double tokensAt(Clock::time_point now) const {
        const std::chrono::duration<double> passed = now - m_filledAt;
        return std::min(m_burst, m_tokens + passed.count() * m_perSecond);
    }

    void refill() {
        const auto now = Clock::now();
        m_tokens = tokensAt(now);
        m_filledAt = now;
    }

    double m_perSecond;
    double m_burst;
    double m_tokens;
    Clock::time_point m_filledAt = Clock::now();
};

} // namespace rooms
