/*
 * Draws numbers, items and weighted items from one seeded engine. The order of calls matters: one
 * draw more or less shifts the later ones.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <numeric>
#include <random>

namespace monkey {

// The monkey's own chance. It is apart from the game's, so that neither shifts the other's draws.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : m_engine(seed) {}

    // Both ends included.
    int between(int lowest, int highest) { return std::uniform_int_distribution(lowest, highest)(m_engine); }
    bool oneIn(int chances) { return between(1, chances) == 1; }

    // The items must not be empty, or the range would run from 0 to -1. Returns a copy.
    template <class Items>
    auto pick(const Items& items) {
        return *std::next(std::begin(items), between(0, static_cast<int>(std::size(items)) - 1));
    }
    // A braced list cannot be deduced as Items, so it needs this overload.
    template <class T>
    T pick(std::initializer_list<T> items) {
        return pick<std::initializer_list<T>>(items);
    }

    // The weights must add up to at least 1. With weights 3 and 1, draws 1 to 3 take the first
    // item; 4 leaves 1, moves on, and takes the second.
    template <class Items, class Weight>
    const auto& pickByWeight(const Items& items, Weight weightOf) {
        const auto add = [&](int sum, const auto& item) { return sum + weightOf(item); };
        int draw = between(1, std::accumulate(std::begin(items), std::end(items), 0, add));
        auto item = std::begin(items);
        while ((draw -= weightOf(*item)) > 0)
            ++item;
        return *item;
    }

private:
    std::mt19937_64 m_engine;
};

} // namespace monkey
