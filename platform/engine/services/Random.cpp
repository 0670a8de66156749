#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace engine::random {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 numbers(std::random_device{}());
    return numbers;
}

} // namespace

void seed(std::uint64_t value) {
    generator().seed(value);
}

int between(int lowest, int highest) {
    return std::uniform_int_distribution(lowest, std::max(lowest, highest))(generator());
}

float real(float lowest, float limit) {
    return lowest + (limit - lowest) * std::uniform_real_distribution<float>()(generator());
}

} // namespace engine::random
