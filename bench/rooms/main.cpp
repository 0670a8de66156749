// Holds many matches at once on one korvane-rooms process and checks every frame that it relays.

#include "Attacks.h"
#include "Newcomers.h"
#include "RoomsProcess.h"
#include "Spoofing.h"
#include "multiplayer/Client.h"

#include <CLI/CLI.hpp>
#include <arpa/inet.h>
#include <fmt/core.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>
#include <type_traits>

using namespace multiplayer;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFramesPerSecond = 5;
constexpr Clock::duration kFrameInterval = Clock::duration(1s) / kFramesPerSecond;
constexpr auto kMeetTimeout = 30s;
constexpr auto kDrainTimeout = 5s;
constexpr std::size_t kArrivalsPerSweep = 50;
// The server takes only a few links from one address, so each bot has one of its own.
constexpr int kBotsPerNet = 250;

std::string botAddress(std::uint32_t id) {
    return fmt::format("127.0.{}.{}", 10 + id / kBotsPerNet, 1 + id % kBotsPerNet);
}

struct Frame {
    std::uint32_t sender = 0;
    std::uint32_t sequence = 0;
    Clock::rep sentAt = 0;
};

struct Tally {
    std::size_t matched = 0;
    std::size_t sent = 0;
    std::size_t misdelivered = 0;
    std::size_t brokenOff = 0;
    // One for each frame that reached the right player in the right order.
    std::vector<Clock::duration> delays;
};

// Bots 2n and 2n + 1 share a room key, so each knows whose frames it must get.
class Bot final : private Listener {
public:
    Bot(std::uint32_t id, const Endpoint& server, Tally& tally) : m_id(id), m_tally(tally) {
        m_client.connect({server, std::to_string(id), "bot", botAddress(id)});
    }

    void play(Clock::time_point firstFrame, std::uint32_t frameCount) {
        m_firstFrame = firstFrame;
        m_frameCount = frameCount;
    }

    void service() {
        m_client.service();
        const auto now = Clock::now();
        if (m_sent < m_frameCount && now >= m_firstFrame + m_sent * kFrameInterval) {
            const Frame frame{m_id, m_sent++, now.time_since_epoch().count()};
            m_tally.sent += m_client.opRaiseEvent(0, {reinterpret_cast<const std::uint8_t*>(&frame), sizeof frame});
        }
    }

private:
    void connectReturn(Error) override { m_client.opCreateRoom({"bench", {{"match", m_id / 2}}}); }
    void joinRoomEventAction(int playerCount) override { m_tally.matched += playerCount == kRoomSize; }
    void leaveRoomEventAction() override { ++m_tally.brokenOff; }
    void disconnectReturn() override { ++m_tally.brokenOff; }

    void customEventAction(std::uint8_t, ByteView payload) override {
        Frame frame;
        std::memcpy(&frame, payload.data(), std::min(payload.size(), sizeof frame));
        if (payload.size() != sizeof frame || frame.sender != (m_id ^ 1) || frame.sequence != m_received++)
            ++m_tally.misdelivered;
        else
            m_tally.delays.push_back(Clock::now().time_since_epoch() - Clock::duration(frame.sentAt));
    }

    std::uint32_t m_id;
    Tally& m_tally;
    Client m_client{*this, "bench", "1"};
    Clock::time_point m_firstFrame;
    std::uint32_t m_frameCount = 0;
    std::uint32_t m_sent = 0;
    std::uint32_t m_received = 0;
};

// What strangers do to the server while the bots play. Each runs on a thread of its own.
class Attack {
public:
    virtual ~Attack() = default;
    virtual void service() = 0;
    // What it did, in a line.
    virtual std::string summary() const = 0;
    // Whether the honest players it watched got what they came for.
    virtual bool held() const = 0;
};

// New players who come one after another, each of whom must get in within three seconds.
class Arrivals {
public:
    static constexpr auto kPatience = 3s;

    Arrivals(const Endpoint& server, bool searches) : m_server(server), m_searches(searches) {}

    // The one before has had its time.
    void arrive(HostAddress from) {
        settle();
        m_current.emplace(m_server, from, "bench", m_searches);
        ++m_count;
    }
    void settle() {
        if (!m_current)
            return;
        if (m_current->answeredAfter)
            m_longestWait = std::max(m_longestWait, *m_current->answeredAfter);
        m_shutOut += !m_current->gotInWithin(kPatience);
        m_current.reset();
    }
    void service() {
        if (m_current)
            m_current->client.service();
    }

