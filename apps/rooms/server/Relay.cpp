#include "Relay.h"

#include <fmt/core.h>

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
constexpr std::chrono::seconds kIdleAddressPause{30};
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
    // While slots are scarce, an address whose links sat idle gets none for a while.
    if (isCrowded() && m_idleAddresses.contains(address))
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
    if (const Error fault = serve(found->second, packet); fault != Error::None)
        drop(link, fault);
}

// A packet too large, or traffic that broke the bounds of the link: a malformed sender, like one whose message
// `decode` refuses.
void Server::Relay::packetRefused(LinkId link) {
    if (m_players.contains(link))
        drop(link, Error::InvalidMessage);
}

void Server::Relay::linkClosed(LinkId link, Error) {
    const auto found = m_players.find(link);
    if (found == m_players.end())
        return;
    if (found->second.room)
        leaveRoom(found->second);
    m_players.erase(found);
}

Error Server::Relay::serve(Player& player, multiplayer::ByteView packet) {
    if (!player.rate.take())
        return Error::TooFast;
    const auto message = wire::decode(packet);
    if (!message)
        return Error::InvalidMessage;
    return std::visit([&](const auto& body) { return handle(player, body); }, *message);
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

Error Server::Relay::handle(Player& player, const wire::JoinOrCreate& request) {
    if (!player.maySearch())
        return Error::InvalidMessage;
    if (mayWalkOut(player))
        search(player, request);
    else
        player.heldSearch = request;
    return Error::None;
}

Error Server::Relay::handle(Player& player, const wire::JoinFiltered& request) {
    if (!player.maySearch())
        return Error::InvalidMessage;
    if (mayWalkOut(player))
        search(player, request);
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

bool Server::Relay::mayWalkOut(Player& player) {
    const auto found = m_walkoutsOfAddress.find(player.address);
    return player.walkouts.holds() && (found == m_walkoutsOfAddress.end() || found->second.holds());
}

void Server::Relay::releaseHeldSearches() {
    for (auto& [link, player] : m_players) {
        if (player.heldSearch && mayWalkOut(player)) {
            const Search request = *player.heldSearch;
            player.heldSearch.reset();
            std::visit([&](const auto& body) { search(player, body); }, request);
        }
    }
}

Error Server::Relay::handle(Player& player, const wire::Event& event) {
    if (!player.room)
        return Error::InvalidMessage;
    sendToOthers(player, event);
    return Error::None;
}

Error Server::Relay::handle(Player& player, const wire::Leave&) {
    if (!player.room)
        return Error::InvalidMessage;
    leaveRoom(player);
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

void Server::Relay::leaveRoom(Player& player) {
    const auto now = Clock::now();
    if (m_rooms.isWaiting(*player.room))
        m_log(fmt::format("room {}: {} met nobody", player.room->number, player.name));
    else if (player.room->players.size() == multiplayer::kRoomSize && now - player.room->metAt < kShortStay) {
        player.walkouts.take();
        m_walkoutsOfAddress.try_emplace(player.address, kWalkoutsPerSecond, kWalkoutsOfAnAddress).first->second.take();
    }
    player.idleSince = now;
    sendToOthers(player, wire::PlayerLeft{});
    m_rooms.unseat(*player.room, player.link);
    player.room = nullptr;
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
    linkClosed(link, reason);
}

void Server::Relay::dropLaggards() {
    const auto now = Clock::now();
    if (now < m_nextLaggardCheck)
        return;
    m_nextLaggardCheck = now + kLaggardCheckInterval;

    releaseHeldSearches();
    forgetAddressesThatMayWalkOut();

    const bool crowded = isCrowded();
    std::erase_if(m_idleAddresses, [&](const auto& entry) { return now > entry.second; });
    const auto helloLimit = crowded ? Clock::duration(kCrowdedIdleLimit) : Clock::duration(kHelloTimeout);
    const auto idleLimit = crowded ? Clock::duration(kCrowdedIdleLimit) : Clock::duration(kIdleLimit);
    std::vector<LinkId> laggards;
    for (const auto& [link, player] : m_players) {
        const bool silent = !player.application && now - player.arrivedAt > helloLimit;
        const bool idle = player.application && player.isIdle() && now - player.idleSince > idleLimit;
        if (player.stalled || silent || idle)
            laggards.push_back(link);
        if (crowded && (silent || idle))
            m_idleAddresses[player.address] = now + kIdleAddressPause;
    }
    for (const LinkId link : laggards)
        drop(link, Error::TooSlow);
}

void Server::Relay::forgetAddressesThatMayWalkOut() {
    std::erase_if(m_walkoutsOfAddress, [](auto& entry) { return entry.second.isFull(); });
}

} // namespace rooms
