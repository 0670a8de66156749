#pragma once

#include <cstdint>
#include <iterator>

namespace levels {

// SplitMix64 with its own distributions: those of the standard library differ between implementations, and a stage
// must be the same for every player. For the same reason, never draw twice within one expression.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // Both ends are included.
    int between(int low, int high) { return low + static_cast<int>(next() % static_cast<unsigned>(high - low + 1)); }
    bool chance(int percent) { return between(0, 99) < percent; }

    template <class Range>
    const auto& pick(const Range& range) {
        return range[between(0, static_cast<int>(std::size(range)) - 1)];
    }

private:
    std::uint64_t next() {
        std::uint64_t bits = m_state += 0x9E3779B97F4A7C15;
        bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9;
        bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EB;
        return bits ^ (bits >> 31);
    }

    std::uint64_t m_state;
};

} // namespace levels