    bool isHere() const { return m_current.has_value(); }
    bool isWaiting() const { return m_current && !m_current->answeredAfter && !m_current->hasWaited(kPatience); }
    const honest::Newcomer* current() const { return m_current ? &*m_current : nullptr; }
    std::size_t count() const { return m_count; }
    // One that the end of the run cut short had no fair chance.
    std::size_t shutOut() const {
        return m_shutOut + (m_current && !m_current->gotInWithin(kPatience) && m_current->hasWaited(kPatience));
    }
    double longestWaitMs() const {
        auto longest = m_longestWait;
        if (m_current && m_current->answeredAfter)
            longest = std::max(longest, *m_current->answeredAfter);
        return std::chrono::duration<double, std::milli>(longest).count();
    }

private:
    Endpoint m_server;
    bool m_searches;
    std::optional<honest::Newcomer> m_current;
    std::size_t m_count = 0;
    std::size_t m_shutOut = 0;
    Clock::duration m_longestWait{};
};

// Ten strangers at a time, each sending one of the attacks on commands from an address of its own and replaced once
// it is dropped.
class CommandAttacks final : public Attack {
public:
    explicit CommandAttacks(const Endpoint& server) : m_server(server), m_intruders(kAtOnce) {
        for (auto& intruder : m_intruders)
            arrive(intruder);
    }

    void service() override {
        for (auto& intruder : m_intruders) {
            intruder->service();
            if (const auto reason = intruder->droppedFor()) {
                ++(*reason == Error::InvalidMessage ? m_dropped : m_droppedOtherwise);
                arrive(intruder);
            }
        }
    }

    std::string summary() const override {
        return fmt::format("{} strangers dropped for the commands they sent, {} for another reason", m_dropped,
                           m_droppedOtherwise);
    }
    bool held() const override { return m_droppedOtherwise == 0; }

private:
    static constexpr std::size_t kAtOnce = 10;

    void arrive(std::optional<attacks::Intruder>& intruder) {
        const auto& kinds = attacks::commandAttacks();
        const auto number = m_arrived++;
        intruder.emplace(m_server,
                         attacks::loopback(3, static_cast<std::uint8_t>(number / 250 % 250),
                                           static_cast<std::uint8_t>(1 + number % 250)),
                         "stranger");
        intruder->attack(kinds[number % kinds.size()]);
    }

    Endpoint m_server;
    std::vector<std::optional<attacks::Intruder>> m_intruders;
    std::uint32_t m_arrived = 0;
    std::uint32_t m_dropped = 0;
    std::uint32_t m_droppedOtherwise = 0;
};

// 4,100 connects from a thousand addresses every two seconds, and each time a new player who must get in.
class ConnectFloods final : public Attack {
public:
    explicit ConnectFloods(const Endpoint& server) : m_server(server) {
        for (int i = 0; i < 1000; ++i)
            m_from.push_back(
                attacks::loopback(4, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(1 + i % 250)));
    }

    void service() override {
        const auto now = Clock::now();
        m_newcomers.service();
        if (now < m_nextFlood)
            return;
        m_nextFlood = now + 2s;
        m_newcomers.settle();
        attacks::floodConnects(m_server, m_from, 4100);
        ++m_floods;
        m_newcomers.arrive(*parseHostAddress("127.0.5.1"));
    }

    std::string summary() const override {
        return fmt::format("{} connect floods, a new player waited at most {:.0f} ms for the server, {} never got in",
                           m_floods, m_newcomers.longestWaitMs(), m_newcomers.shutOut());
    }
    // Every new player got in.
    bool held() const override { return m_newcomers.shutOut() == 0; }

private:
    Endpoint m_server;
    std::vector<HostAddress> m_from;
    Clock::time_point m_nextFlood;
    Arrivals m_newcomers{m_server, false};
    std::uint32_t m_floods = 0;
};

// A pair of honest searchers every second, who must meet each other, while strangers from ten addresses, four links
// each, search, walk out on whomever they meet and search again.
class Walkouts final : public Attack {
public:
    explicit Walkouts(const Endpoint& server) : m_server(server) {
        for (std::uint8_t i = 0; i < 10; ++i)
            m_strangers.emplace_back(server, attacks::loopback(6, 0, i + 1), "bench", 4);
    }

