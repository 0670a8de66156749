#pragma once

#include "BareHost.h"
#include "multiplayer/Client.h"
#include "multiplayer/Endpoint.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Traffic that no honest peer sends, written by hand, to show what one stranger can make a match server hold and do.
namespace attacks {

// 127.0.0.0/8 is loopback as a whole, so a test can speak from as many addresses as it likes.
multiplayer::HostAddress loopback(std::uint8_t second, std::uint8_t third, std::uint8_t fourth);
std::string dotted(multiplayer::HostAddress address);

// Commands of the ENet protocol, one at a time, as they travel.
multiplayer::Bytes reliableCommand(std::uint16_t sequence, multiplayer::ByteView data = {});
struct Fragment {
    std::uint16_t start = 0;
    std::uint16_t sequence = 0;
    std::uint32_t count = 0;
    std::uint32_t number = 0;
    std::uint32_t totalLength = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};
multiplayer::Bytes fragmentCommand(const Fragment& fragment);

// What a link sends once it is open, as datagrams of commands, from the sequence number its peer waits for.
using Datagrams = std::vector<multiplayer::Bytes>;
struct Attack {
    const char* name;
    std::function<Datagrams(std::uint16_t next)> datagrams;
};
// About 28,600 empty reliable commands behind one that never comes, newest or oldest first; one command again and
// again; fragments that never make a packet (a missing piece, one that disagrees); packets of a million fragments.
const std::vector<Attack>& commandAttacks();

// A link that says hello, sits alone in a room of its own application, then attacks.
class Intruder {
public:
    Intruder(const multiplayer::Endpoint& server, multiplayer::HostAddress from, std::string appId);

    // Services the link; once it is seated, sends the attack if one is given, from a thread of its own so that the
    // caller's other players are served as often as before.
    void service();
    void attack(const Attack& attack) { m_attack = &attack; }
    bool isSeated() const { return m_host.received >= 2; }
    std::optional<multiplayer::Error> droppedFor() const { return m_host.droppedFor; }

    const std::string& appId() const { return m_appId; }

private:
    BareHost m_host;
    std::string m_appId;
    bool m_greeted = false;
    const Attack* m_attack = nullptr;
    bool m_attacked = false;
    // Uses the host's socket, so it ends first.
    std::jthread m_sender;
};

// Links of one address that search, leave the moment they meet someone, and search again, as fast as the server
// lets them.
class Walkouts {
public:
    Walkouts(const multiplayer::Endpoint& server, multiplayer::HostAddress from, const std::string& appId, int links,
             const std::string& appVersion = "1");
    ~Walkouts();

    void service();
    // Players that one of the links met and left.
    int meetings() const { return m_meetings; }

private:
    struct Link;
    multiplayer::Endpoint m_server;
    std::string m_from;
    std::deque<std::unique_ptr<Link>> m_links;
    int m_meetings = 0;
};

// Links that say hello and then do nothing, `perAddress` from each address. Once the server drops one, it dials
// again if `redial` says so.
class Idlers {
public:
    Idlers(const multiplayer::Endpoint& server, std::vector<multiplayer::HostAddress> from, int perAddress,
           bool redial);
    ~Idlers();

    void service();
    // Links that said hello and are still open.
    std::size_t holding() const;
    std::size_t dropped() const { return m_dropped; }

private:
    struct Link;
    multiplayer::Endpoint m_server;
    bool m_redial;
    std::vector<std::unique_ptr<Link>> m_links;
    std::size_t m_dropped = 0;
};

// Links that say hello, search two by two into rooms of their own, and then hold their seats without a word of game:
// `Pinging` ones by a proven ping every three seconds and nothing else, so that they never acknowledge what the
// server sends, and `Serviced` ones by ENet's own service, which acknowledges and pings. `Playing` ones are served
// too and raise an event every second, as two players of a match would, so that they only fill the server. Link i
// sends from `from[i % from.size()]`. A served one that the server drops dials again if `redial` says so.
class Sitters {
public:
    enum class Manner { Pinging, Serviced, Playing };
    static constexpr std::chrono::seconds kPingInterval{3};

    Sitters(const multiplayer::Endpoint& server, const std::vector<multiplayer::HostAddress>& from, std::size_t count,
            Manner manner, bool redial = false);
    ~Sitters();

    void service();
    // Links that have sat in a full room, whether they still do or not.
    std::size_t seated() const { return m_seated; }
    // Serviced links that the server dropped; a pinging one never learns of it.
    std::size_t dropped() const { return m_dropped; }

private:
    struct Link;
    multiplayer::Endpoint m_server;
    Manner m_manner;
    bool m_redial;
    std::vector<std::unique_ptr<Link>> m_links;
    std::size_t m_seated = 0;
    std::size_t m_dropped = 0;
};

// The first datagram of a client that asks to connect, never followed up.
multiplayer::Bytes connectDatagram(std::uint32_t connectId);

// Sends `count` ENet connects that are never followed up, from each address in turn, a few from each.
void floodConnects(const multiplayer::Endpoint& server, const std::vector<multiplayer::HostAddress>& from,
                   std::size_t count);

// Datagrams that a stranger sends in the name of one end of a link, knowing only its address and port.
namespace forgeries {

constexpr std::uint16_t kSlots = 4096;
constexpr std::uint8_t kSessions = 4;

// A datagram of ENet's header for the slot and session, then the commands: as ENet alone writes it, or with room for
// a counter and a tag, both guessed, as this transport's datagrams have.
multiplayer::Bytes forged(std::uint16_t slot, std::uint8_t session, multiplayer::ByteView commands, bool guessed,
                          std::mt19937& random);
// The same commands for every session of `count` slots from `first` on, in both forms.
std::vector<multiplayer::Bytes> sweep(multiplayer::ByteView commands, std::uint16_t count = kSlots,
                                      std::uint16_t first = 0);

multiplayer::Bytes disconnect();
multiplayer::Bytes unreliable();
// The event, in the room's first kind, under every sequence number that the stream of a young link may wait for,
// for every session of `count` slots from `first` on.
std::vector<multiplayer::Bytes> moves(multiplayer::ByteView event, std::uint16_t count = 8, std::uint16_t first = 0);

// A datagram that one end of a link sent, with the counter set to `counter` and, unless `at` is 0, one bit of byte
// `at` flipped: what one who reads the path can make of a sealed datagram.
multiplayer::Bytes altered(multiplayer::Bytes datagram, std::uint32_t counter, std::size_t at);
// Copies of the datagram under fresh counters from `counter` on: unchanged, then with each byte past the counter
// altered in turn, `rounds` times over.
std::vector<multiplayer::Bytes> alterations(const multiplayer::Bytes& datagram, std::uint32_t counter, int rounds = 1);

} // namespace forgeries

} // namespace attacks
