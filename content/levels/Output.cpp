/*
 * Turns a board into comma-separated text and puts text on disk, so that the level writers share
 * one way of doing both.
 */
#include "Output.h"

#include <fstream>
#include <stdexcept>

namespace levels {

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Closing flushes what is still buffered, so the check below also catches a write that fails
    // late.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

std::string listCells(const Board& map, const std::function<int(const Cell&)>& numberOf) {
    std::string text;
    for (Spot spot : map.spots()) {
        if (!text.empty())
            text += spot.x == 0 ? ",\n" : ",";
        text += std::to_string(numberOf(map[spot]));
    }
    return text;
}

} // namespace levels