    void service() override {
        for (attacks::Walkouts& stranger : m_strangers)
            stranger.service();
        for (honest::Searcher& searcher : m_searchers)
            searcher.client.service();
        if (Clock::now() < m_nextPair)
            return;
        m_nextPair = Clock::now() + 1s;
        // Those of two seconds ago have had their time.
        while (m_searchers.size() > 2) {
            m_met += m_searchers.front().metAnHonestPlayer();
            ++m_gone;
            m_searchers.pop_front();
        }
        for (int i = 0; i < 2; ++i, ++m_arrived)
            m_searchers.emplace_back(m_server,
                                     attacks::loopback(7, static_cast<std::uint8_t>(m_arrived / 250 % 250),
                                                       static_cast<std::uint8_t>(1 + m_arrived % 250)),
                                     "bench");
    }

    std::string summary() const override {
        int walkouts = 0;
        for (const attacks::Walkouts& stranger : m_strangers)
            walkouts += stranger.meetings();
        return fmt::format("{} of {} searchers met each other; the strangers walked out {} times", m_met, m_gone,
                           walkouts);
    }
    // At least nine in ten.
    bool held() const override { return m_met * 10 >= m_gone * 9; }

private:
    Endpoint m_server;
    std::deque<attacks::Walkouts> m_strangers;
    std::deque<honest::Searcher> m_searchers;
    Clock::time_point m_nextPair;
    std::uint32_t m_arrived = 0;
    int m_met = 0;
    int m_gone = 0;
};

// Links that say hello and do nothing, from a hundred addresses, four each, dialling again once dropped; every four
// seconds a new player who must get in within three.
class Idlers final : public Attack {
public:
    // The first new player comes once the idle links have filled the server.
    explicit Idlers(const Endpoint& server)
        : m_server(server), m_idlers(server, addresses(), 4, true), m_nextNewcomer(Clock::now() + 1s) {}

    void service() override {
        m_idlers.service();
        m_newcomers.service();
        if (Clock::now() < m_nextNewcomer)
            return;
        m_nextNewcomer = Clock::now() + 4s;
        m_newcomers.arrive(*parseHostAddress("127.9.0.1"));
    }

    std::string summary() const override {
        return fmt::format(
            "{} idle links dropped, a new player waited at most {:.0f} ms for the server, {} did not get "
            "in within 3 s",
            m_idlers.dropped(), m_newcomers.longestWaitMs(), m_newcomers.shutOut());
    }
    bool held() const override { return m_newcomers.shutOut() == 0; }

private:
    static std::vector<HostAddress> addresses() {
        std::vector<HostAddress> from;
        for (std::uint8_t i = 0; i < 100; ++i)
            from.push_back(attacks::loopback(8, 0, i + 1));
        return from;
    }

    Endpoint m_server;
    attacks::Idlers m_idlers;
    Clock::time_point m_nextNewcomer;
    Arrivals m_newcomers{m_server, true};
};

// Strangers from 1,024 addresses who take every slot but one that the bots leave, say hello, sit two by two in rooms of
// their own and never play: half keep their links alive by a ping every three seconds and never acknowledge anything,
// half are served as usual and dial again once dropped. Every four seconds two new players come, who must get in within
// three seconds and meet each other.
class Sitters final : public Attack {
public:
    Sitters(const Endpoint& server, std::size_t bots)
        : m_pinging(server, addresses(), spareSlots(bots) / 2, attacks::Sitters::Manner::Pinging),
          m_dialling(server, addresses(), spareSlots(bots) - spareSlots(bots) / 2, attacks::Sitters::Manner::Serviced,
                     true),
          m_newcomers{Arrivals(server, true), Arrivals(server, true)}, m_nextPair(Clock::now() + 2s) {}

    void service() override {
        m_pinging.service();
        m_dialling.service();
        for (Arrivals& newcomers : m_newcomers)
            newcomers.service();
        if (Clock::now() < m_nextPair)
            return;
        m_nextPair = Clock::now() + 4s;
        m_met += bothMet();
        for (Arrivals& newcomers : m_newcomers) {
            const auto number = m_arrived++;
            newcomers.arrive(attacks::loopback(11, static_cast<std::uint8_t>(number / 250 % 250),
                                               static_cast<std::uint8_t>(1 + number % 250)));
        }
        ++m_pairs;
    }

