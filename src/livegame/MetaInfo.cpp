/*
 * Fills the tables of MetaInfo that have no default in the class: brick shapes with their
 * durability factors, the score by row and the language keys.
 */
#include "livegame/MetaInfo.h"

namespace LiveGame {
namespace {

constexpr int kScoredRows = 21;
constexpr int kScorePerRow = 10;

// All of a rectangle but its bottom-left cell.
std::vector<Cell> box(int columns, int rows) {
    std::vector<Cell> cells;
    // Starts at 1 to leave out the anchor, cell (0, 0): box(2, 2) gives (1, 0), (0, 1) and (1, 1).
    for (int index = 1; index < columns * rows; ++index)
        cells.push_back({index % columns, index / columns});
    return cells;
}

} // namespace

MetaInfo::MetaInfo() {
    // The position in this list is the brickIndex, so a shape inserted in the middle would
    // renumber those after it. Cells are relative to the anchor and may lie to its left, as in L3.
    const std::pair<int, std::vector<Cell>> bricks[] = {
        {7, box(2, 2)},
        {12, box(3, 3)},
        {3, box(2, 1)},
        {5, box(3, 1)},
        {9, box(4, 1)},
        {8, box(5, 1)},
        {9, box(6, 1)},
        {11, box(7, 1)},
        {3, box(1, 2)},
        {5, box(1, 3)},
        {8, {{1, 0}, {2, 0}, {0, 1}, {0, 2}}},   // L1
        {8, {{1, 0}, {2, 0}, {2, 1}, {2, 2}}},   // L2
        {8, {{0, 1}, {-2, 2}, {-1, 2}, {0, 2}}}, // L3
        {8, {{0, 1}, {0, 2}, {1, 2}, {2, 2}}},   // L4
        {7, {{0, 1}, {1, 1}, {1, 2}}},           // Z23
        {7, {{1, 0}, {0, 1}, {-1, 1}}},          // Z32
        {7, {{-1, 1}, {0, 1}, {-1, 2}}},         // S23
        {7, {{1, 0}, {1, 1}, {2, 1}}},           // S32
        {8, {{-1, 1}, {0, 1}, {1, 1}}},          // T1
        {8, {{0, 1}, {1, 1}, {0, 2}}},           // T2
        {8, {{1, 0}, {2, 0}, {1, 1}}},           // T3
        {8, {{-1, 1}, {0, 1}, {0, 2}}},          // T4
        {9, {{-1, 1}, {0, 1}, {1, 1}, {0, 2}}},  // cross
    };
    for (const auto& [hpScale, cells] : bricks) {
        m_vecBrickHpScale.push_back(hpScale);
        m_vecBrickCells.push_back(cells);
    }
    // Rows 0 to 20 get 0 to 200 points, so the lowest row scores nothing.
    for (int row = 0; row < kScoredRows; ++row)
        m_vecRowScore.push_back(kScorePerRow * row);
    m_vecLanguageKey = {"ko", "en", "ja", "zh-CN", "zh-TW", "de", "it", "es",
                        "fr", "id", "pt", "vi",    "tr",    "th", "ru", "hi"};
}

} // namespace LiveGame
