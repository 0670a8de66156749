/*
 * Builds identifiers from the clock alone: the time fills the first 16 digits, low part first,
 * around a version mark, and the scrambled seconds give the last four.
 */
#include "core/PlayerId.h"

#include "engine/Clock.h"

#include <fmt/core.h>

namespace {

// From 15 October 1582 to the Unix epoch, in intervals of 100 ns.
constexpr std::uint64_t kGregorianOffset = 0x01B21DD213814000;
constexpr std::size_t kPlayerIdLength = 12;

} // namespace

int M_Create_UUID(char* out) {
    const auto microseconds = static_cast<std::uint64_t>(engine::clock::nowMicroseconds());
    // Ten intervals of 100 ns make a microsecond, so the product is in the offset's unit.
    const std::uint64_t time = microseconds * 10 + kGregorianOffset;
    const std::uint64_t sequence = microseconds / 1'000'000 * 214013 + 2531011;
    *fmt::format_to(out, "{:08X}{:04X}{:04X}-{:02X}{:02X}-", time & 0xFFFFFFFF, (time >> 32) & 0xFFFF,
                    (time >> 48) | 0x1000, 0x80 | ((sequence >> 24) & 0x3F), (sequence >> 16) & 0xFF) = '\0';
    return 1;
}

std::string createPlayerId() {
    char uuid[kUuidBufferSize];
    M_Create_UUID(uuid);
    // These digits are the low 48 bits of the time.
    return {uuid, kPlayerIdLength};
}
