/*
 * Checks that the durability numbers on blocks can be told apart and stay on the board. Digit
 * images are measured once for their clear margins, then the digit sprites of a scene are found,
 * put in reading order and turned into boxes in screen coordinates. Those boxes are compared pair
 * by pair and with the board's edges, and what breaks the rule is returned as readable text. Three
 * tests do this on small hand-made boards, and a parameterized one does it for the shipped stages,
 * row by row as they come in.
 */
#include "LiveTest.h"

#include "core/hGameControl.h"
#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "livegame/exam_gameListener.h"
#include "support/DigitFace.h"
#include "support/TempFolder.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <filesystem>
#include <iostream>

namespace live {

using namespace LiveGame;
using enum BlockKind;

namespace {

// Absorbs rounding in the conversions to screen coordinates; it applies to distances, while scales
// are compared exactly.
constexpr float kSlack = 0.01f;

// The clear margins around the face of a digit image: what is at least half as bright as its brightest pixel.
struct Face {
    // In pixels of the image, counted inwards from each edge.
    float left = 0, right = 0, bottom = 0, top = 0;
};

Face faceOf(const engine::Image& image) {
    const support::DigitFace isFace(image);
    // The limits start inverted, so the first face pixel sets all four. In an image 40 wide with a
    // face in columns 5 to 30, left becomes 5 and right becomes 40 - 1 - 30 = 9.
    int left = image.width, right = 0, top = image.height, bottom = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (isFace(x, y)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    // Image rows count downwards from the top, so the top margin is the smallest row itself and
    // the bottom one is counted back from the last row.
    return {static_cast<float>(left), static_cast<float>(image.width - 1 - right),
            static_cast<float>(image.height - 1 - bottom), static_cast<float>(top)};
}

struct DigitFaces {
    std::array<Face, 10> faces;
    // Between two digits of one number at scale 1, on average over the pairs of digits.
    float gap = 0;
};

DigitFaces readDigitFaces() {
    DigitFaces digits;
    for (int digit = 0; digit < 10; ++digit) {
        const auto file = engine::files::read(fmt::format("LiveRes/image/bricks/num_block_{}.webp", digit));
        const auto image = engine::image::decode(file.value());
        digits.faces[digit] = faceOf(image.value());
        // Between two digits lie the right margin of one and the left margin of the next. The
        // average over all pairs is thus the average left margin plus the average right one, which
        // is what a tenth of each digit's sum adds up to: averages of 5 and 4 give a gap of 9.
        digits.gap += (digits.faces[digit].left + digits.faces[digit].right) / 10;
    }
    return digits;
}

// A durability number as it is drawn: the box around the faces of its digits, on the screen.
struct Drawn {
    Cell cell;
    int value = 0;
    engine::Rect face;
    // Outline and all.
    engine::Rect box;
    float scale = 1;
    engine::Vec2 centre;
    // Of its block, which stands above the board while it comes in.
    float blockTop = 0;
};

// Tells a digit by the file name of its texture, and gives -1 for a sprite that has no texture or
// shows something else.
int digitOf(const engine::Sprite& sprite) {
    const engine::Texture* texture = sprite.getTexture();
    const std::string path = texture ? texture->getPath() : "";
    const auto at = path.find("num_block_");
    // The searched prefix is ten characters long, so the digit follows it directly:
    // num_block_7.webp gives 7.
    return at == std::string::npos ? -1 : path[at + 10] - '0';
}

// The visible digit sprites of one node, left to right.
std::vector<const engine::Sprite*> digitsIn(const engine::Node& number) {
    std::vector<const engine::Sprite*> digits;
    for (const auto& child : number.getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child.get());
        if (sprite && sprite->isVisible() && digitOf(*sprite) >= 0)
            digits.push_back(sprite);
    }
    // Children may be stored in another order than they are read, and measure builds the value and
    // takes the outer digits from this order.
    std::ranges::sort(digits, {}, [](const engine::Sprite* digit) { return digit->convertToWorldSpace({}).x; });
    return digits;
}

// Measures one node as a number, or gives nothing if it holds no visible digits. It takes the
// content size of the first digit for all of them and the scale of the last one for the whole
// number, so digits of mixed size or scale would be measured wrongly.
std::optional<Drawn> measure(const engine::Node& number, Cell cell, const DigitFaces& faces) {
    const auto digits = digitsIn(number);
    if (digits.empty())
        return std::nullopt;
    const engine::Sprite &first = *digits.front(), &last = *digits.back();
    const engine::Size box = first.getContentSize();
    const engine::Vec2 lowLeft = first.convertToWorldSpace({});
    const engine::Vec2 highRight = last.convertToWorldSpace({box.width, box.height});
    Drawn drawn{cell};
    // The width on the screen divided by the width of the unscaled sprite, so scaling by any
    // parent node is included.
    drawn.scale = (last.convertToWorldSpace({box.width, 0}).x - last.convertToWorldSpace({}).x) / box.width;
    // The smallest margin among the digits counts, since the tallest or lowest face sets the edge
    // of the number. The box height is only a starting value that no margin exceeds.
    float bottom = box.height, top = box.height;
    for (const engine::Sprite* digit : digits) {
        // The digits 4, 8 and 5 give 4, then 48, then 485.
        drawn.value = drawn.value * 10 + digitOf(*digit);
        bottom = std::min(bottom, faces.faces[digitOf(*digit)].bottom);
        top = std::min(top, faces.faces[digitOf(*digit)].top);
    }
    const float s = drawn.scale;
    const float left = lowLeft.x + s * faces.faces[digitOf(first)].left;
    const float right = highRight.x - s * faces.faces[digitOf(last)].right;
    // Margins are in image pixels and are scaled before they are taken off. A box 20 high on the
    // screen at scale 0.5, with margins of 4 and 6, has a face 20 - 0.5 * 10 = 15 high.
    drawn.face = {left, lowLeft.y + s * bottom, right - left, highRight.y - lowLeft.y - s * (bottom + top)};
    drawn.box = {lowLeft.x, lowLeft.y, highRight.x - lowLeft.x, highRight.y - lowLeft.y};
    drawn.centre = (lowLeft + highRight) * 0.5f;
    return drawn;
}

// Tries each direct child of a visible block as a number; children without digits drop out in
// measure. The results are copies of the values at this moment, so they must be taken again after
// the scene moves on.
std::vector<Drawn> drawnNumbers(const GameScene& scene, const DigitFaces& faces) {
    std::vector<Drawn> numbers;
    for (const Cell cell : scene.GetBlockList()) {
        const BlockSprite* block = scene.GetBlock(cell);
        if (!block->isVisible())
            continue;
        for (const auto& child : block->getChildren()) {
            if (auto drawn = measure(*child, cell, faces)) {
                drawn->blockTop = block->convertToWorldSpace({0, block->getContentSize().height}).y;
                numbers.push_back(*drawn);
            }
        }
    }
    return numbers;
}

// The shortest way from one box to the other; 0 when they overlap.
float distanceBetween(const engine::Rect& a, const engine::Rect& b) {
    // At most one of the two differences is positive, depending on which box is further right. If
    // a spans 0 to 10 and b starts at 13, across is 3; with 4 between them in height the distance
    // is 5.
    const float across = std::max({0.0f, b.x - (a.x + a.width), a.x - (b.x + b.width)});
    const float up = std::max({0.0f, b.y - (a.y + a.height), a.y - (b.y + b.height)});
    return std::hypot(across, up);
}

// The faces of any two numbers, side by side or diagonal, stand at least twice the gap between two of their digits
// apart, and no part of any number, its outline included, leaves the board, but for the top of a brick that comes in.
std::vector<std::string> spacingFaults(const GameScene& scene, const std::vector<Drawn>& numbers,
                                       const DigitFaces& faces) {
    // A number found means that there is a block, so front() below has something to return.
    if (numbers.empty())
        return {};
    const engine::Node& field = *scene.GetBlock(scene.GetBlockList().front())->getParent();
    const engine::Vec2 corner = scene.GetBlockPos({0, 0});
    // The step from one cell to its diagonal neighbour is the size of a cell, which is added below
    // to get from the last cell's lower corner to its upper one.
    const engine::Vec2 cell = scene.GetBlockPos({1, 1}) - corner;
    const engine::Vec2 lowLeft = field.convertToWorldSpace(corner);
    const engine::Vec2 highRight = field.convertToWorldSpace(scene.GetBlockPos({kColumns - 1, kEntryRow}) + cell);
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const Drawn& a = numbers[i];
        const engine::Vec2 boxHighRight{a.box.x + a.box.width, a.box.y + a.box.height};
        // Only the upper limit gives way, up to the top of the number's own block. The test uses
        // the box with the outline, while the distances below use the faces.
        if (a.box.x < lowLeft.x - kSlack || a.box.y < lowLeft.y - kSlack || boxHighRight.x > highRight.x + kSlack ||
            boxHighRight.y > std::max(highRight.y, a.blockTop) + kSlack)
            faults.push_back(
                fmt::format("{} at ({}, {}) crosses the board's edge", a.value, a.cell.column, a.cell.row));
        for (std::size_t j = i + 1; j < numbers.size(); ++j) {
            const Drawn& b = numbers[j];
            const float gap = distanceBetween(a.face, b.face);
            // The larger scale decides: with a gap of 6 and scales of 1 and 0.8, the faces must be
            // 12 apart.
            const float wanted = 2 * faces.gap * std::max(a.scale, b.scale);
            if (gap < wanted - kSlack)
                faults.push_back(fmt::format("{} at ({}, {}) and {} at ({}, {}) stand {:.1f} apart, not {:.1f}",
                                             a.value, a.cell.column, a.cell.row, b.value, b.cell.column, b.cell.row,
                                             gap, wanted));
        }
    }
    return faults;
}

// Makes a list of faults usable in EXPECT_TRUE, with the total and at most five of them in the
// message.
testing::AssertionResult noFaults(const std::vector<std::string>& faults) {
    if (faults.empty())
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << faults.size() << " faults, such as:";
    for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 5); ++i)
        failure << "\n  " << faults[i];
    return failure;
}

