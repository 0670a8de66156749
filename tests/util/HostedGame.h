#pragma once

#include "drive/Driver.h"
#include "support/HttpsServer.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

// A returning player whose content and policy hosts are one loopback server.
class HostedGame : public testing::Test {
protected:
    HostedGame() {
        options.settings.contentHost = options.settings.policyHost = server.host();
        options.settings.certificateFile = server.certificateFile();
        options.player = drive::Player{.stagesCleared = 3};
    }

    void launch() {
        game.emplace(options);
        settle();
    }

    void relaunch() {
        game->restart();
        settle();
    }

    // Each frame waits for the requests under way, and the longest chain of them has three links.
    void settle() { game->step(5); }

    long timesAsked(const std::string& path) const { return std::ranges::count(server.requests(), path); }

    support::HttpsServer server;
    drive::Options options;
    std::optional<drive::Driver> game;
};
