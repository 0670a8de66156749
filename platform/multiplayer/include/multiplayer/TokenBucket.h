#pragma once

#include <algorithm>
#include <chrono>

namespace multiplayer {

// A token bucket that starts full and refills at a steady rate, up to its burst.
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket() = default;
    TokenBucket(double perSecond, double burst) : m_perSecond(perSecond), m_burst(burst), m_tokens(burst) {}

    // Takes `count` tokens if the bucket holds them; takes nothing otherwise.
    bool take(double count = 1) {
        const auto now = Clock::now();
        m_tokens = tokensAt(now);
        m_filledAt = now;
        if (m_tokens < count)
            return false;
        m_tokens -= count;
        return true;
    }

    // Whether `take(count)` would succeed now; changes nothing.
    bool holds(double count = 1) const { return tokensAt(Clock::now()) >= count; }

    bool isFull() const { return tokensAt(Clock::now()) >= m_burst; }

private:
    double tokensAt(Clock::time_point now) const {
        const std::chrono::duration<double> passed = now - m_filledAt;
        return std::min(m_burst, m_tokens + passed.count() * m_perSecond);
    }

    double m_perSecond = 0;
    double m_burst = 0;
    double m_tokens = 0;
    Clock::time_point m_filledAt = Clock::now();
};

} // namespace multiplayer
