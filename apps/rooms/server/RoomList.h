#pragma once

#include "multiplayer/Transport.h"

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <unordered_map>

namespace rooms {

using multiplayer::LinkId;

// Only players of the same application meet.
struct Application {
    std::string id;
    std::string version;

    bool operator==(const Application&) const = default;
};

struct Room {
    std::uint64_t number = 0;
    Application application;
    multiplayer::RoomOptions options;
    // In the order they came.
    std::vector<LinkId> players;
    // When the room was full; none while it waits.
    std::optional<std::chrono::steady_clock::time_point> metAt;
    // When its players last sent each other game traffic; none until they do.
    std::optional<std::chrono::steady_clock::time_point> lastEventAt;

    // Since when nothing of the game has passed here, once the room has been full.
    std::chrono::steady_clock::time_point quietSince() const { return lastEventAt.value_or(metAt.value()); }
};

// Who sits where. A room takes players until it has once been full: whoever stays behind after a match is looking at
// the result, not waiting for a stranger.
class RoomList {
public:
    using Predicate = std::function<bool(const multiplayer::RoomOptions&)>;

    // The longest-waiting room of the application that suits, or null.
    Room* findWaiting(const Application& application, const Predicate& suits);
    bool isWaiting(const Room& room) const { return m_waiting.contains(room.number); }

    Room& open(const Application& application, const multiplayer::RoomOptions& options);
    void seat(Room& room, LinkId player);
    // Destroys the room with its last player.
    void unseat(Room& room, LinkId player);

    // Rooms that have once been full.
    std::vector<const Room*> metRooms() const;

private:
    std::unordered_map<std::uint64_t, Room> m_rooms;
    std::set<std::uint64_t> m_waiting;
    std::uint64_t m_lastNumber = 0;
};

} // namespace rooms