// The reference points into the vector passed in, so it must not be kept once that vector is
// assigned anew.
const Drawn& numberAt(const std::vector<Drawn>& numbers, Cell cell) {
    const auto found = std::ranges::find(numbers, cell, &Drawn::cell);
    if (found == numbers.end())
        throw std::runtime_error(fmt::format("no number at ({}, {})", cell.column, cell.row));
    return *found;
}

} // namespace

using LiveNumbers = LiveTest;

TEST_F(LiveNumbers, NeighboursReadAsTwoNumbersAndNoneLeavesTheBoard) {
    const Cell lone{7, 4}, strong{2, 9}, weak{3, 9};
    play({{{{3, 7}, TriangleD, 975},
           {{4, 7}, TriangleA, 975},
           {{0, 5}, TriangleA, 1205},
           {{10, 5}, TriangleC, 4321},
           {lone, TriangleC, 25},
           {strong, Square, 9999},
           {weak, Square, 1000}}});
    const DigitFaces faces = readDigitFaces();
    auto numbers = drawnNumbers(scene(), faces);
    EXPECT_TRUE(noFaults(spacingFaults(scene(), numbers, faces)));
    // Triangles have room enough in their own cells.
    for (const Drawn& number : numbers) {
        if (number.cell != strong && number.cell != weak) {
            EXPECT_EQ(number.scale, 1) << number.value;
        }
    }
    // A number that fits keeps its place in the solid half.
    const engine::Vec2 corner = scene().GetBlock(lone)->convertToWorldSpace({});
    EXPECT_NEAR(numberAt(numbers, lone).centre.x, corner.x + 39.75f, kSlack);
    EXPECT_NEAR(numberAt(numbers, lone).centre.y, corner.y + 16.25f, kSlack);
    // Four digits beside four digits do not fit, and grow back once one of them has lost a digit.
    EXPECT_LT(numberAt(numbers, strong).scale, 1);
    EXPECT_LT(numberAt(numbers, weak).scale, 1);
    game->tapButton("bt_item1");
    game->wait(0.5f);
    numbers = drawnNumbers(scene(), faces);
    // An assertion that stops the test, because the scales below are only expected to be back at 1
    // if this number is down to three digits.
    ASSERT_EQ(numberAt(numbers, weak).value, 485);
    EXPECT_EQ(numberAt(numbers, strong).scale, 1);
    EXPECT_EQ(numberAt(numbers, weak).scale, 1);
    EXPECT_TRUE(noFaults(spacingFaults(scene(), numbers, faces)));
}

