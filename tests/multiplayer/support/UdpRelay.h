#pragma once

#include "multiplayer/Endpoint.h"
#include "multiplayer/Transport.h"

#include <netinet/in.h>

#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <thread>
#include <vector>

// The address of a host, as `parseHostAddress` gives it, and a port.
sockaddr_in socketAddress(multiplayer::HostAddress host, std::uint16_t port);

// A path between players and a server on loopback that behaves as a phone's network may: it loses, delays and
// reorders datagrams, cuts out for a while, or gives a player a new source port. It can also send what a stranger
// on the path would. A thread of its own moves the datagrams, so that their timing does not hang on the test's loop.
// Whatever fails, on that thread or on the caller's, reaches the caller as an exception: a test never goes on over a
// path that silently stopped.
class UdpRelay {
public:
    using Clock = std::chrono::steady_clock;

    // The same both ways, for each datagram on its own.
    struct Path {
        double loss = 0;
        std::chrono::milliseconds delay{0};
        // Each datagram takes the delay give or take up to this, so datagrams overtake each other.
        std::chrono::milliseconds jitter{0};
    };

    // Players send to `endpoint()`; each gets a socket of its own toward the server, bound to an address of its own
    // from `from` on, as players on the internet have. Throws std::runtime_error when the server's host is no dotted
    // address or no socket is to be had.
    UdpRelay(const multiplayer::Endpoint& server, multiplayer::HostAddress from, Path path, unsigned seed = 1);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    multiplayer::Endpoint endpoint() const;
    // Throws what stopped the relay's thread, if anything did; each call below does so first.
    void check() const;
    void setPath(Path path);
    // Drops everything both ways, what is on its way included, for this long from now.
    void cut(std::chrono::milliseconds outage);
    // Gives every player's socket toward the server a new port, as a home router or a carrier may do, and with `from`
    // a new address too, from there on.
    void rebind(std::optional<multiplayer::HostAddress> from = std::nullopt);

    std::size_t playerCount() const;
    // The datagrams that the player sent toward the server, oldest first, as far as they are kept.
    std::vector<multiplayer::Bytes> sentBy(std::size_t player) const;
    // Every datagram that reached the relay, either way, from the first on, as one who reads the path sees them.
    struct Passed {
        std::size_t player = 0;
        bool toServer = false;
        multiplayer::Bytes bytes;
    };
    std::vector<Passed> passed() const;
    // At once, whatever the path: as the player from its socket toward the server, or as the server to the player.
    // Throws std::system_error when the datagram could not be sent.
    void sendAsPlayer(std::size_t player, const multiplayer::Bytes& datagram);
    void sendAsServer(std::size_t player, const multiplayer::Bytes& datagram);

private:
    struct Player {
        sockaddr_in address{};
        int socket = -1;
        std::deque<multiplayer::Bytes> sent;
    };
    struct Due {
        Clock::time_point at;
        std::size_t player = 0;
        bool toServer = false;
        multiplayer::Bytes bytes;

        bool operator>(const Due& other) const { return at > other.at; }
    };

    static int openSocket(multiplayer::HostAddress host);
    multiplayer::HostAddress addressOf(std::size_t player) const;
    void run(std::stop_token stop);
    // From a player toward the server when `to` is none, else from the server to that player.
    void readAll(int socket, std::optional<std::size_t> to);
    void schedule(std::size_t player, bool toServer, multiplayer::Bytes bytes);
    void deliver(const Due& due);
    bool isCut(Clock::time_point at) const;
    std::size_t playerAt(const sockaddr_in& address);

    sockaddr_in m_server{};
    multiplayer::HostAddress m_from;
    int m_socket = -1;
    mutable std::mutex m_mutex;
    Path m_path;
    std::mt19937 m_random;
    std::vector<Player> m_players;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> m_due;
    std::vector<Passed> m_passed;
    Clock::time_point m_cutFrom;
    Clock::time_point m_cutUntil;
    // Read into, one datagram at a time.
    multiplayer::Bytes m_buffer;
    std::exception_ptr m_failure;
    std::jthread m_thread;
};
