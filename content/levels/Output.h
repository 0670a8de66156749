#pragma once

#include "Board.h"

#include <filesystem>
#include <functional>
#include <string>

namespace levels {

// Creates the folder if need be. Throws when the file cannot be written.
void writeFile(const std::filesystem::path& path, const std::string& text);

// One number per cell, separated by commas, a row to a line, with no comma after the last.
std::string listCells(const Board& map, const std::function<int(const Cell&)>& numberOf);

} // namespace levels