TEST_F(LiveNumbers, NumbersAtDifferentHeightsKeepApartDiagonally) {
    // A triangle's number sits low or high in its cell, a square's in the middle.
    play({{{{2, 9}, Square, 1205},
           {{3, 9}, TriangleB, 1205},
           {{9, 6}, Square, 1075},
           {{10, 6}, TriangleB, 1130},
           {{7, 11}, Square, 1075},
           {{8, 11}, TriangleA, 1130},
           kKeeper}});
    const DigitFaces faces = readDigitFaces();
    EXPECT_TRUE(noFaults(spacingFaults(scene(), drawnNumbers(scene(), faces), faces)));
}

TEST_F(LiveNumbers, ADescentThatBringsNumbersSideBySideMakesRoomForThem) {
    // The triangle above the obstacle falls past it, down beside the other.
    play(
        {.blocks = {{{3, 7}, TriangleD, 975}, {{4, 6}, TriangleA, 975}, kKeeper}, .obstacles = {{{3, 6}, HardSquare}}});
    const DigitFaces faces = readDigitFaces();
    game->wait(kDescentSeconds + 1);
    // Both triangles must have ended in row 5, the left one two rows down and the right one only
    // one. Otherwise the spacing would be checked on a layout that is not the one meant here.
    ASSERT_EQ(hpAt({3, 5}), 975);
    ASSERT_EQ(hpAt({4, 5}), 975);
    EXPECT_TRUE(noFaults(spacingFaults(scene(), drawnNumbers(scene(), faces), faces)));
}

