/*
 * Plays small boards to check what bricks, bombs, lasers and other blocks do to the ball, the
 * score and each other, and how the numbers on the bricks are drawn. The board tests lay out cells
 * with startStage, shoot, and read the board either at the moment of a hit or after the turn, when
 * the rows have come down by one. The tests of the classic rows and of scaleToFit call their
 * functions directly and need no game. The test of long numbers compares the labels on the board
 * with the pixels of the art, through readGlyphFaces, faceOf and shapeOf.
 */
#include "BoardTest.h"

#include "engine/Files.h"
#include "engine/ImageFile.h"
#include "game/ClassicRows.h"
#include "support/DigitFace.h"
#include "ui/DigitInk.h"
#include "ui/Ui.h"

#include <box2d/b2_body.h>

using Bricks = BoardTest;

TEST_F(Bricks, LoseTheWeightOfEachHitAndComeDownARow) {
    // Three upright balls take 10 to 7. The double was not in their way, and shows that it starts
    // with twice its 7.
    startStage({{kMiddle, 5, eBlock_Normal, 10}, {8, 5, eBlock_Double, 7}, {7, 5}, {7, 7}}, 3);
    playTurn();

    EXPECT_EQ(durabilityAt(kMiddle, 4), 7);
    EXPECT_EQ(durabilityAt(8, 4), 14);
    // Without a durability of their own: the rule's 5, plus the row.
    EXPECT_EQ(durabilityAt(7, 4), 10);
    EXPECT_EQ(durabilityAt(7, 6), 12);
}

TEST_F(Bricks, TrianglesTurnAShotBySlopeAndReturnItByBase) {
    // The sign of the ball's speed across and up after the hit.
    const std::tuple<_blockKind, int, int> cases[] = {
        {eBlock_TriangleBL, 0, -1}, {eBlock_TriangleBR, 0, -1}, {eBlock_TriangleTR, -1, 0}, {eBlock_TriangleTL, 1, 0}};
    // Speeds within 30 of zero count as none, so a slight drift does not pass for a direction.
    const auto sign = [](float speed) { return (speed > 30) - (speed < -30); };
    for (const auto& [kind, across, up] : cases) {
        startStage({{kMiddle, 5, kind, 10}}, 1);
        shoot();
        // The speed is read at the first hit, when 10 has become 9, before a wall or another hit
        // can turn the ball again.
        ASSERT_TRUE(driver->waitUntil([&] { return durabilityAt(kMiddle, 5) == 9; }));
        const b2Vec2 velocity = game->m_pBallArray[0]->getBody()->GetLinearVelocity();
        EXPECT_EQ(std::pair(sign(velocity.x), sign(velocity.y)), std::pair(across, up)) << kind;
    }
}

TEST_F(Bricks, BombsAndLasersStrikeTheCellsThatTheyShow) {
    // What is left of the bricks of 50 far along the row, far up the column, and corner to corner.
    const std::pair<_blockKind, std::array<int, 3>> cases[] = {
        {eBlock_BombRow, {0, 50, 50}},     {eBlock_BombColumn, {50, 0, 50}}, {eBlock_BombCross, {0, 0, 50}},
        {eBlock_Bomb3x3, {50, 50, 0}},     {eBlock_LaserRow, {48, 50, 50}},  {eBlock_LaserColumn, {50, 48, 50}},
        {eBlock_LaserCross, {48, 48, 50}},
    };
    for (const auto& [kind, left] : cases) {
        // The three bricks of 50 stand in the order of the expected values: same row, same column,
        // diagonal neighbour. The extra ball in the row is there to show that a strike leaves it
        // alone.
        startStage({{kMiddle, 4, kind, 1},
                    {8, 4, eBlock_Normal, 50},
                    {kMiddle, 9, eBlock_Normal, 50},
                    {3, 5, eBlock_Normal, 50},
                    {7, 4, eBlock_PlusBall}},
                   1);
        // The reference keeps the block alive once it has left the board, so that the wait can
        // still ask for its parent. A block counts as struck when it is marked used or has been
        // taken off.
        const engine::RefPtr<Block> struck = game->m_pBlock[4][kMiddle];
        shoot();
        ASSERT_TRUE(driver->waitUntil([&] { return struck->m_bUsed || !struck->getParent(); }));
        EXPECT_EQ((std::array{durabilityAt(8, 4), durabilityAt(kMiddle, 9), durabilityAt(3, 5)}), left) << kind;

        awaitTurn();
        // Row 3 is where row 4 stands after the turn: the struck block is gone, and the extra ball
        // has come down.
        EXPECT_EQ(kindAt(kMiddle, 3), eBlock_Empty) << kind;
        EXPECT_EQ(kindAt(7, 3), eBlock_PlusBall) << kind;
    }
}

