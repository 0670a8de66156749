#pragma once

#include <string>

// Where the game's services live. The host program fills this in before launch; shutting down leaves it alone.
struct GameSettings {
    // Each host is "name" or "name:port" and is reached over HTTPS. Requests to an empty one fail.
    std::string timeHost;
    std::string contentHost;
    std::string policyHost;

    // "name:port" of the match server, and the id under which the game is known there.
    std::string matchServer;
    std::string applicationId;

    static GameSettings& current();
};

// "https://" + host + path. The path starts with a slash.
std::string httpsUrl(const std::string& host, const std::string& path);
