#pragma once

#include "RoomsProcess.h"
#include "UdpRelay.h"
#include "multiplayer/Client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the game sends at most during a match: a score now and then, well below this.
inline constexpr auto kEventInterval = 200ms;
// Searching, a few round trips at most however bad the path.
inline constexpr auto kMeetTimeout = 20s;
// How long the last events may take to arrive once nobody raises any more: on a path that loses a fifth both ways a
// few of them need several resends, and a busy machine slows the relay too.
inline constexpr auto kSettleTime = 10s;

// A player who raises a numbered event every `kEventInterval` once seated, and notes every trouble it is told of.
struct Phone final : multiplayer::Listener {
    Phone(const multiplayer::Endpoint& server, const std::string& appId, const std::string& localHost = "",
          std::optional<multiplayer::PublicKey> serverKey = std::nullopt, const std::string& userName = "phone")
        : client(*this, appId, "1") {
        client.connect({server, "1", userName, localHost, serverKey});
    }

    void connectReturn(multiplayer::Error error) override {
        if (error != multiplayer::Error::None)
            trouble.push_back(std::string("connect: ") + multiplayer::describe(error));
        else if (!client.opJoinRandomOrCreateRoom())
            trouble.push_back("search refused");
    }
    void connectionErrorReturn(multiplayer::Error error) override {
        trouble.push_back(std::string("lost: ") + multiplayer::describe(error));
    }
    void clientErrorReturn(multiplayer::Error error) override {
        trouble.push_back(std::string("client: ") + multiplayer::describe(error));
    }
    void serverErrorReturn(multiplayer::Error error) override {
        trouble.push_back(std::string("server: ") + multiplayer::describe(error));
    }
    void disconnectReturn() override { trouble.push_back("disconnected"); }
    void warningReturn(const std::string& line) override { warnings.push_back(line); }
    void joinRoomEventAction(int playerCount) override { players = playerCount; }
    void leaveRoomEventAction() override { trouble.push_back("opponent left"); }
    void customEventAction(std::uint8_t, multiplayer::ByteView payload) override {
        std::uint32_t number = 0;
        std::memcpy(&number, payload.data(), std::min(payload.size(), sizeof number));
        if (number != received)
            trouble.push_back("event " + std::to_string(number) + " in place of " + std::to_string(received));
        received = number + 1;
    }

    void service(Clock::time_point now) {
        if (raising && players == 2 && now >= nextEvent) {
            nextEvent = now + kEventInterval;
            if (client.opRaiseEvent(0, {reinterpret_cast<const std::uint8_t*>(&sent), sizeof sent}))
                ++sent;
        }
        client.service();
    }

    multiplayer::Client client;
    int players = 0;
    bool raising = true;
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    Clock::time_point nextEvent;
    std::vector<std::string> trouble;
    std::vector<std::string> warnings;
};

// Pairs of phones whose datagrams all pass one relay, and a real korvane-rooms.
class OverPath : public testing::Test {
protected:
    void start(const UdpRelay::Path& path) {
        m_relay.emplace(m_server.endpoint(), *multiplayer::parseHostAddress("127.0.5.1"), path);
        addPair("path");
    }

    void addPair(const std::string& appId) {
        for (int i = 0; i < 2; ++i)
            m_phones.emplace_back(m_relay->endpoint(), appId);
    }

    bool seated() {
        return std::ranges::all_of(m_phones, [](const Phone& phone) { return phone.players == 2; });
    }

    // Services every phone until `done` or the time is up.
    bool run(
        Clock::duration most, const std::function<bool()>& done = [] { return false; }) {
        const auto deadline = Clock::now() + most;
        while (!done() && Clock::now() < deadline) {
            m_relay->check();
            for (Phone& phone : m_phones)
                phone.service(Clock::now());
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    // Every event raised by each got to the other, in order, and nobody heard of any trouble.
    void expectMatchKept() {
        for (Phone& phone : m_phones)
            phone.raising = false;
        run(kSettleTime,
            [&] { return m_phones[0].received == m_phones[1].sent && m_phones[1].received == m_phones[0].sent; });
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("phone " + std::to_string(i));
            EXPECT_EQ(m_phones[i].trouble, std::vector<std::string>{});
            EXPECT_GT(m_phones[i].sent, 0u);
            EXPECT_EQ(m_phones[1 - i].received, m_phones[i].sent);
        }
    }

    RoomsProcess m_server;
    std::optional<UdpRelay> m_relay;
    std::deque<Phone> m_phones;
};
