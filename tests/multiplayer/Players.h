#pragma once

#include "multiplayer/Client.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <list>
#include <thread>

// A client that writes down all it is told.
struct Player : multiplayer::Listener {
    using Error = multiplayer::Error;

    Player(const std::string& appId, const std::string& version) : client(*this, appId, version) {}

    void connectReturn(Error error) override { note("connect", error); }
    void connectionErrorReturn(Error error) override { note("connection", error); }
    void clientErrorReturn(Error error) override { note("client", error); }
    void serverErrorReturn(Error error) override { note("server", error); }
    void disconnectReturn() override { note("disconnected"); }
    void joinRandomRoomReturn(Error error) override { note("search", error); }
    void joinRoomEventAction(int playerCount) override { note("players " + std::to_string(playerCount)); }
    void leaveRoomEventAction() override { note("opponent left"); }
    void leaveRoomReturn() override { note("left"); }
    void customEventAction(std::uint8_t code, multiplayer::ByteView payload) override {
        note(std::to_string(code) + ' ' + std::string(payload.begin(), payload.end()));
    }

    void note(const std::string& what, Error error = Error::None) {
        heard.push_back(error == Error::None ? what : what + ": " + describe(error));
    }
    bool say(std::string_view text, std::uint8_t code = 0) {
        return client.opRaiseEvent(code, multiplayer::Bytes(text.begin(), text.end()));
    }

    multiplayer::Client client;
    std::vector<std::string> heard;
    // No longer serviced, which to the server looks just like a killed process.
    bool frozen = false;
};

// Runs any number of players against the server at `m_endpoint`.
class Players : public testing::Test {
protected:
    using Lines = std::vector<std::string>;

    // Lets whatever else takes part have its turn.
    virtual void serviceOthers() {}

    bool runUntil(const std::function<bool()>& done) {
        using namespace std::chrono_literals;
        // Beyond the transport's silence limit and its stall bound, which some tests wait for.
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            serviceOthers();
            for (Player& player : m_players) {
                if (!player.frozen)
                    player.client.service();
            }
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    // Waits for the player to have heard exactly this since the last look.
    void expectHeard(Player& player, const Lines& lines) {
        runUntil([&] { return player.heard.size() >= lines.size(); });
        EXPECT_EQ(player.heard, lines);
        player.heard.clear();
    }

    Player& connecting(const std::string& appId = "app", const std::string& version = "1") {
        Player& player = m_players.emplace_back(appId, version);
        const auto id = std::to_string(m_players.size());
        EXPECT_TRUE(player.client.connect({m_endpoint, id, "user" + id}));
        return player;
    }

    Player& connected(const std::string& appId = "app", const std::string& version = "1") {
        Player& player = connecting(appId, version);
        expectHeard(player, {"connect"});
        return player;
    }

    Player& waiting(const std::string& appId = "app", const std::string& version = "1") {
        Player& player = connected(appId, version);
        EXPECT_TRUE(player.client.opJoinRandomOrCreateRoom());
        expectHeard(player, {"players 1"});
        return player;
    }

    std::pair<Player&, Player&> match() {
        Player& host = waiting();
        Player& guest = connected();
        EXPECT_TRUE(guest.client.opJoinRandomOrCreateRoom());
        expectHeard(host, {"players 2"});
        expectHeard(guest, {"players 2"});
        return {host, guest};
    }

    multiplayer::Endpoint m_endpoint;
    std::list<Player> m_players;
};
