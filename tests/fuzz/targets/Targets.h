#pragma once

#include <stdexcept>
#include <string_view>

// The entry points of the fuzzers. Each takes any bytes, starts from nothing and throws when a promise is broken.
namespace fuzz {

// Every reader on its own, all given the same bytes. Far faster than those that launch the game.
void readers(std::string_view input);

// These launch the game. Their input is text in sections, the last of which is a script: see Play.h.
void saves(std::string_view input);
void turnMap(std::string_view input);
void liveMap(std::string_view input);
void hostDocuments(std::string_view input);
void javaMessages(std::string_view input);
void peerFrames(std::string_view input);

// The two ends of the match server's protocol. Their input is records: see Wires.h.
void matchServer(std::string_view input);
void matchClient(std::string_view input);

struct Target {
    std::string_view name;
    void (*run)(std::string_view input);
    bool takesText;
};

inline constexpr Target kTargets[] = {
    {"readers", readers, true},
    {"saves", saves, true},
    {"turn-map", turnMap, true},
    {"live-map", liveMap, true},
    {"host-documents", hostDocuments, true},
    {"java-messages", javaMessages, true},
    {"peer-frames", peerFrames, true},
    {"match-server", matchServer, false},
    {"match-client", matchClient, false},
};

inline const Target* findTarget(std::string_view name) {
    for (const Target& target : kTargets)
        if (target.name == name)
            return &target;
    return nullptr;
}

inline void require(bool holds, const char* promise) {
    if (!holds)
        throw std::logic_error(promise);
}

} // namespace fuzz
