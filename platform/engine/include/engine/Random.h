#pragma once

#include <cstddef>
#include <cstdint>

// The shared random engine: unpredictable until seeded, then the same run every time. Engine thread only.
namespace engine::random {

void seed(std::uint64_t value);

// Fills the bytes from the operating system's source of randomness, for what must not be guessed: any thread.
void fromSystem(void* data, std::size_t size);

// Both ends included.
int between(int lowest, int highest);
// The upper end excluded.
float real(float lowest = 0, float limit = 1);

} // namespace engine::random