namespace {

namespace fs = std::filesystem;

// The shipped stages are gone through in this many parts, side by side.
constexpr int kShards = 8;

// The board once this many of the map's lowest rows have gone down past the bottom row and as many have come in at
// the top is the map without those rows.
std::string withoutLowestRows(const MapData& map, int rows) {
    std::vector<int> kinds, durabilities;
    // Values are stored row by row with the lowest row last, so cutting the tail removes the
    // lowest rows: 12 rows with 2 gone keep the first 10. If nothing is left, both lists are
    // empty.
    for (std::size_t i = 0; i + rows * kColumns < map.m_vecValue.size(); ++i) {
        kinds.push_back(static_cast<int>(kindOf(map.m_vecValue[i])));
        durabilities.push_back(hpOf(map.m_vecValue[i]));
    }
    // Doubled braces are literal ones in the format string; the result is a map in JSON.
    return fmt::format(R"({{"ballCount":{},"hardBlockIndex":{},"blockKindList":[{}],"blockHpList":[{}]}})",
                       map.m_nBallCount, map.m_nHardBlockIndex, fmt::join(kinds, ","), fmt::join(durabilities, ","));
}

// Builds a folder that shows the contents of another through links, but for one entry. That entry
// can then be a real folder in which files are written without touching the shipped ones.
void linkAllBut(const fs::path& from, const fs::path& to, const std::string& leftOut) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().filename() != leftOut)
            fs::create_symlink(entry.path(), to / entry.path().filename());
}

} // namespace