    std::string summary() const override {
        return fmt::format(
            "{} strangers sat in rooms, {} served ones dropped; {} of {} pairs of new players met, a new "
            "player waited at most {:.0f} ms for the server, {} did not get in within 3 s",
            m_pinging.seated() + m_dialling.seated(), m_dialling.dropped(), met(), m_pairs,
            std::max(m_newcomers[0].longestWaitMs(), m_newcomers[1].longestWaitMs()), shutOut());
    }
    // The last pair may have been cut short by the end of the run.
    bool held() const override { return shutOut() == 0 && met() + 1 >= m_pairs; }

private:
    // Every slot but one.
    static std::size_t spareSlots(std::size_t bots) {
        return multiplayer::Transport::kMaxLinks - std::min<std::size_t>(bots + 1, multiplayer::Transport::kMaxLinks);
    }
    static std::vector<HostAddress> addresses() {
        std::vector<HostAddress> from;
        for (int i = 0; i < 1024; ++i)
            from.push_back(
                attacks::loopback(9, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(1 + i % 250)));
        return from;
    }
    bool bothMet() const {
        return std::ranges::all_of(m_newcomers, [](const Arrivals& newcomers) {
            return newcomers.current() && newcomers.current()->players == kRoomSize;
        });
    }
    std::size_t met() const { return m_met + bothMet(); }
    std::size_t shutOut() const { return m_newcomers[0].shutOut() + m_newcomers[1].shutOut(); }

    attacks::Sitters m_pinging;
    attacks::Sitters m_dialling;
    std::array<Arrivals, 2> m_newcomers;
    Clock::time_point m_nextPair;
    std::uint32_t m_arrived = 0;
    std::size_t m_pairs = 0;
    std::size_t m_met = 0;
};

// Datagrams forged under the address and port of one honest player at a time, a new one each round, learnt as a
// stranger on the path would, from a copy of what the player sends: disconnects and unreliable commands for every
// slot and session, events for the player's partner under its link's slot, one datagram that the player really sent
// again and again, copies of it altered a bit at a time under fresh counters, connects from the player's address,
// then a new player from that address who must get in within three seconds, and disconnects sent to the player as if
// from the server. Runs of a few seconds see each kind at least once.
class Forgeries final : public Attack {
public:
    Forgeries(const Endpoint& server, std::size_t bots)
        : m_server(socketAddress(*parseHostAddress(server.host), server.port)), m_endpoint(server), m_bots(bots) {
        try {
            m_socket.emplace();
        } catch (const std::exception& error) {
            m_broken = error.what();
        }
    }

    void service() override {
        if (!m_broken.empty() || m_bots == 0)
            return;
        if (m_newcomerDue && Clock::now() >= *m_newcomerDue) {
            m_newcomers.arrive(*parseHostAddress(botAddress(m_victimId)));
            m_newcomerDue.reset();
        }
        m_newcomers.service();
        if (roundIsOver())
            beginRound();
        if (m_kind == Kind::Connects)
            floodConnects();
        for (std::size_t i = 0; i < kPerService && m_next < m_datagrams.size(); ++i)
            sendForged(m_datagrams[m_next++]);
    }

    std::string summary() const override {
        if (!m_broken.empty())
            return "not run: " + m_broken;
        std::string sent;
        for (std::size_t kind = 0; kind < kKinds.size(); ++kind)
            sent += fmt::format("{}{} {}", kind == 0 ? "" : ", ", m_sent[kind], kKinds[kind]);
        return fmt::format("{} rounds on as many players, forged and sent: {}; {} could not be sent, {} players not "
                           "heard on the loopback; {} of {} new players from the flooded addresses got in, after at "
                           "most {:.0f} ms",
                           m_rounds, sent, m_unsent, m_unheard, m_newcomers.count() - m_newcomers.shutOut(),
                           m_newcomers.count(), m_newcomers.longestWaitMs());
    }
    bool held() const override {
        return m_broken.empty() && m_unsent == 0 && m_unheard == 0 && m_newcomers.shutOut() == 0 &&
               std::ranges::none_of(m_sent, [](std::size_t count) { return count == 0; });
    }

private:
    enum class Kind { Disconnects, UnreliableCommands, Events, Replays, Alterations, Connects, AsTheServer };
    static constexpr std::array kKinds{"disconnects for every slot and session",
                                       "unreliable commands for every slot and session",
                                       "datagrams of events for the partner",
                                       "replays of a datagram the player sent",
                                       "altered copies of a datagram the player sent",
                                       "connects from the player's address",
                                       "disconnects posing as the server"};
    // About 60,000 datagrams a second, as fast as one stranger on a fast line.
    static constexpr std::size_t kPerService = 64;
    static constexpr std::size_t kReplays = 1100;
    static constexpr int kAlterationRounds = 20;
    static constexpr auto kFloodInterval = 20ms;
    // How long the connects flood the address before a new player dials from it.
    static constexpr auto kFloodLead = 500ms;

