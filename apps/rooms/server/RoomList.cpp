/*
 * Keeps the rooms in a hash map by number, and the numbers of those still open to players in an
 * ordered set. Numbers only grow, so a walk from the start of the set meets the longest-waiting
 * room first.
 */
#include "RoomList.h"

namespace rooms {

Room* RoomList::findWaiting(const Application& application, const Predicate& suits) {
    for (const auto number : m_waiting) {
        Room& room = m_rooms.at(number);
        if (room.application == application && suits(room.options))
            return &room;
    }
    return nullptr;
}

Room& RoomList::open(const Application& application, const multiplayer::RoomOptions& options) {
    const auto number = ++m_lastNumber;
    m_waiting.insert(number);
    return m_rooms[number] = Room{number, application, options};
}

void RoomList::seat(Room& room, LinkId player) {
    room.players.push_back(player);
    if (room.players.size() == multiplayer::kRoomSize) {
        // Leaving the set is final: unseat never puts a number back.
        m_waiting.erase(room.number);
        room.metAt = std::chrono::steady_clock::now();
    }
}

void RoomList::unseat(Room& room, LinkId player) {
    std::erase(room.players, player);
    if (room.players.empty()) {
        // Copied first, since erasing the map entry destroys the room that `room` refers to.
        const auto number = room.number;
        m_waiting.erase(number);
        m_rooms.erase(number);
    }
}

std::vector<const Room*> RoomList::metRooms() const {
    std::vector<const Room*> met;
    for (const auto& [number, room] : m_rooms) {
        if (room.metAt)
            met.push_back(&room);
    }
    return met;
}

} // namespace rooms