TEST_F(Bricks, BombsSetEachOtherOffAndEachBrickScoresMoreThanTheLast) {
    // One ball sets off the chain: the row bomb reaches column 8, the column bomb there reaches
    // row 9, and the 3x3 bomb there reaches the brick at column 7, row 8. The durability of 50
    // does not hold a bomb back. The bystander is out of reach and keeps the stage from being
    // cleared.
    startStage({kBystander,
                {kMiddle, 3, eBlock_BombRow, 1},
                {8, 3, eBlock_BombColumn, 50},
                {8, 9, eBlock_Bomb3x3, 50},
                {7, 8}},
               1);
    playTurn();

    // Each brick of the chain is worth 10 more than the one before, 100 in all.
    EXPECT_EQ(game->m_nScore, 10 + 20 + 30 + 40);
    EXPECT_EQ(game->m_nBreakBlockCount, 4);
}

TEST_F(Bricks, ADeflectorSendsTheBallUpwardsAndLeavesWithTheTurn) {
    startStage({kBystander, {kMiddle, 3, eBlock_Random}}, 1);
    shoot();
    // Read as soon as the deflector is used, while the ball still has the speed that it was given.
    // The bounds leave the exact direction open.
    ASSERT_TRUE(driver->waitUntil([&] { return game->m_pBlock[3][kMiddle]->m_bUsed; }));
    const b2Vec2 velocity = game->m_pBallArray[0]->getBody()->GetLinearVelocity();
    EXPECT_GE(velocity.y, 3);
    EXPECT_GE(std::abs(velocity.x), 1);

    awaitTurn();
    EXPECT_EQ(kindAt(kMiddle, 2), eBlock_Empty);
}

TEST_F(Bricks, AFixedBlockHoldsItsColumnButNoBallAndSurvivesUndoAndRetry) {
    startStage({{kMiddle, 3, eBlock_Fixed}, {kMiddle, 4, eBlock_Normal, 10}}, 1);
    playTurn();
    // Neither block has come down: the fixed one stays in row 3 and holds up the brick above it.
    // That brick lost 1, so the ball went through the fixed block.
    EXPECT_EQ(kindAt(kMiddle, 3), eBlock_Fixed);
    EXPECT_EQ(durabilityAt(kMiddle, 4), 9);

    shoot(80);
    driver->tapButton("undoitem");
    awaitTurn();
    retryFromPause();
    awaitTurn();
    EXPECT_EQ(kindAt(kMiddle, 3), eBlock_Fixed);
    // The retry brings back the 10 of the map, not the 9 that the undo returned to.
    EXPECT_EQ(durabilityAt(kMiddle, 4), 10);
}

TEST_F(Bricks, InertItemsLetABallThroughAndEndTheGameOnTheFloor) {
    for (const _blockKind kind : {eBlock_Item26, eBlock_Item27}) {
        startStage({{kMiddle, 1, kind}, {kMiddle, 5, eBlock_Normal, 10}}, 1);
        // The item starts in row 1, so one turn brings it to row 0 and ends the game. The brick
        // behind it still loses 1, as the ball passes through.
        EXPECT_FALSE(playTurn());
        EXPECT_EQ(kindAt(kMiddle, 0), kind);
        EXPECT_EQ(durabilityAt(kMiddle, 4), 9);
    }
}

TEST_F(Bricks, AreColouredByTheirShareOfTheStrongest) {
    startStage({{0, 5, eBlock_Normal, 100}}, 1);
    // The strongest brick has 100. Level 10 is for the full share: 99 still gives 9.
    for (const auto& [durability, level] : {std::pair{5, 0}, {6, 0}, {50, 4}, {99, 9}, {100, 10}})
        EXPECT_EQ(game->getBlockColorKind(durability), level) << durability;
    EXPECT_TRUE(driver->hasImage("block1_0_10"));
}

TEST_F(Bricks, AShortOrMissingMapLeavesCellsEmptyAndFillsTheGauge) {
    // No map has been written yet, so the stage starts without its file. It has nothing to break,
    // which gives three stars and no next turn.
    start(eGameKind_Stage);
    driver->wait(1);
    EXPECT_EQ(game->getNowStarNum(), 3);
    EXPECT_FALSE(playTurn());

    // A map of three lines fills rows 3 to 1. The hard square is left out of the total, which is 1
    // for two blocks.
    startStage({{2, 3, eBlock_Normal, 4}, {5, 3, eBlock_HardSquare, 4}}, 1, 3);
    EXPECT_EQ(durabilityAt(2, 3), 4);
    EXPECT_EQ(game->m_nStageBlockTotal, 1);
}

