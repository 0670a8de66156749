#pragma once

#include "RoomList.h"
#include "multiplayer/TokenBucket.h"
#include "multiplayer/Wire.h"
#include "rooms/Server.h"

namespace rooms {

namespace wire = multiplayer::wire;
using multiplayer::Error;
using multiplayer::TokenBucket;
using Clock = TokenBucket::Clock;

// The server's side of every connection.
class Server::Relay final : private multiplayer::Transport::Handler {
public:
    Relay(const multiplayer::Endpoint& endpoint, Log log, const multiplayer::Identity& identity);
    ~Relay() override;

    const multiplayer::Endpoint& endpoint() const { return m_endpoint; }
    void poll(std::chrono::milliseconds wait);

private:
    using Search = std::variant<wire::JoinOrCreate, wire::JoinFiltered>;

    // Whoever leaves a room within this time of meeting someone there walks out on that player, and may walk out
    // only so often: each walkout takes a token from the link and one from its address, and a search waits while
    // either has none. A whole match lasts minutes, so an honest player hardly ever walks out.
    static constexpr std::chrono::seconds kShortStay{30};
    static constexpr double kWalkoutsPerSecond = 1.0 / 15;
    static constexpr double kWalkoutsOfALink = 1;
    static constexpr double kWalkoutsOfAnAddress = 2;

    struct Player {
        LinkId link = 0;
        multiplayer::HostAddress address = 0;
        Clock::time_point arrivedAt = Clock::now();
        TokenBucket rate{kMessagesPerSecond, kMessageBurst};
        TokenBucket walkouts{kWalkoutsPerSecond, kWalkoutsOfALink};
        // Known once the player has said hello.
        std::optional<Application> application;
        std::string name = "a stranger";
        Room* room = nullptr;
        // A search that waits until this link and its address may walk out again.
        std::optional<Search> heldSearch;
        // Since when the player, having said hello, has been neither in a room nor searching.
        Clock::time_point idleSince = Clock::now();
        // A message to this player could not be queued, so its stream has a gap.
        bool stalled = false;

        bool maySearch() const { return application && !room && !heldSearch; }
        bool isIdle() const { return !application || (!room && !heldSearch); }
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
    void search(Player& player, const wire::JoinOrCreate& request);
    void search(Player& player, const wire::JoinFiltered& request);
    bool mayWalkOut(Player& player);
    void releaseHeldSearches();
    Error handle(Player& player, const wire::Event& event);
    Error handle(Player& player, const wire::Leave&);
    Error handle(Player&, const auto&) { return Error::InvalidMessage; }

    void enterRoom(Player& player, Room& room);
    void leaveRoom(Player& player);
    void send(Player& player, const wire::Message& message);
    void sendToOthers(const Player& sender, const wire::Message& message);
    void drop(LinkId link, Error reason);
    void dropLaggards();
    void forgetAddressesThatMayWalkOut();
    bool isCrowded() const;

    Log m_log;
    std::unique_ptr<multiplayer::Transport> m_transport;
    multiplayer::Endpoint m_endpoint;
    std::unordered_map<LinkId, Player> m_players;
    RoomList m_rooms;
    // Only addresses that walked out lately.
    std::unordered_map<multiplayer::HostAddress, TokenBucket> m_walkoutsOfAddress;
    // Addresses whose links were dropped for idling while slots were scarce, and until when they get none.
    std::unordered_map<multiplayer::HostAddress, Clock::time_point> m_idleAddresses;
    Clock::time_point m_nextLaggardCheck;
};

} // namespace rooms
