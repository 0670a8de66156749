// Holds many matches at once on one korvane-rooms process and checks every frame that it relays.

#include "Attacks.h"
#include "RoomsProcess.h"
#include "multiplayer/Client.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <thread>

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

// Ten strangers at a time, each sending one of the attacks on commands from an address of its own and replaced once
// it is dropped.
class CommandAttacks {
public:
    explicit CommandAttacks(const Endpoint& server) : m_server(server), m_intruders(kAtOnce) {
        for (auto& intruder : m_intruders)
            arrive(intruder);
    }

    void service() {
        for (auto& intruder : m_intruders) {
            intruder->service();
            if (const auto reason = intruder->droppedFor()) {
                ++(*reason == Error::InvalidMessage ? m_dropped : m_droppedOtherwise);
                arrive(intruder);
            }
        }
    }

    std::string summary() const {
        return fmt::format("{} strangers dropped for the commands they sent, {} for another reason", m_dropped,
                           m_droppedOtherwise);
    }
    bool held() const { return m_droppedOtherwise == 0; }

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
class ConnectFloods {
public:
    explicit ConnectFloods(const Endpoint& server) : m_server(server) {
        for (int i = 0; i < 1000; ++i)
            m_from.push_back(
                attacks::loopback(4, static_cast<std::uint8_t>(i / 250), static_cast<std::uint8_t>(1 + i % 250)));
    }

    void service() {
        const auto now = Clock::now();
        if (m_newcomer)
            m_newcomer->client.service();
        if (now < m_nextFlood)
            return;
        m_nextFlood = now + 2s;
        m_newcomer.reset();
        attacks::floodConnects(m_server, m_from, 4100);
        ++m_floods;
        m_newcomer.emplace(*this);
    }

    std::string summary() const {
        return fmt::format("{} connect floods, a new player waited at most {:.0f} ms for the server, {} never got in",
                           m_floods, std::chrono::duration<double, std::milli>(m_longestWait).count(), m_shutOut);
    }
    // Every new player got in.
    bool held() const { return m_shutOut == 0; }

private:
    struct Newcomer final : Listener {
        explicit Newcomer(ConnectFloods& owner) : floods(owner) {
            client.connect({floods.m_server, "newcomer", "newcomer", "127.0.5.1"});
        }
        ~Newcomer() override {
            if (!answered)
                ++floods.m_shutOut;
        }
        void connectReturn(Error error) override {
            answered = error == Error::None;
            if (answered)
                floods.m_longestWait = std::max(floods.m_longestWait, Clock::now() - askedAt);
        }

        ConnectFloods& floods;
        Client client{*this, "bench", "newcomer"};
        Clock::time_point askedAt = Clock::now();
        bool answered = false;
    };

    Endpoint m_server;
    std::vector<HostAddress> m_from;
    Clock::time_point m_nextFlood;
    std::optional<Newcomer> m_newcomer;
    std::uint32_t m_floods = 0;
    std::uint32_t m_shutOut = 0;
    Clock::duration m_longestWait{};
};

// Runs an attack on a thread of its own, so that the bots are served as often as without it.
template <typename Attack>
class Attacker {
public:
    explicit Attacker(const Endpoint& server)
        : m_thread([this, server](std::stop_token stop) {
              Attack attack(server);
              while (!stop.stop_requested()) {
                  attack.service();
                  std::this_thread::sleep_for(1ms);
              }
              m_summary = attack.summary();
              m_held = attack.held();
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
    std::optional<Attacker<CommandAttacks>> commands;
    std::optional<Attacker<ConnectFloods>> connects;
    if (attack == "commands")
        commands.emplace(server.endpoint());
    else if (attack == "connects")
        connects.emplace(server.endpoint());
    const auto sweepTime = play(bots, frameCount, tally);
    const auto [attackSummary, held] = commands   ? commands->stop()
                                       : connects ? connects->stop()
                                                  : std::pair<std::string, bool>{"none", true};

    const std::size_t lost = due - tally.delays.size();
    fmt::print("matches        {} of {} for {} s, {} players cut off\n", tally.matched / kRoomSize, matches, seconds,
               tally.brokenOff);
    fmt::print("frames         {} sent, {} lost, {} misdelivered\n", tally.sent, lost, tally.misdelivered);
    printDelays(tally.delays, sweepTime);
    fmt::print("attack         {}\n", attackSummary);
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
    app.add_option("--attack", attack,
                   "While they play: strangers whose commands pile up on their links, or floods of connects from a "
                   "thousand addresses")
        ->check(CLI::IsMember({"none", "commands", "connects"}))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    try {
        return run(matches, seconds, attack) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        fmt::print(stderr, "korvane-bench-rooms: {}\n", error.what());
        return EXIT_FAILURE;
    }
}
