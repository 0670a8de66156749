/*
 * Carries datagrams between several players and a server over a path with loss, delay, jitter and
 * outages. One thread loops in `run`: it reads what has arrived, `schedule` drops each datagram or
 * queues it with a due time, and `deliver` sends it when that time has come. A player is known by
 * the index that its client address got on its first datagram, and has a socket of its own toward
 * the server. The mutex guards the players, the queue, the path and the stored failure, so the
 * caller's methods may run beside the thread.
 */
#include "UdpRelay.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace {

constexpr std::size_t kKeptDatagrams = 256;
// Far more than a test's matches send.
constexpr std::size_t kMostPassed = 1 << 18;
// A UDP datagram over IPv4 carries at most 65507 bytes, so none is cut short when read.
constexpr std::size_t kLargestDatagram = 65536;
// How often the thread looks at what is due, at most.
constexpr int kPollMilliseconds = 1;

bool sameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

void sendTo(int socket, const sockaddr_in& to, const multiplayer::Bytes& bytes) {
    const ssize_t sent =
        sendto(socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (sent < 0)
        throw std::system_error(errno, std::generic_category(), "the relay could not send a datagram");
    if (static_cast<std::size_t>(sent) != bytes.size())
        throw std::runtime_error("the relay sent part of a datagram");
}

multiplayer::HostAddress dottedAddress(const std::string& host) {
    const auto address = multiplayer::parseHostAddress(host);
    if (!address)
        throw std::runtime_error("the relay takes a dotted address, not " + host);
    return *address;
}

} // namespace

// `host` is in network byte order already; only `port` is converted.
sockaddr_in socketAddress(multiplayer::HostAddress host, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = host;
    address.sin_port = htons(port);
    return address;
}

UdpRelay::UdpRelay(const multiplayer::Endpoint& server, multiplayer::HostAddress from, Path path, unsigned seed)
    : m_server(socketAddress(dottedAddress(server.host), server.port)), m_from(from),
      m_socket(openSocket(dottedAddress(multiplayer::kDefaultHost))), m_path(path), m_random(seed),
      m_buffer(kLargestDatagram) {
    // Started last, when the members that `run` uses are set. If `run` throws, its lock is
    // released as the stack unwinds, so the handler can take the mutex and keep the failure for
    // `check`.
    m_thread = std::jthread([this](std::stop_token stop) {
        try {
            run(stop);
        } catch (...) {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
        }
    });
}

UdpRelay::~UdpRelay() {
    // The thread reads and sends on these sockets and may add players, so it has to end before the
    // list is walked and the sockets are closed.
    m_thread.request_stop();
    m_thread.join();
    for (const Player& player : m_players)
        close(player.socket);
    close(m_socket);
}

// Takes the mutex itself, which is not recursive, so the other methods call this before they lock.
void UdpRelay::check() const {
    const std::lock_guard lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
}

// The socket was bound to port 0, so the port that the system picked has to be asked for.
multiplayer::Endpoint UdpRelay::endpoint() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size);
    return {multiplayer::kDefaultHost, ntohs(address.sin_port)};
}

void UdpRelay::setPath(Path path) {
    check();
    const std::lock_guard lock(m_mutex);
    m_path = path;
}

void UdpRelay::cut(std::chrono::milliseconds outage) {
    check();
    const std::lock_guard lock(m_mutex);
    m_cutFrom = Clock::now();
    m_cutUntil = m_cutFrom + outage;
}

// Only the sockets toward the server are replaced. The clients' own addresses and the indices
// stay, so replies still find their player. A new `from` is kept, so players who turn up later get
// addresses counted from it too.
void UdpRelay::rebind(std::optional<multiplayer::HostAddress> from) {
    check();
    const std::lock_guard lock(m_mutex);
    m_from = from.value_or(m_from);
    for (std::size_t i = 0; i < m_players.size(); ++i) {
        close(m_players[i].socket);
        m_players[i].socket = openSocket(addressOf(i));
    }
}

std::size_t UdpRelay::playerCount() const {
    check();
    const std::lock_guard lock(m_mutex);
    return m_players.size();
}

// Copies under the lock, as the thread goes on appending. An index that no player has makes `at`
// throw std::out_of_range.
std::vector<multiplayer::Bytes> UdpRelay::sentBy(std::size_t player) const {
    check();
    const std::lock_guard lock(m_mutex);
    return {m_players.at(player).sent.begin(), m_players.at(player).sent.end()};
}

std::vector<UdpRelay::Passed> UdpRelay::passed() const {
    const std::lock_guard lock(m_mutex);
    return m_passed;
}

void UdpRelay::sendAsPlayer(std::size_t player, const multiplayer::Bytes& datagram) {
    check();
    const std::lock_guard lock(m_mutex);
    sendTo(m_players.at(player).socket, m_server, datagram);
}

