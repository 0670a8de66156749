#pragma once

#include <string>

// Where the game's services live. The host program fills this in before launch; shutting down leaves it alone.
struct GameSettings {
    // Each host is "[https://]name[:port]". Requests to an empty one fail.
    std::string timeHost;
    std::string contentHost;
    std::string policyHost;

    // "name:port" of the match server (empty: the one on this machine), and the id under which the game is known there.
    std::string matchServer;
    std::string applicationId = "6b0d7c52-3e1a-4f89-a4c7-92d5e8b1f360";
    // The match server's identity key, as it prints it; empty when any server that answers is taken.
    std::string matchServerKey;

    static GameSettings& current();
};

// The address of a path, which starts with a slash, on one of those hosts.
std::string httpsUrl(const std::string& host, const std::string& path);