TEST(ClassicRows, KeepToTheirTierAndNeverGoLongWithoutALaser) {
    int sinceLaser = 0;
    int sinceDoubles = 0;
    int lastLaser = 0;
    for (int turn = 1; turn <= 400; ++turn) {
        SCOPED_TRACE(turn);
        const std::vector<_blockKind> row = board::drawClassicRow(turn, sinceLaser, sinceDoubles);
        const auto count = [&](_blockKind first, _blockKind last) {
            // Counts by range, so the bricks, the extra balls and the lasers must each stay
            // together in the enum.
            return std::ranges::count_if(row, [&](_blockKind kind) { return kind >= first && kind <= last; });
        };
        const auto bricks = count(eBlock_Normal, eBlock_TriangleTL);
        // Up to turn 70 a row has 5 or 6 bricks, up to turn 150 it has 6 or 7, and after that
        // exactly 7.
        EXPECT_GE(bricks, turn <= 70 ? 5 : turn <= 150 ? 6 : 7);
        EXPECT_LE(bricks, turn <= 70 ? 6 : 7);
        EXPECT_EQ(count(eBlock_PlusBall, eBlock_PlusBall2), 1);
        // The second kind of extra ball comes on turns 10, 20 and so on to 70, and takes the place
        // of the first, since a row has one in all.
        EXPECT_EQ(count(eBlock_PlusBall2, eBlock_PlusBall2), turn <= 70 && turn % 10 == 0);
        if (count(eBlock_LaserRow, eBlock_LaserCross) > 0) {
            // exchange returns the turn of the previous laser and stores this one. With the check
            // below, lasers are 4 or 5 turns apart, and the first comes on turn 4 or 5.
            EXPECT_GE(turn - std::exchange(lastLaser, turn), 4);
        }
        EXPECT_LT(turn - lastLaser, 5);
    }
}

namespace {

// The columns of each glyph of the brick digits' sheet that hold its face: what is at least half as bright as the
// sheet's brightest pixel.
struct GlyphFaces {
    float width = 0;
    std::array<std::pair<float, float>, 10> columns{};
    // Between the faces of two digits of one number, on average.
    float gap = 0;
};

GlyphFaces readGlyphFaces() {
    const auto image = engine::image::decode(engine::files::read(ui::kBrickDigits).value()).value();
    const support::DigitFace isFace(image);
    GlyphFaces faces;
    const int width = image.width / 10;
    faces.width = static_cast<float>(width);
    for (int digit = 0; digit < 10; ++digit) {
        // Starts inside out, so that the first pixel of the face sets both edges. The right edge
        // is one past the last pixel.
        int left = width, right = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (isFace(digit * width + x, y))
                    left = std::min(left, x), right = std::max(right, x + 1);
            }
        }
        faces.columns[digit] = {static_cast<float>(left), static_cast<float>(right)};
        // The blank margins of a glyph, averaged over the ten. In a cell 20 wide, a face from 3 to
        // 17 adds 3 + 3, a tenth of which goes into the gap.
        faces.gap += static_cast<float>(left + width - right) / 10;
    }
    return faces;
}

// From the left end of the label's first face to the right end of its last, on the screen.
std::pair<float, float> faceOf(const Block& block, const GlyphFaces& faces) {
    const auto& label = static_cast<const engine::Label&>(*block.m_pLabel);
    // Must hold digits and not be empty, since its first and last characters pick the glyphs.
    // Digits are one cell apart: the face of "250" ends two cells on, plus the right edge of the
    // 0.
    const std::string text = label.getString();
    const float scale = label.getScale().x;
    const float left = label.convertToWorldSpace({}).x + scale * faces.columns[text.front() - '0'].first;
    const float right = label.convertToWorldSpace({}).x + scale * ((static_cast<float>(text.size()) - 1) * faces.width +
                                                                   faces.columns[text.back() - '0'].second);
    return {left, right};
}