void UdpRelay::sendAsServer(std::size_t player, const multiplayer::Bytes& datagram) {
    check();
    const std::lock_guard lock(m_mutex);
    sendTo(m_socket, m_players.at(player).address, datagram);
}

int UdpRelay::openSocket(multiplayer::HostAddress host) {
    const int created = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in local = socketAddress(host, 0);
    if (created < 0 || bind(created, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        throw std::runtime_error("the relay has no socket");
    return created;
}

void UdpRelay::run(std::stop_token stop) {
    while (!stop.stop_requested()) {
        std::vector<pollfd> sockets{{m_socket, POLLIN, 0}};
        {
            const std::lock_guard lock(m_mutex);
            for (const Player& player : m_players)
                sockets.push_back({player.socket, POLLIN, 0});
        }
        // This is only a wait, of a millisecond at most, and its result is not needed: every
        // socket is read below without blocking. It runs outside the lock so that callers can get
        // in meanwhile.
        poll(sockets.data(), sockets.size(), kPollMilliseconds);

        const std::lock_guard lock(m_mutex);
        // This comes before the loop, which then also covers players whom it has just added.
        readAll(m_socket, std::nullopt);
        for (std::size_t i = 0; i < m_players.size(); ++i)
            readAll(m_players[i].socket, i);
        const auto now = Clock::now();
        while (!m_due.empty() && m_due.top().at <= now) {
            // `deliver` gets a reference into the queue, so the entry may be popped only
            // afterwards. The earliest due time is on top.
            deliver(m_due.top());
            m_due.pop();
        }
    }
}

void UdpRelay::readAll(int socket, std::optional<std::size_t> to) {
    for (;;) {
        sockaddr_in sender{};
        socklen_t size = sizeof sender;
        const ssize_t got = recvfrom(socket, m_buffer.data(), m_buffer.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&sender), &size);
        // Having nothing left to read is the normal way out. A datagram of no bytes gives 0 and is
        // passed on like the others.
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            throw std::system_error(errno, std::generic_category(), "the relay could not read");
        }
        multiplayer::Bytes datagram(m_buffer.begin(), m_buffer.begin() + got);
        if (to) {
            schedule(*to, false, std::move(datagram));
            continue;
        }
        const std::size_t player = playerAt(sender);
        // Taken after `playerAt`, which may grow `m_players` and move its elements. The datagram
        // is noted before its loss is decided, so `sentBy` also shows those that never reach the
        // server.
        std::deque<multiplayer::Bytes>& sent = m_players[player].sent;
        sent.push_back(datagram);
        if (sent.size() > kKeptDatagrams)
            sent.pop_front();
        schedule(player, true, std::move(datagram));
    }
}

void UdpRelay::schedule(std::size_t player, bool toServer, multiplayer::Bytes bytes) {
    // After 262144 entries the record stops growing, but datagrams still travel.
    if (m_passed.size() < kMostPassed)
        m_passed.push_back({player, toServer, bytes});
    const auto now = Clock::now();
    if (isCut(now) || std::uniform_real_distribution<double>(0, 1)(m_random) < m_path.loss)
        return;
    const auto jitter = m_path.jitter.count();
    // With a delay of 10 ms and a jitter of 20 ms the sum lies between -10 and 30, and whatever is
    // below 0 is sent at the next chance.
    const auto delay = m_path.delay.count() + std::uniform_int_distribution<long>(-jitter, jitter)(m_random);
    m_due.push({now + std::chrono::milliseconds(std::max(0L, delay)), player, toServer, std::move(bytes)});
}

void UdpRelay::deliver(const Due& due) {
    // Asked again here, as a cut may have begun since: a datagram with 50 ms to go when an outage
    // of 100 ms starts is lost.
    if (isCut(Clock::now()))
        return;
    const Player& player = m_players[due.player];
    if (due.toServer)
        sendTo(player.socket, m_server, due.bytes);
    else
        sendTo(m_socket, player.address, due.bytes);
}

multiplayer::HostAddress UdpRelay::addressOf(std::size_t player) const {
    return htonl(ntohl(m_from) + static_cast<std::uint32_t>(player));
}

bool UdpRelay::isCut(Clock::time_point at) const {
    // The end is not part of the outage. Before the first cut both times are equal, so the range
    // is empty.
    return m_cutFrom <= at && at < m_cutUntil;
}

std::size_t UdpRelay::playerAt(const sockaddr_in& address) {
    for (std::size_t i = 0; i < m_players.size(); ++i) {
        if (sameAddress(m_players[i].address, address))
            return i;
    }
    // The new player's index is the size of the list before it is added, and its address toward
    // the server follows from that.
    m_players.push_back({address, openSocket(addressOf(m_players.size())), {}});
    return m_players.size() - 1;
}
