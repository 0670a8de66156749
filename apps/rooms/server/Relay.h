#pragma once

#include "RateLimit.h"
#include "RoomList.h"
#include "multiplayer/Wire.h"
#include "rooms/Server.h"

namespace rooms {

namespace wire = multiplayer::wire;
using multiplayer::Error;

// The server's side of every connection.
class Server::Relay final : private multiplayer::Transport::Handler {
public:
    Relay(const multiplayer::Endpoint& endpoint, Log log);
    ~Relay() override;

    const multiplayer::Endpoint& endpoint() const { return m_endpoint; }
    void poll(std::chrono::milliseconds wait);

private:
    struct Player {
        LinkId link = 0;
        Clock::time_point arrivedAt = Clock::now();
        RateLimit rate{kMessagesPerSecond, kMessageBurst};
        // Known once the player has said hello.
        std::optional<Application> application;
        std::string name = "a stranger";
        Room* room = nullptr;
        // A message to this player could not be queued, so its stream has a gap.
        bool stalled = false;

        bool maySearch() const { return application && !room; }
    };

    void linkOpened(LinkId link) override;
    void packetReceived(LinkId link, multiplayer::ByteView packet) override;
    void packetRefused(LinkId link) override;
    void linkClosed(LinkId link, Error reason) override;

    // Each returns the reason to drop the sender, if there is one.
    Error serve(Player& player, multiplayer::ByteView packet);
    Error handle(Player& player, const wire::Hello& hello);
    Error handle(Player& player, const wire::JoinOrCreate& request);
    Error handle(Player& player, const wire::JoinFiltered& request);
    Error handle(Player& player, const wire::Event& event);
    Error handle(Player& player, const wire::Leave&);
    Error handle(Player&, const auto&) { return Error::InvalidMessage; }

    void enterRoom(Player& player, Room& room);
    void leaveRoom(Player& player);
    void send(Player& player, const wire::Message& message);
    void sendToOthers(const Player& sender, const wire::Message& message);
    void drop(LinkId link, Error reason);
    void dropLaggards();

    Log m_log;
    std::unique_ptr<multiplayer::Transport> m_transport;
    multiplayer::Endpoint m_endpoint;
    std::unordered_map<LinkId, Player> m_players;
    RoomList m_rooms;
    Clock::time_point m_nextLaggardCheck;
};

} // namespace rooms
