// Thousands of real clients that dial a real korvane-rooms at once: every one of them gets in.

#include "Attacks.h"
#include "RoomsProcess.h"
#include "multiplayer/Client.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <deque>
#include <thread>

using namespace multiplayer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kClients = 4000;
constexpr int kBurst = 500;
constexpr int kRuns = 5;
// Each address holds a few links at most, so each client has one of its own, 250 to a /24.
constexpr int kPerNet = 250;

// Hangs up once welcomed, so that the next run finds the slots free.
struct Caller final : Listener {
    Caller(const Endpoint& server, int id, int run) : client(*this, "crowd", "1") {
        const std::string from =
            "127.1" + std::to_string(run) + "." + std::to_string(id / kPerNet) + "." + std::to_string(1 + id % kPerNet);
        client.connect({server, std::to_string(id), "caller", from});
    }
    void connectReturn(Error error) override {
        if (error == Error::None) {
            in = true;
            client.disconnect();
        } else {
            refused = describe(error);
        }
    }
    void disconnectReturn() override { done = true; }

    Client client;
    bool in = false;
    bool done = false;
    std::string refused;
};

void raiseFileLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

TEST(Crowds, EveryClientOfEveryBurstGetsIn) {
    raiseFileLimit();
    const RoomsProcess server;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::deque<Caller> callers;
        const auto deadline = Clock::now() + 60s;
        auto nextBurst = Clock::now();
        while (Clock::now() < deadline &&
               (callers.size() < kClients || !std::ranges::all_of(callers, [](const Caller& c) { return c.done; }))) {
            if (callers.size() < kClients && Clock::now() >= nextBurst) {
                for (int i = 0; i < kBurst; ++i)
                    callers.emplace_back(server.endpoint(), static_cast<int>(callers.size()), run);
                nextBurst = Clock::now() + 200ms;
            }
            for (Caller& caller : callers)
                caller.client.service();
            std::this_thread::sleep_for(1ms);
        }
        const auto in = std::ranges::count_if(callers, [](const Caller& c) { return c.in; });
        EXPECT_EQ(in, kClients);
        for (const Caller& caller : callers) {
            if (!caller.in) {
                ADD_FAILURE() << "one not in: state " << static_cast<int>(caller.client.getState()) << ' '
                              << caller.refused;
                break;
            }
        }
    }
}

// Clients of other addresses that drew the same connect id, as a poor random source makes likely, all get in.
TEST(Crowds, ClientsWhoseConnectIdsCollideAllGetIn) {
    const RoomsProcess server;
    std::deque<BareHost> hosts;
    for (std::uint8_t i = 1; i <= 4; ++i)
        hosts.emplace_back(server.endpoint(), attacks::loopback(0, 21, i), 0x5eed);
    const auto deadline = Clock::now() + 10s;
    while (Clock::now() < deadline &&
           !std::ranges::all_of(hosts, [](const BareHost& host) { return host.connected; })) {
        for (BareHost& host : hosts)
            host.service();
        std::this_thread::sleep_for(1ms);
    }
    for (const BareHost& host : hosts)
        EXPECT_TRUE(host.connected);
}

} // namespace