    bool roundIsOver() {
        if (m_next < m_datagrams.size() || m_newcomerDue || m_newcomers.isWaiting())
            return false;
        m_newcomers.settle();
        return true;
    }

    void beginRound() {
        m_kind = static_cast<Kind>(m_rounds % kKinds.size());
        const auto victim = static_cast<std::uint32_t>((m_rounds * 997 + 1) % m_bots);
        ++m_rounds;
        m_datagrams.clear();
        m_next = 0;
        const auto heard = capture(victim);
        if (!heard) {
            ++m_unheard;
            return;
        }
        m_victim = heard->from;
        m_from = m_victim;
        m_to = m_server;
        using namespace attacks::forgeries;
        switch (m_kind) {
        case Kind::Disconnects:
            m_datagrams = sweep(disconnect());
            break;
        case Kind::UnreliableCommands:
            m_datagrams = sweep(unreliable());
            break;
        case Kind::Events: {
            const Frame frame{victim, 0, Clock::now().time_since_epoch().count()};
            m_datagrams = moves({reinterpret_cast<const std::uint8_t*>(&frame), sizeof frame}, 1, slotOf(*heard));
            break;
        }
        case Kind::Replays:
            m_datagrams.assign(kReplays, heard->payload);
            break;
        case Kind::Alterations:
            m_datagrams = alterations(heard->payload, 0x7FFF0000, kAlterationRounds);
            break;
        case Kind::Connects:
            m_victimId = victim;
            m_nextFlood = Clock::now();
            m_newcomerDue = m_nextFlood + kFloodLead;
            break;
        case Kind::AsTheServer:
            m_from = m_server;
            m_to = m_victim;
            m_datagrams = sweep(disconnect(), 1);
            break;
        }
    }

    // The largest datagram toward the server that the bot sends in two frames' time, which is most likely one that
    // carries a frame; only the first is waited for unless it is to be replayed.
    std::optional<Captured> capture(std::uint32_t bot) const {
        const LoopbackCapture loopback(*parseHostAddress(botAddress(bot)));
        const auto deadline = Clock::now() + (m_kind == Kind::Replays ? 2 * kFrameInterval : 2s);
        std::optional<Captured> largest;
        while (const auto captured = loopback.next(largest ? deadline : Clock::now() + 2s)) {
            if (captured->to.sin_addr.s_addr != m_server.sin_addr.s_addr || captured->to.sin_port != m_server.sin_port)
                continue;
            if (!largest || captured->payload.size() > largest->payload.size())
                largest = captured;
            if (m_kind != Kind::Replays || Clock::now() >= deadline)
                break;
        }
        return largest;
    }

    // The slot that the server gave the bot's link, which heads each of its datagrams in the clear.
    static std::uint16_t slotOf(const Captured& captured) {
        if (captured.payload.size() < 2)
            return 0;
        return static_cast<std::uint16_t>(((captured.payload[0] << 8) | captured.payload[1]) &
                                          ENET_PROTOCOL_MAXIMUM_PEER_ID);
    }

    // Four every 20 ms until the new player is in, half from the player's own port and half from others.
    void floodConnects() {
        if ((!m_newcomers.isHere() && !m_newcomerDue) || Clock::now() < m_nextFlood)
            return;
        m_nextFlood += kFloodInterval;
        for (std::uint16_t i = 0; i < 4; ++i) {
            sockaddr_in from = m_victim;
            if (i % 2 == 1)
                from.sin_port = htons(static_cast<std::uint16_t>(std::uniform_int_distribution(1024, 65535)(m_random)));
            sendForged(attacks::connectDatagram(static_cast<std::uint32_t>(m_random())), from);
        }
    }

