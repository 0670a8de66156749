#include "Obstacles.h"

#include <fmt/core.h>

#include <string_view>
#include <vector>

namespace levels {
namespace {

constexpr int kColumns = 11;

// Rows run down from kTopObstacleRow. '#' is a hard cell; 't' and 'd' are a triangle and a diamond turning
// anticlockwise, 'T' and 'D' clockwise. The hard triangles are not used, since the game draws no frame around them.
// Bricks drop past an obstacle in one step, so none is more than two cells high.
constexpr std::string_view kLayouts[] = {
    "",

    "..........."
    "..#.....#..",

    "..........."
    "##.......##",

    "..##...##..",

    "#.........#"
    "..........."
    "..#.....#..",

    "...#...#..."
    "...#...#...",

    "##.......##"
    "#.........#",

    ".....#.....",

    ".#...#...#.",

    "###........"
    "..........."
    ".........##",

    "........###"
    "..........."
    "##.........",

    ".##.....##."
    ".##.....##.",

    "....###....",

    "..........."
    "..d.....D..",

    "...t...T...",

    ".....d.....",

    "..........."
    ".....T.....",

    ".t...D...T.",

    "...D...d..."
    "..........."
    ".t.......T.",

    "#..d...D..#",

    ".....t....."
    "##.......##",

    "..T.....t.."
    "..........."
    "#.........#",
};

int kindOf(char mark) {
    switch (mark) {
    case '#':
        return 400;
    case 't':
        return 500;
    case 'd':
        return 501;
    case 'T':
        return 550;
    case 'D':
        return 551;
    default:
        return 0;
    }
}

std::string layoutText(std::string_view layout) {
    std::string text;
    for (int i = 0; i < std::ssize(layout); ++i)
        if (const int kind = kindOf(layout[i]))
            text += fmt::format("{}[{},{},{}]", text.empty() ? "" : ",", kTopObstacleRow - i / kColumns, i % kColumns,
                                kind);
    return text;
}

} // namespace

int pickObstacles(bool turning, Random& random) {
    std::vector<int> fitting;
    for (int index = kNoObstacles + 1; index < std::ssize(kLayouts); ++index)
        if ((kLayouts[index].find_first_of("tdTD") != std::string_view::npos) == turning)
            fitting.push_back(index);
    return random.pick(fitting);
}

std::string obstacleFileText() {
    std::string layouts;
    for (std::string_view layout : kLayouts)
        layouts += fmt::format("{}[{}]", layouts.empty() ? "" : ",\n", layoutText(layout));
    return fmt::format("{{\"blockHardList\":[\n{}\n]}}\n", layouts);
}

} // namespace levels
