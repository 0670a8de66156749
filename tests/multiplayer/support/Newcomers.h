#pragma once

#include "multiplayer/Client.h"
#include "multiplayer/Endpoint.h"
#include "multiplayer/Transport.h"

#include <chrono>
#include <optional>
#include <string>

// Honest players whom the attacks stand in the way of, each from an address of its own.
namespace honest {

using Clock = std::chrono::steady_clock;

// Searches once it is in and greets whomever it meets; strangers say nothing.
struct Searcher final : multiplayer::Listener {
    Searcher(const multiplayer::Endpoint& server, multiplayer::HostAddress from, const std::string& appId = "app");

    void connectReturn(multiplayer::Error error) override;
    void joinRoomEventAction(int playerCount) override;
    void customEventAction(std::uint8_t, multiplayer::ByteView) override { heardPartner = true; }
    void leaveRoomEventAction() override { wasLeft = true; }

    bool metAnHonestPlayer() const { return heardPartner && !wasLeft; }

    multiplayer::Client client;
    bool heardPartner = false;
    bool wasLeft = false;
};

// Dials and notes how long the server took to let it in; with `searches`, it then searches.
struct Newcomer final : multiplayer::Listener {
    Newcomer(const multiplayer::Endpoint& server, multiplayer::HostAddress from, const std::string& appId,
             bool searches = false);

    void connectReturn(multiplayer::Error error) override;
    void joinRoomEventAction(int playerCount) override { players = playerCount; }
    void disconnectReturn() override { wasDropped = true; }

    bool gotInWithin(Clock::duration patience) const { return answeredAfter && *answeredAfter < patience; }
    bool hasWaited(Clock::duration patience) const { return Clock::now() - askedAt >= patience; }

    multiplayer::Client client;
    bool searches;
    Clock::time_point askedAt = Clock::now();
    std::optional<Clock::duration> answeredAfter;
    std::optional<multiplayer::Error> refusedFor;
    int players = 0;
    bool wasDropped = false;
};

} // namespace honest
