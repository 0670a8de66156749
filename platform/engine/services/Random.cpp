/*
 * Draws numbers from one generator that the whole process shares, seeded from the system's entropy
 * at first use; seed then replaces its state, which makes the sequence repeatable. The generator
 * has no lock, so callers must not use it from two threads at once.
 */
#include "engine/Random.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

namespace engine::random {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 numbers([] {
        std::uint64_t value = 0;
        fromSystem(&value, sizeof value);
        return value;
    }());
    return numbers;
}

} // namespace

// The call blocks only until the system has gathered entropy once after its boot.
void fromSystem(void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (size > 0) {
        // May fill only part of the buffer or be interrupted by a signal; the loop then asks for
        // the rest. Other errors end the process, so that no caller goes on with unfilled bytes.
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0 && errno != EINTR)
            std::abort();
        if (got > 0) {
            bytes += got;
            size -= static_cast<std::size_t>(got);
        }
    }
}

void seed(std::uint64_t value) {
    generator().seed(value);
}

int between(int lowest, int highest) {
    // Both ends can come up. The distribution requires an ordered range, so a highest below lowest
    // is raised to it: between(5, 3) gives 5.
    return std::uniform_int_distribution(lowest, std::max(lowest, highest))(generator());
}

float real(float lowest, float limit) {
    return lowest + (limit - lowest) * std::uniform_real_distribution<float>()(generator());
}

} // namespace engine::random
