#pragma once

#include "RoomList.h"
#include "multiplayer/TokenBucket.h"
#include "multiplayer/Wire.h"
#include "rooms/Server.h"

namespace rooms {

namespace wire = multiplayer::wire;
using multiplayer::Error;
using multiplayer::HostAddress;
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
    // either has none. A whole match lasts minutes, so an honest player hardly ever walks out. A link that the
    // network loses is no walkout.
    static constexpr std::chrono::seconds kShortStay{30};
    static constexpr double kWalkoutsPerSecond = 1.0 / 15;
    static constexpr double kWalkoutsOfALink = 1;
    static constexpr double kWalkoutsOfAnAddress = 2;
    // Many players may share an address, as behind a carrier's NAT, so each match that one of them plays past the
    // short stay with a player of another address earns the address one more walkout, up to this many, kept for a
    // while after the last such match.
    static constexpr int kWalkoutsEarned = 4;
    static constexpr std::chrono::minutes kEarnedFor{10};
    // While the slots are nearly all taken, an address may lose this many links for holding them without a game
    // before it gets no new one, and one more every 7.5 s: one slow phone costs the others of its address nothing.
    static constexpr double kIdleDropsOfAnAddress = 4;
    static constexpr double kIdleDropsPerSecond = 1.0 / 7.5;

    struct Player {
        LinkId link = 0;
        // Where the other end of the link sends from now.
        HostAddress address = 0;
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

        // Has said hello, and is neither in a room nor searching: the one state in which a search may begin.
        bool isIdle() const { return application && !room && !heldSearch; }
    };

    // What the links of one address have cost the others lately.
    struct AddressRecord {
        TokenBucket walkouts{kWalkoutsPerSecond, kWalkoutsOfAnAddress};
        int walkoutsEarned = 0;
        Clock::time_point earnedAt;
        // Links let go while the server was crowded, for idling or for a room without game traffic.
        TokenBucket idleDrops{kIdleDropsPerSecond, kIdleDropsOfAnAddress};

        bool isSpent() const { return walkouts.isFull() && idleDrops.isFull() && walkoutsEarned == 0; }
    };

    void linkOpened(LinkId link) override;
    void packetReceived(LinkId link, multiplayer::ByteView packet) override;
    void packetRefused(LinkId link) override;
    void linkClosed(LinkId link, Error reason) override;
    void forget(LinkId link, bool walksOut);

    // Each returns the reason to drop the sender, if there is one.
    Error serve(Player& player, multiplayer::ByteView packet);
    Error handle(Player& player, const wire::Hello& hello);
    Error handle(Player& player, const Search& request);
    Error handle(Player& player, const wire::Event& event);
    Error handle(Player& player, const wire::Leave&);
    Error handle(Player&, const auto&) { return Error::InvalidMessage; }

    void search(Player& player, const wire::JoinOrCreate& request);
    void search(Player& player, const wire::JoinFiltered& request);
    // Whether the player's walkouts, and its address's, leave room for a search to begin now.
    bool walkoutsAllowSearch(const Player& player) const;
    void releaseHeldSearches();

    void enterRoom(Player& player, Room& room);
    // A player who walks out is charged for it.
    void leaveRoom(Player& player, bool walksOut);
    void chargeWalkout(Player& player);
    void creditStay(const Player& player, const Room& room);
    void send(Player& player, const wire::Message& message);
    void sendToOthers(const Player& sender, const wire::Message& message);
    void drop(LinkId link, Error reason);
    void dropLaggards();
    // With the reason for each.
    std::vector<std::pair<const Room*, std::string>> roomsToLetGo(Clock::time_point now, bool crowded) const;
    void noteIdleDrop(HostAddress address);
    void followAddress(Player& player);
    void forgetSpentAddresses();
    bool isCrowded() const;

    Log m_log;
    std::unique_ptr<multiplayer::Transport> m_transport;
    multiplayer::Endpoint m_endpoint;
    std::unordered_map<LinkId, Player> m_players;
    RoomList m_rooms;
    // Only addresses that cost the others something lately.
    std::unordered_map<HostAddress, AddressRecord> m_addresses;
    Clock::time_point m_nextLaggardCheck;
};

} // namespace rooms
