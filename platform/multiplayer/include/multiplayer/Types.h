#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace multiplayer {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr int kRoomSize = 2;
inline constexpr std::size_t kMaxPayloadSize = 256;
// Ids, versions and names are printable ASCII of at most this length.
inline constexpr std::size_t kMaxTextSize = 64;
inline constexpr std::size_t kMaxProperties = 4;

// The numbers travel as the reason for closing a connection, so they never change.
enum class Error : std::uint8_t {
    None = 0,
    Unreachable = 1,    // The host is unknown, silent or full.
    ConnectionLost = 2, // The other end fell silent.
    NoMatchFound = 3,
    InvalidMessage = 4, // Malformed, too large, or out of turn.
    TooFast = 5,
    TooSlow = 6, // Did not introduce itself in time, or does not take what it is sent.
    WrongProtocol = 7,
    ServerStopped = 8,
};

const char* describe(Error error);

// How a room is listed for those who search. The default lobby has an empty name.
struct RoomOptions {
    std::string lobby;
    std::map<std::string, std::int32_t> properties;

    bool operator==(const RoomOptions&) const = default;
};

// Selects the rooms that have a property within a range, both ends included.
struct RoomFilter {
    std::string property;
    std::int32_t lowest = 0;
    std::int32_t highest = 0;

    // Reads "C0 = 5" or "4 <= C0 AND C0 <= 6"; nothing when the text has any other form.
    static std::optional<RoomFilter> parse(std::string_view text);
    bool accepts(const RoomOptions& room) const;

    bool operator==(const RoomFilter&) const = default;
};

} // namespace multiplayer
