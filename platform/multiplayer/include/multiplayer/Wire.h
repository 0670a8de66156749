#pragma once

#include "multiplayer/Types.h"

#include <variant>

// What a client and the server say to each other, one message to a packet.
//
// A message is its index in `Message` as one byte, then its fields in the order declared. Numbers are big-endian.
// A text has a one-byte length before it, a property list a one-byte count, and a payload a two-byte length.
namespace multiplayer::wire {

inline constexpr std::uint8_t kProtocolVersion = 1;
inline constexpr std::size_t kMaxMessageSize = 512;

// A client's first message; answered by `Welcome`.
struct Hello {
    std::uint8_t protocol = kProtocolVersion;
    std::string appId;
    std::string appVersion;
    std::string userId;
    std::string userName;
};

struct Welcome {};

// Asks for a seat in a waiting room with just these options, or else for a new one; answered by `PlayerJoined`.
struct JoinOrCreate {
    RoomOptions options;
};

// Asks for a seat in a waiting room that passes the filter; answered by `PlayerJoined` or `NoMatch`.
struct JoinFiltered {
    std::string lobby;
    RoomFilter filter;
};

struct NoMatch {};

// Goes to everyone in the room, the newcomer included.
struct PlayerJoined {
    std::uint8_t playerCount = 0;
};

// From a client to the server, and from there unchanged to the rest of the client's room.
struct Event {
    std::uint8_t code = 0;
    Bytes payload;
};

// Answered by `Left`; whoever stays gets `PlayerLeft`.
struct Leave {};
struct Left {};
struct PlayerLeft {};

// The order is part of the format: new messages go at the end.
using Message =
    std::variant<Hello, Welcome, JoinOrCreate, JoinFiltered, NoMatch, PlayerJoined, Event, Leave, Left, PlayerLeft>;

// Nothing when a field breaks the limits of Types.h.
std::optional<Bytes> encode(const Message& message);

// Safe on any input. Accepts exactly the packets that `encode` can produce.
std::optional<Message> decode(ByteView packet);

} // namespace multiplayer::wire
