#pragma once

#include "drive/Driver.h"

#include <array>

namespace fuzz {

// The input cut at its lines of "==". Missing sections are empty, and the last one takes the rest.
template <std::size_t Count>
std::array<std::string, Count> sectionsOf(std::string_view input) {
    constexpr std::string_view kDivider = "\n==\n";
    std::array<std::string, Count> sections;
    for (std::string& section : sections) {
        section = input.substr(0, &section == &sections.back() ? input.size() : input.find(kDivider));
        input.remove_prefix(std::min(input.size(), section.size() + kDivider.size()));
    }
    return sections;
}

// What every stage of a kind plays. The default is one brick straight above the launcher, so that one shot wins.
struct Maps {
    std::string turnMap = "Tile Layer 1\ndata=\n0,0,0,0,1,0,0,0,0\n\n[layer]\nTile Layer 2\ndata=\n0,0,0,0,1,0,0,0,0";
    std::string ruleTable = "s1000=3,1,";
    std::string liveMap = R"({"ballCount":3,"blockKindList":[0,0,0,0,0,1,0,0,0,0,0],"blockHpList":[0,0,0,0,0,1]})";
    std::string obstacles;
};

// Launches the game on these maps and does what the script says, a step to a line, for forty seconds of game time at
// most. A step is a word of Play.cpp's tables and its arguments; any other line is skipped.
void play(drive::Options options, const Maps& maps, std::string_view script);

} // namespace fuzz