    void sendForged(const Bytes& datagram) { sendForged(datagram, m_from, m_to); }
    void sendForged(const Bytes& datagram, const sockaddr_in& from) { sendForged(datagram, from, m_server); }
    void sendForged(const Bytes& datagram, const sockaddr_in& from, const sockaddr_in& to) {
        if (m_socket->send(from, to, datagram))
            ++m_sent[static_cast<std::size_t>(m_kind)];
        else
            ++m_unsent;
    }

    sockaddr_in m_server;
    Endpoint m_endpoint;
    std::size_t m_bots;
    std::optional<SpoofingSocket> m_socket;
    std::string m_broken;
    std::mt19937 m_random{5};

    std::size_t m_rounds = 0;
    Kind m_kind = Kind::Disconnects;
    sockaddr_in m_victim{};
    sockaddr_in m_from{};
    sockaddr_in m_to{};
    std::vector<Bytes> m_datagrams;
    std::size_t m_next = 0;
    Clock::time_point m_nextFlood;
    std::uint32_t m_victimId = 0;
    std::optional<Clock::time_point> m_newcomerDue;
    Arrivals m_newcomers{m_endpoint, false};

    std::array<std::size_t, kKinds.size()> m_sent{};
    std::size_t m_unsent = 0;
    std::size_t m_unheard = 0;
};

// Attacks that need no more than the server's address ignore how many bots there are.
template <typename Kind>
std::unique_ptr<Attack> make(const Endpoint& server, std::size_t bots) {
    if constexpr (std::is_constructible_v<Kind, const Endpoint&, std::size_t>)
        return std::make_unique<Kind>(server, bots);
    else
        return std::make_unique<Kind>(server);
}

// To add an attack, give it an entry here.
struct AttackKind {
    const char* name;
    std::unique_ptr<Attack> (*make)(const Endpoint& server, std::size_t bots);
};
const std::vector<AttackKind> kAttacks{
    {"commands", make<CommandAttacks>}, {"connects", make<ConnectFloods>}, {"walkouts", make<Walkouts>},
    {"idlers", make<Idlers>},           {"sitters", make<Sitters>},        {"forgeries", make<Forgeries>},
};

std::vector<std::string> attackNames() {
    std::vector<std::string> names{"none"};
    for (const AttackKind& kind : kAttacks)
        names.emplace_back(kind.name);
    return names;
}

// Runs an attack on a thread of its own, so that the bots are served as often as without it.
class Attacker {
public:
    Attacker(const Endpoint& server, std::size_t bots, const AttackKind& kind)
        : m_thread([this, server, bots, &kind](std::stop_token stop) {
              const auto attack = kind.make(server, bots);
              while (!stop.stop_requested()) {
                  attack->service();
                  std::this_thread::sleep_for(1ms);
              }
              m_summary = attack->summary();
              m_held = attack->held();
          }) {}

    // Returns what the attack did, and whether the server held.
    std::pair<std::string, bool> stop() {
        m_thread.request_stop();
        m_thread.join();
        return {m_summary, m_held};
    }

private:
    std::string m_summary;
    bool m_held = false;
    std::jthread m_thread;
};

void sweep(std::deque<Bot>& bots) {
    for (Bot& bot : bots)
        bot.service();
}

void meet(std::deque<Bot>& bots, std::size_t count, const Endpoint& server, Tally& tally) {
    const auto deadline = Clock::now() + kMeetTimeout;
    while (tally.matched < count && Clock::now() < deadline) {
        for (std::size_t i = 0; i < kArrivalsPerSweep && bots.size() < count; ++i)
            bots.emplace_back(bots.size(), server, tally);
        sweep(bots);
    }
}

// Returns the mean time of a sweep over all bots.
Clock::duration play(std::deque<Bot>& bots, std::uint32_t frameCount, const Tally& tally) {
    const auto start = Clock::now();
    const int count = static_cast<int>(bots.size());
    for (int i = 0; i < count; ++i)
        bots[i].play(start + kFrameInterval * i / count, frameCount);

    const auto deadline = start + frameCount * kFrameInterval + kDrainTimeout;
    int sweeps = 0;
    do {
        sweep(bots);
        ++sweeps;
    } while (tally.delays.size() < bots.size() * frameCount && Clock::now() < deadline);
    return (Clock::now() - start) / sweeps;
}

double inMilliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void printDelays(std::vector<Clock::duration> delays, Clock::duration sweepTime) {
    if (delays.empty())
        return;
    std::ranges::sort(delays);
    const auto percentile = [&](int rank) { return inMilliseconds(delays[(delays.size() - 1) * rank / 100]); };
    fmt::print("relay delay    p50 {:.1f} ms, p99 {:.1f} ms, max {:.1f} ms\n", percentile(50), percentile(99),
               percentile(100));
    fmt::print("               (client to client; includes the wait for the receiver's turn, every {:.1f} ms)\n",
               inMilliseconds(sweepTime));
}

// User and system time so far.
double cpuSeconds(pid_t pid) {
    std::ifstream stat(fmt::format("/proc/{}/stat", pid));
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; the fields after it are counted from the closing one.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    if (values.size() < 13)
        throw std::runtime_error("cannot read the server's processor time");
    return static_cast<double>(std::stoll(values[11]) + std::stoll(values[12])) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
}

double peakMebibytes(pid_t pid) {
    std::ifstream status(fmt::format("/proc/{}/status", pid));
    double kibibytes = 0;
    for (std::string word; status >> word;) {
        if (word == "VmHWM:" && status >> kibibytes)
            return kibibytes / 1024;
    }
    throw std::runtime_error("cannot read the server's memory");
}

// Every bot has a socket of its own.
void raiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

bool run(std::size_t matches, std::uint32_t seconds, const std::string& attack) {
    raiseFileLimit();
    RoomsProcess server;
    Tally tally;
    std::deque<Bot> bots;
    const std::size_t botCount = matches * kRoomSize;
    const std::uint32_t frameCount = seconds * kFramesPerSecond;
    const std::size_t due = botCount * frameCount;
    tally.delays.reserve(due);

    meet(bots, botCount, server.endpoint(), tally);
    std::optional<Attacker> attacker;
    for (const AttackKind& kind : kAttacks) {
        if (kind.name == attack)
            attacker.emplace(server.endpoint(), bots.size(), kind);
    }
    const double cpuBefore = cpuSeconds(server.pid());
    const auto playedFrom = Clock::now();
    const auto sweepTime = play(bots, frameCount, tally);
    const double cpuShare =
        (cpuSeconds(server.pid()) - cpuBefore) / std::chrono::duration<double>(Clock::now() - playedFrom).count();
    const auto [attackSummary, held] = attacker ? attacker->stop() : std::pair<std::string, bool>{"none", true};

    const std::size_t lost = due - tally.delays.size();
    fmt::print("matches        {} of {} for {} s, {} players cut off\n", tally.matched / kRoomSize, matches, seconds,
               tally.brokenOff);
    fmt::print("frames         {} sent, {} lost, {} misdelivered\n", tally.sent, lost, tally.misdelivered);
    printDelays(tally.delays, sweepTime);
    fmt::print("attack         {}\n", attackSummary);
    fmt::print("server CPU     {:.0f} % of one core while they played\n", cpuShare * 100);
    fmt::print("server memory  {:.1f} MiB at most\n", peakMebibytes(server.pid()));
    return lost == 0 && tally.misdelivered == 0 && tally.brokenOff == 0 && held && server.stop(SIGTERM) == 0;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t matches = 1000;
    std::uint32_t seconds = 10;
    std::string attack = "none";

    CLI::App app("Measures the match server at five frames a second each way, on loopback.");
    app.add_option("--matches", matches, "Matches held at once")->check(CLI::Range(1, 2000))->capture_default_str();
    app.add_option("--seconds", seconds, "How long they play")->check(CLI::Range(1, 600))->capture_default_str();
    app.add_option(
           "--attack", attack,
           "While they play: strangers whose commands pile up on their links, floods of connects from a "
           "thousand addresses, strangers who walk out on whomever they meet, links that sit idle, strangers who sit "
           "in rooms of their own and never play, or datagrams "
           "forged under the players' own addresses and ports (takes root or CAP_NET_RAW)")
        ->check(CLI::IsMember(attackNames()))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    try {
        return run(matches, seconds, attack) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        fmt::print(stderr, "korvane-bench-rooms: {}\n", error.what());
        return EXIT_FAILURE;
    }
}