// Across the screen, the edges of the brick's shape, to a share of a pixel: a pixel at the edge is opaque as far as it
// is covered.
std::pair<float, float> shapeOf(const Block& block) {
    const engine::SpriteFrame& frame = block.m_pSprite->getSpriteFrame();
    const auto image = engine::image::decode(engine::files::read(frame.texture->getPath()).value()).value();
    const auto x0 = static_cast<int>(frame.rect.x);
    const auto y0 = static_cast<int>(frame.rect.y);
    float left = frame.rect.width, right = 0;
    for (int y = y0; y < y0 + static_cast<int>(frame.rect.height); ++y) {
        for (int x = x0; x < x0 + static_cast<int>(frame.rect.width); ++x) {
            // The fourth byte of a pixel is its opacity. A quarter covered pixel at 5 puts a left
            // edge at 5.75, or a right edge at 5.25.
            const float cover = image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] / 255.0f;
            if (cover > 0)
                left = std::min(left, static_cast<float>(x - x0) + 1 - cover),
                right = std::max(right, static_cast<float>(x - x0) + cover);
        }
    }
    // The edges are added in pixels of the image, so this holds for a sprite drawn at its own
    // size.
    const float start = block.m_pSprite->convertToWorldSpace({}).x;
    return {start + left, start + right};
}

} // namespace

TEST_F(Bricks, LongNumbersShrinkToKeepClearOfTheirNeighboursAndTheBricksEdges) {
    const Cell left{3, 5, eBlock_Normal, 1234}, right{4, 5, eBlock_Normal, 4321}, full{6, 7, eBlock_Normal, 9999},
        huge{8, 2, eBlock_Normal, 10000}, small{6, 3, eBlock_Normal, 25}, wedgeSmall{2, 7, eBlock_TriangleTR, 9};
    std::vector<Cell> cells{left, right, full, huge, small, wedgeSmall};
    // The triangles take row 8 from column 0 on, one column for each kind.
    for (int kind = eBlock_TriangleBL; kind <= eBlock_TriangleTL; ++kind)
        cells.push_back({kind - eBlock_TriangleBL, 8, static_cast<_blockKind>(kind), 8888});
    // Stays last in the list, as the final check finds it through cells.back().
    cells.push_back({4, 3, eBlock_TriangleBL, 1205});
    startStage(
        [&] {
            std::vector<Cell> stage = cells;
            // Added to the stage but not to cells, so its five digits are not measured.
            stage.push_back(kBystander);
            return stage;
        }(),
        1);
    driver->wait(1);
    const GlyphFaces faces = readGlyphFaces();
    const auto blockAt = [&](const Cell& cell) -> const Block& { return *game->m_pBlock[cell.row][cell.column]; };

    for (const Cell& cell : cells) {
        const Block& block = blockAt(cell);
        const float scale = block.m_pLabel->getScale().x;
        const auto [inkLeft, inkRight] = faceOf(block, faces);
        const auto [shapeLeft, shapeRight] = shapeOf(block);
        // Each side keeps the average gap between two digits, shrunk by the same scale as the
        // number.
        EXPECT_GE(inkLeft - shapeLeft, faces.gap * scale - 0.01f) << cell.durability << " on " << cell.kind;
        EXPECT_GE(shapeRight - inkRight, faces.gap * scale - 0.01f) << cell.durability << " on " << cell.kind;
    }
    // Two numbers side by side each keep a gap to their own edge, so two gaps lie between them.
    EXPECT_GE(faceOf(blockAt(right), faces).first - faceOf(blockAt(left), faces).second,
              2 * faces.gap * blockAt(left).m_pLabel->getScale().x - 0.01f);
    // Those that fit keep their size and place.
    for (const Cell& cell : {small, wedgeSmall}) {
        const Block& block = blockAt(cell);
        EXPECT_EQ(block.m_pLabel->getScale().x, 1) << cell.durability;
    }
    EXPECT_EQ(blockAt(small).m_pLabel->getPosition(), blockAt(small).m_pSprite->getContentSize().centre());
    for (const Cell& cell : {full, huge, cells.back()})
        EXPECT_LT(blockAt(cell).m_pLabel->getScale().x, 1) << cell.durability;
}

// The scale is room divided by reach, and may exceed 1: 30 for 20 gives 1.5. Negative room gives
// 0, since a negative scale would mirror the number. With a reach of 0 or less there is nothing to
// fit, and the scale is 1.
TEST(ScaleToFit, ShrinksNoMoreThanItMustAndNeverTurnsANumberOver) {
    // Room, reach, scale.
    const std::tuple<float, float, float> cases[] = {
        {30, 20, 1.5f}, {10, 20, 0.5f}, {0, 20, 0}, {-5, 20, 0}, {10, 0, 1}, {-5, -3, 1},
    };
    for (const auto& [room, reach, scale] : cases)
        EXPECT_FLOAT_EQ(ui::scaleToFit(room, reach), scale) << room << " for " << reach;
}
