#include "Relay.h"

#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>

namespace rooms {
namespace {

using multiplayer::RoomOptions;
using multiplayer::Transport;

constexpr std::chrono::seconds kHelloTimeout{4};
// Between its hello and its search, or after a match, an honest client is idle for a moment, or for a few seconds
// on a path that loses much; nobody waits longer for a link that does nothing.
constexpr std::chrono::seconds kIdleLimit{10};
// When the slots are nearly all taken, a link idle for this long gives way, so that a new player gets in.
constexpr std::chrono::seconds kCrowdedIdleLimit{1};
constexpr std::size_t kCrowdedHeadroom = 32;
// The game's two players tell each other who they are the moment they meet, and again every two seconds for twenty
// if they must; a room that has carried nothing of a game for this long after it filled holds no match.
constexpr std::chrono::seconds kFirstEventLimit{30};
// When the slots are nearly all taken, a room gives way as soon as an idle link does. On a path that loses much, the
// first event of one player may take that long, but the first of both rarely does.
constexpr std::chrono::seconds kCrowdedFirstEventLimit{1};
// A crowded server that still lacks room lets go of the rooms quiet the longest, once they are quiet for this long:
// longer than both players of a match go without a score.
constexpr std::chrono::seconds kCrowdedQuietLimit{20};
constexpr std::chrono::milliseconds kLaggardCheckInterval{250};

std::unique_ptr<Transport> listenOn(const multiplayer::Endpoint& endpoint, const multiplayer::Identity& identity) {
    const auto address = multiplayer::resolveHost(endpoint.host);
    if (!address)
        throw std::runtime_error("unknown host " + endpoint.host);
    auto transport = Transport::listen(*address, endpoint.port, identity);
    if (!transport)
        throw std::runtime_error("cannot listen on " + endpoint.toString());
    return transport;
}

} // namespace

Server::Relay::Relay(const multiplayer::Endpoint& endpoint, Log log, const multiplayer::Identity& identity)
    : m_log(std::move(log)), m_transport(listenOn(endpoint, identity)), m_endpoint{endpoint.host, m_transport->port()} {
    m_log("listening on " + m_endpoint.toString());
    // What does not fit is lost in a burst, and costs the players a resend.
    if (const std::size_t granted = m_transport->receiveBuffer(); granted < Transport::kServerReceiveBuffer)
        m_log(fmt::format("the socket's receive buffer holds {} KiB, not the {} KiB asked for", granted / 1024,
                          Transport::kServerReceiveBuffer / 1024));
}

Server::Relay::~Relay() {
    for (const auto& [link, player] : m_players)
        m_transport->abort(link, Error::ServerStopped);
    m_log("stopped");
}

void Server::Relay::poll(std::chrono::milliseconds wait) {
    m_transport->poll(*this, wait);
    dropLaggards();
}

void Server::Relay::linkOpened(LinkId link) {
    const auto address = m_transport->addressOf(link);
    // While slots are scarce, an address that lost many links for holding them idle gets none for a while.
    const auto record = m_addresses.find(address);
    if (isCrowded() && record != m_addresses.end() && !record->second.idleDrops.holds())
        return m_transport->abort(link, Error::TooSlow);
    m_players.emplace(link, Player{link, address});
}

bool Server::Relay::isCrowded() const {
    return m_players.size() + kCrowdedHeadroom >= Transport::kMaxLinks;
}

void Server::Relay::packetReceived(LinkId link, multiplayer::ByteView packet) {
    const auto found = m_players.find(link);
    if (found == m_players.end())
        return;
    followAddress(found->second);
    if (const Error fault = serve(found->second, packet); fault != Error::None)
        drop(link, fault);
}

// A packet too large, or traffic that broke the bounds of the link: a malformed sender, like one whose message
// `decode` refuses.
void Server::Relay::packetRefused(LinkId link) {
    if (m_players.contains(link))
        drop(link, Error::InvalidMessage);
}

// The other end closed the link, or the network lost it: the transport closes a link whose other end fell silent,
// and anything else it heard from that end just now.
void Server::Relay::linkClosed(LinkId link, Error) {
    forget(link, m_transport->silence(link) < Transport::kSilenceLimit);
}

void Server::Relay::forget(LinkId link, bool walksOut) {
    const auto found = m_players.find(link);
    if (found == m_players.end())
        return;
    if (found->second.room)
        leaveRoom(found->second, walksOut);
    m_players.erase(found);
}

void Server::Relay::followAddress(Player& player) {
    player.address = m_transport->addressOf(player.link);
}

Error Server::Relay::serve(Player& player, multiplayer::ByteView packet) {
    if (!player.rate.take())
        return Error::TooFast;
    const auto message = wire::decode(packet);
    if (!message)
        return Error::InvalidMessage;
    return std::visit(
        [&](const auto& body) {
            if constexpr (std::is_constructible_v<Search, decltype(body)>)
                return handle(player, Search(body));
            else
                return handle(player, body);
        },
        *message);
}

Error Server::Relay::handle(Player& player, const wire::Hello& hello) {
    if (player.application)
        return Error::InvalidMessage;
    if (hello.protocol != wire::kProtocolVersion)
        return Error::WrongProtocol;
    player.application = Application{hello.appId, hello.appVersion};
    player.name = fmt::format("{} ({})", hello.userName, hello.userId);
    player.idleSince = Clock::now();
    send(player, wire::Welcome{});
    return Error::None;
}

Error Server::Relay::handle(Player& player, const Search& request) {
    if (!player.isIdle())
        return Error::InvalidMessage;
    if (walkoutsAllowSearch(player))
        std::visit([&](const auto& body) { search(player, body); }, request);
    else
        player.heldSearch = request;
    return Error::None;
}

void Server::Relay::search(Player& player, const wire::JoinOrCreate& request) {
    const auto suits = [&](const RoomOptions& options) { return options == request.options; };
    Room* waiting = m_rooms.findWaiting(*player.application, suits);
    enterRoom(player, waiting ? *waiting : m_rooms.open(*player.application, request.options));
}

void Server::Relay::search(Player& player, const wire::JoinFiltered& request) {
    const auto suits = [&](const RoomOptions& options) {
        return options.lobby == request.lobby && request.filter.accepts(options);
    };
    if (Room* waiting = m_rooms.findWaiting(*player.application, suits)) {
        enterRoom(player, *waiting);
    } else {
        player.idleSince = Clock::now();
        send(player, wire::NoMatch{});
    }
}

bool Server::Relay::walkoutsAllowSearch(const Player& player) const {
    if (!player.walkouts.holds())
        return false;
    const auto found = m_addresses.find(player.address);
    return found == m_addresses.end() || found->second.walkouts.holds() || found->second.walkoutsEarned > 0;
}

void Server::Relay::releaseHeldSearches() {
    for (auto& [link, player] : m_players) {
        if (player.heldSearch && walkoutsAllowSearch(player)) {
            const Search request = *player.heldSearch;
            player.heldSearch.reset();
            std::visit([&](const auto& body) { search(player, body); }, request);
        }
    }
}

Error Server::Relay::handle(Player& player, const wire::Event& event) {
    if (!player.room)
        return Error::InvalidMessage;
    player.room->lastEventAt = Clock::now();
    sendToOthers(player, event);
    return Error::None;
}

Error Server::Relay::handle(Player& player, const wire::Leave&) {
    if (!player.room)
        return Error::InvalidMessage;
    leaveRoom(player, true);
    send(player, wire::Left{});
    return Error::None;
}

void Server::Relay::enterRoom(Player& player, Room& room) {
    m_rooms.seat(room, player.link);
    player.room = &room;

    const wire::PlayerJoined notice{static_cast<std::uint8_t>(room.players.size())};
    send(player, notice);
    sendToOthers(player, notice);
    if (!m_rooms.isWaiting(room))
        m_log(fmt::format("room {}: {} meets {}", room.number, m_players.at(room.players.front()).name, player.name));
}

void Server::Relay::leaveRoom(Player& player, bool walksOut) {
    const auto now = Clock::now();
    Room& room = *player.room;
    if (m_rooms.isWaiting(room)) {
        m_log(fmt::format("room {}: {} met nobody", room.number, player.name));
    } else if (room.players.size() == multiplayer::kRoomSize) {
        if (now - *room.metAt >= kShortStay)
            creditStay(player, room);
        else if (walksOut)
            chargeWalkout(player);
    }
    player.idleSince = now;
    sendToOthers(player, wire::PlayerLeft{});
    m_rooms.unseat(room, player.link);
    player.room = nullptr;
}

void Server::Relay::chargeWalkout(Player& player) {
    player.walkouts.take();
    AddressRecord& address = m_addresses[player.address];
    if (!address.walkouts.take() && address.walkoutsEarned > 0)
        --address.walkoutsEarned;
}

// A match played with someone of another address, as far as the server can tell one.
void Server::Relay::creditStay(const Player& player, const Room& room) {
    if (!room.lastEventAt)
        return;
    for (const LinkId link : room.players) {
        if (link != player.link && m_players.at(link).address == player.address)
            return;
    }
    const auto now = Clock::now();
    for (const LinkId link : room.players) {
        AddressRecord& address = m_addresses[m_players.at(link).address];
        address.walkoutsEarned = std::min(address.walkoutsEarned + 1, kWalkoutsEarned);
        address.earnedAt = now;
    }
}

// The caller may be walking the player's room, so a stalled player is only marked here.
void Server::Relay::send(Player& player, const wire::Message& message) {
    if (!player.stalled)
        player.stalled = !m_transport->send(player.link, wire::encode(message).value());
}

void Server::Relay::sendToOthers(const Player& sender, const wire::Message& message) {
    for (const LinkId link : sender.room->players) {
        if (link != sender.link)
            send(m_players.at(link), message);
    }
}

void Server::Relay::drop(LinkId link, Error reason) {
    m_log(fmt::format("dropped {}: {}", m_players.at(link).name, describe(reason)));
    m_transport->abort(link, reason);
    // A link dropped for what it sent left by its own choice; one too slow to keep up may only have a poor path.
    forget(link, reason != Error::TooSlow);
}

void Server::Relay::dropLaggards() {
    const auto now = Clock::now();
    if (now < m_nextLaggardCheck)
        return;
    m_nextLaggardCheck = now + kLaggardCheckInterval;

    releaseHeldSearches();
    forgetSpentAddresses();

    const bool crowded = isCrowded();
    const auto helloLimit = crowded ? Clock::duration(kCrowdedIdleLimit) : Clock::duration(kHelloTimeout);
    const auto idleLimit = crowded ? Clock::duration(kCrowdedIdleLimit) : Clock::duration(kIdleLimit);
    std::vector<LinkId> laggards;
    for (auto& [link, player] : m_players) {
        followAddress(player);
        const bool silent = !player.application && now - player.arrivedAt > helloLimit;
        const bool idle = player.isIdle() && now - player.idleSince > idleLimit;
        if (player.stalled || silent || idle)
            laggards.push_back(link);
        if (crowded && (silent || idle))
            noteIdleDrop(player.address);
    }
    for (const LinkId link : laggards)
        drop(link, Error::TooSlow);

    const bool stillCrowded = isCrowded();
    for (const auto& [room, why] : roomsToLetGo(now, stillCrowded)) {
        m_log(fmt::format("room {}: let go, {}", room->number, why));
        // The room goes with its last player.
        const std::vector<LinkId> players = room->players;
        for (const LinkId link : players) {
            if (stillCrowded)
                noteIdleDrop(m_players.at(link).address);
            drop(link, Error::TooSlow);
        }
    }
}

// Rooms that carry no match: those that carried nothing of a game since they filled, and on a crowded server as many
// of those quiet the longest as it takes to make room.
std::vector<std::pair<const Room*, std::string>> Server::Relay::roomsToLetGo(Clock::time_point now,
                                                                             bool crowded) const {
    const auto firstEventLimit = crowded ? Clock::duration(kCrowdedFirstEventLimit) : Clock::duration(kFirstEventLimit);
    std::vector<std::pair<const Room*, std::string>> rooms;
    std::size_t players = 0;
    std::vector<const Room*> quiet;
    for (const Room* room : m_rooms.metRooms()) {
        if (!room->lastEventAt && now - *room->metAt > firstEventLimit) {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - *room->metAt).count();
            rooms.emplace_back(room, fmt::format("no game in {} s", seconds));
            players += room->players.size();
        } else if (crowded && now - room->quietSince() > kCrowdedQuietLimit) {
            quiet.push_back(room);
        }
    }
    std::ranges::sort(quiet, {}, &Room::quietSince);
    for (const Room* room : quiet) {
        if (m_players.size() - players + kCrowdedHeadroom < Transport::kMaxLinks)
            break;
        rooms.emplace_back(room, "quiet the longest on a crowded server");
        players += room->players.size();
    }
    return rooms;
}

void Server::Relay::noteIdleDrop(HostAddress address) {
    m_addresses[address].idleDrops.take();
}

void Server::Relay::forgetSpentAddresses() {
    const auto now = Clock::now();
    for (auto& [host, address] : m_addresses) {
        if (now - address.earnedAt > kEarnedFor)
            address.walkoutsEarned = 0;
    }
    std::erase_if(m_addresses, [](const auto& entry) { return entry.second.isSpent(); });
}

} // namespace rooms
