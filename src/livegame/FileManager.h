#pragma once

#include "livegame/BlockKind.h"
#include "livegame/TemplateSingleton.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LiveGame {

struct MapData {
    int m_nBallCount = 0;
    int m_nHardBlockIndex = 0;
    // Map values, kColumns to a row, from the top row down.
    std::vector<int> m_vecValue;
};

struct Obstacle {
    Cell cell;
    BlockKind kind = BlockKind::Empty;
};

using ObstacleLayout = std::vector<Obstacle>;

// Reads the game's JSON files. What is missing or of the wrong type reads as 0 or as empty, and whatever comes back is
// safe to index tables with: every kind is known, every durability in range and every obstacle on the grid.
class FileManager : public TemplateSingleton<FileManager> {
public:
    // Nothing when the stage has no file.
    std::optional<MapData> ReadMapFile(int stage) const;
    std::vector<ObstacleLayout> ReadBlockHardFile() const;
    std::vector<std::string> ReadText(const std::string& languageKey) const;

    static MapData ParseMap(std::string_view json);
    static std::vector<ObstacleLayout> ParseObstacles(std::string_view json);
    static std::vector<std::string> ParseText(std::string_view json, const std::string& languageKey);
};

} // namespace LiveGame