// The parameter is the number of the shard, from 0 to kShards - 1.
class LiveShippedNumbers : public testing::TestWithParam<int> {};

TEST_P(LiveShippedNumbers, NoRowOfAStageComesInWithNumbersThatRunTogetherOrOffTheBoard) {
    const fs::path shipped = desktop::defaultAssetFolder();
    const support::TempFolder assets;
    linkAllBut(shipped, assets.path(), "LiveRes");
    linkAllBut(shipped / "LiveRes", assets.path("LiveRes"), "mapData");
    fs::create_directories(assets.path("LiveRes/mapData"));
    fs::create_symlink(shipped / "LiveRes/mapData/hardBlockList.txt", assets.path("LiveRes/mapData/hardBlockList.txt"));
    drive::Options options{.player = drive::Player{.stagesCleared = 250}};
    options.settings.assetFolder = assets.path();
    drive::Driver game(options);
    game.skipIntro();
    control().m_nGameKind = eGameKind_Nonstop;

    const DigitFaces faces = readDigitFaces();
    std::size_t faults = 0, drawn = 0, boards = 0;
    int stages = 0;
    std::vector<std::string> examples;
    float smallest = 1;
    // Shard 2 takes stages 3, 11, 19 and so on. The loop ends at the first file that does not
    // exist, so it relies on stages being numbered without gaps.
    for (int stage = 1 + GetParam();; stage += kShards) {
        const std::string name = fmt::format("LiveRes/mapData/mapData_N{}.txt", stage);
        if (!fs::exists(shipped / name))
            break;
        const MapData map = FileManager::ParseMap(support::readFile(shipped / name));
        const int rows = static_cast<int>(std::ssize(map.m_vecValue) / kColumns);
        int stageFaults = 0;
        // A map with three rows more than kEntryRow gives four boards, with 0 to 3 rows gone; a
        // map no taller than kEntryRow gives just one.
        for (int gone = 0; gone <= std::max(0, rows - kEntryRow); ++gone) {
            // Must come before the scene is created for the same stage number, as each board
            // reuses that stage's file name.
            support::writeFile(assets.path(name), withoutLowestRows(map, gone));
            game.show(GameScene::createScene(GameMode::Real, stage, std::make_shared<exam_gameListener>()));
            game.step();
            const GameScene& scene = *game.find<GameScene>();
            const auto numbers = drawnNumbers(scene, faces);
            const auto found = spacingFaults(scene, numbers, faces);
            // Only the first fault of a stage becomes an example, so the number of examples is
            // also the number of stages with faults.
            if (!found.empty() && stageFaults == 0)
                examples.push_back(fmt::format("stage {} after {} rows: {}", stage, gone, found.front()));
            stageFaults += static_cast<int>(found.size());
            drawn += numbers.size();
            ++boards;
            for (const Drawn& number : numbers)
                smallest = std::min(smallest, number.scale);
        }
        faults += stageFaults;
        ++stages;
    }
    // Guards against passing with few or no files found: each shard needs at least 126 stages, so
    // the last one must get as far as stage 1008.
    EXPECT_GT(stages, 1000 / kShards);
    EXPECT_EQ(faults, 0u) << examples.size() << " stages, such as:\n  "
                          << fmt::format("{}", fmt::join(examples, "\n  "));
    std::cout << stages << " stages, " << boards << " boards, " << drawn << " numbers, the smallest at scale "
              << smallest << "\n";
}

INSTANTIATE_TEST_SUITE_P(EveryStage, LiveShippedNumbers, testing::Range(0, kShards));

} // namespace live
