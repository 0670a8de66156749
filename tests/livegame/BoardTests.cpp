/*
 * Plays small boards and checks what balls, items, lasers, bombs, bricks and obstacles do to each
 * other. Each test lays out its blocks by cell and kind, lets game time pass, then reads the
 * scene: durabilities, the lists of blocks and balls, and the Box2D bodies behind them. Expected
 * rows follow from the descents waited for, so waits and checks must keep their order. LiveBoard
 * is just another name for the LiveTest fixture.
 */
#include "LiveTest.h"

#include "livegame/Resources.h"

#include <box2d/box2d.h>

namespace live {

using namespace LiveGame;
using enum BlockKind;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

using LiveBoard = LiveTest;

TEST_F(LiveBoard, TheSharesOfAStreamAddUpToTheBallCount) {
    for (const auto& [balls, flying] : {std::pair{30, 30}, {120, 50}}) {
        enter({.blocks = {kKeeper}, .balls = balls});
        // So flat a shot keeps every ball out for a long time.
        game->tap({719, 218});
        game->wait(2);
        // With 120 balls only 50 fly, so some must carry more than one point of damage for the sum
        // to be 120.
        int damage = 0;
        for (const BallSprite* ball : scene().GetBallList()) {
            damage += ball->m_data.m_nDamage;
            // An angle of pi / 32 at speed 40 gives 40 * 0.098, about 3.92 upwards.
            EXPECT_NEAR(ball->getBody()->GetLinearVelocity().y, 40 * std::sin(engine::kPi / 32), 0.01f);
        }
        EXPECT_EQ(std::ssize(scene().GetBallList()), flying);
        EXPECT_EQ(damage, balls);
    }
}

TEST_F(LiveBoard, BombsClearTheirLinesAndSetEachOtherOff) {
    const Cell bomb{kMiddle, 6}, inRow{9, 6}, inColumn{kMiddle, 11}, diagonal{6, 7};
    // The horizontal bomb clears its row and so sets off the vertical bomb in column 9, which
    // takes the square in row 10 with it. The vertical one does not reach that second bomb, so the
    // square survives. The durability of 9999 shows that bombs clear blocks outright.
    const std::pair<BlockKind, std::vector<Cell>> cases[] = {
        {BombHorizon, {inColumn, diagonal}},
        {BombVerti, {inRow, diagonal, {9, 10}}},
        {BombCross, {diagonal}},
        {Bomb33, {inRow, inColumn, {9, 10}}},
    };
    for (const auto& [kind, survivors] : cases) {
        play({{{bomb, kind, 1},
               {inRow, BombVerti, 9999},
               {{9, 10}, Square, 9999},
               {inColumn, Square, 9999},
               {diagonal, Square, 9999}}});
        ASSERT_TRUE(game->waitUntil([&] { return hpAt(bomb) == -1; }, 1));
        EXPECT_THAT(scene().GetBlockList(), UnorderedElementsAreArray(survivors));
    }
}

TEST_F(LiveBoard, LasersStrikeTwiceAsHardAsTheBallAndGoAtTheSecondDescent) {
    for (const auto& [kind, inRow, inColumn] :
         {std::tuple{LaserHorizon, 2, 0}, {LaserVerti, 0, 2}, {LaserCross, 2, 2}}) {
        // The brick lies in the laser's row with three of its cells, and still is struck once.
        play({.blocks = {{{kMiddle, 6}, kind}, {{0, 5}, Brick33, 10}, {{kMiddle, 13}, Square, 100}}, .balls = 1});
        ASSERT_TRUE(game->waitUntil([&] { return timesHeard(kSoundLaser) > 0; }, 1));
        // The brick's 10 becomes 120 on the board. One strike of 2 leaves 118, while a strike for
        // each cell in the row would leave 114.
        EXPECT_EQ(hpAt({0, 5}), 120 - inRow);
        EXPECT_EQ(hpAt({kMiddle, 13}), 100 - inColumn);
        game->wait(kDescentSeconds);
        EXPECT_EQ(scene().GetBlockList().size(), 3u);
        game->wait(kDescentSeconds);
        EXPECT_EQ(scene().GetBlockList().size(), 2u);
    }
}

TEST_F(LiveBoard, PlusBallsJoinTheCountWhetherHitOrCarriedToTheBottom) {
    // The stream hits the item in the middle: 50 + 2 = 52. The other lies in row 1 and is carried
    // down by the descent: 52 + 3 = 55.
    play({{{{kMiddle, 6}, PlusBall2}, {{0, 1}, PlusBall3}, kKeeper}});
    game->wait(1);
    EXPECT_EQ(scene().GetBallCount(), 52);
    game->wait(kDescentSeconds);
    EXPECT_EQ(scene().GetBallCount(), 55);
    EXPECT_EQ(scene().GetScore(), 0);
}

TEST_F(LiveBoard, AWarpCarriesTheStreamToItsExit) {
    // The exit lies in column 8 below one square. The square above the entrance must keep all its
    // 500, so no ball may pass the warp by.
    play({{{{kMiddle, 4}, Warp01}, {{8, 7}, Warp02}, {{8, 11}, Square, 500}, {{kMiddle, 11}, Square, 500}}});
    game->wait(1);
    EXPECT_LT(hpAt({8, 11}), 500);
    EXPECT_EQ(hpAt({kMiddle, 11}), 500);
}

TEST_F(LiveBoard, TheRandomItemFansTheStreamOutUpwards) {
    play({{{{kMiddle, 2}, Random}, kKeeper}});
    game->wait(0.4f);
    // Whole horizontal speeds stand for directions; a stream that was not fanned out would give a
    // single value.
    std::set<int> directions;
    for (const BallSprite* ball : scene().GetBallList()) {
        EXPECT_GT(ball->getBody()->GetLinearVelocity().y, 10);
        directions.insert(static_cast<int>(ball->getBody()->GetLinearVelocity().x));
    }
    EXPECT_GT(directions.size(), 5u);
}

TEST_F(LiveBoard, EveryBigBrickIsSolidFromBelowAndCoversItsCells) {
    for (int index = 0; index <= brickIndex(BrickCross); ++index) {
        const auto kind = static_cast<BlockKind>(static_cast<int>(Brick22) + index);
        const int fullHp = 100 * MetaInfo::getInstance()->m_vecBrickHpScale[index];
        const Cell anchor{kMiddle, 5};
        play({{{anchor, kind, 100}}});
        game->wait(0.8f);
        EXPECT_LT(hpAt(anchor), fullHp) << index;
        EXPECT_GT(hpAt(anchor), fullHp - 32) << index;
        // A ball above the anchor's position would have come through the brick.
        for (const BallSprite* ball : scene().GetBallList())
            EXPECT_LT(ball->getPosition().y, scene().GetBlockPos(anchor).y) << index;

        const engine::Rect picture = scene().GetBlock(anchor)->getBoundingBox();
        for (const Cell offset : MetaInfo::getInstance()->m_vecBrickCells[index]) {
            if (isOnGrid(anchor + offset)) {
                EXPECT_TRUE(picture.contains(scene().GetCellCentre(anchor + offset))) << index;
            }
        }
    }
    EXPECT_THAT(game->missing(), IsEmpty());
}

TEST_F(LiveBoard, ObstaclesStayAndShieldWhileBricksFallPastThem) {
    play({.blocks = {{{kMiddle, 7}, Square, 999}},
          .obstacles = {{{kMiddle, 6}, HardSquare}, {{2, 6}, RotateTriangle500}, {{8, 6}, RotateDaia551}}});
    game->wait(1);
    EXPECT_LT(scene().GetBlock({2, 6})->getRotation(), -45);
    EXPECT_GT(scene().GetBlock({8, 6})->getRotation(), 45);
    EXPECT_TRUE(game->hasImage("frame01") && game->hasImage("frame02") && game->hasImage("frame04") &&
                game->hasImage("frame08"));
    // The square starts right above the hard one, so balls from below cannot touch it. Later it
    // has passed the obstacle, which still holds row 6, and lies in row 5.
    game->wait(2.5f);
    EXPECT_EQ(hpAt({kMiddle, 7}), 999);
    game->wait(1.5f);
    EXPECT_THAT(scene().GetBlockList(),
                UnorderedElementsAreArray({Cell{kMiddle, 5}, Cell{kMiddle, 6}, Cell{2, 6}, Cell{8, 6}}));
}

TEST_F(LiveBoard, BuriedBricksBecomeSolidWhenUncovered) {
    Map map{.balls = 1};
    // The three rows span every column, so the single ball cannot get round them. Row 8 breaks at
    // one hit and uncovers row 9, while row 10 stays covered.
    for (int column = 0; column < kColumns; ++column)
        for (int row = 8; row <= 10; ++row)
            map.blocks.push_back({{column, row}, Square, row == 8 ? 1 : 50});
    play(map);
    const auto isSolid = [&](Cell cell) { return scene().GetBlock(cell)->getBody()->IsEnabled(); };
    EXPECT_FALSE(isSolid({kMiddle, 9}));
    game->wait(2);
    EXPECT_LT(hpAt({kMiddle, 9}), 50);
    EXPECT_FALSE(isSolid({kMiddle, 10}));
}

TEST_F(LiveBoard, WaitingRowsEnterAndThenTheCeilingFollowsThem) {
    play({{{{0, 16}, SquareDouble, 5000}}});
    EXPECT_THAT(scene().GetBlockList(), IsEmpty());
    game->wait(2 * kDescentSeconds + 0.1f);
    // Row 16 less two descents is row 14. Twice 5000 would be 10000, which is capped at 9999.
    EXPECT_EQ(hpAt({0, 14}), 9999);

    game->wait(4 * kDescentSeconds + 1);
    EXPECT_TRUE(game->hasImage("down_bar"));
    for (const BallSprite* ball : scene().GetBallList())
        EXPECT_LT(ball->getPosition().y, scene().GetBlockPos({0, 12}).y);
}

TEST_F(LiveBoard, PlayReadsNoAsset) {
    enter({{{{kMiddle, 3}, LaserCross},
            {{kMiddle, 4}, PlusBall3},
            {{kMiddle, 5}, Bomb33, 9},
            {{kMiddle, 8}, BrickT1, 9},
            {{0, 2}, TriangleB, 999},
            {{2, 15}, Warp02},
            {{3, 15}, Glass, 1},
            {{8, 15}, BrickL1, 99}}});
    // Only after entering, so that whatever play reads for the first time is found missing.
    removeAssets();
    game->tap({360, 700});
    game->tapButton("bt_item1");
    game->wait(1.5f);
    game->tapButton("bt_item4");
    game->wait(5.5f);
    EXPECT_GT(scene().GetScore(), 0);
    EXPECT_THAT(game->missing(), IsEmpty());
}

TEST_F(LiveBoard, ABallThatShuttlesBetweenTheWallsIsCalledHome) {
    play({.blocks = {{{kMiddle, 2}, TriangleD, 1}, kKeeper}, .balls = 1});
    // The triangle turns the ball sideways and breaks at the one hit. Without vertical speed the
    // ball would not land by itself; it is still flying after 19 seconds and has been taken out
    // after 21.
    game->wait(19);
    const b2Body& ball = *scene().GetBallList().at(0)->getBody();
    EXPECT_TRUE(ball.IsEnabled());
    EXPECT_NEAR(ball.GetLinearVelocity().y, 0, 0.01f);
    game->wait(2);
    EXPECT_FALSE(ball.IsEnabled());
    EXPECT_GT(scene().GetBallList().size(), 1u);
}

TEST_F(LiveBoard, BallsLaunchedInsideABlockAllComeBack) {
    enter({.blocks = {kKeeper}, .obstacles = {{{kMiddle, 0}, HardSquare}}});
    for (const float x : {30.0f, 250.0f, 360.0f, 600.0f}) {
        game->tap({x, 400});
        game->wait(2);
        for (const BallSprite* ball : scene().GetBallList())
            EXPECT_GT(ball->getPosition().y, 150);
        // After two seconds at least one of the 50 has to be back.
        EXPECT_LT(scene().GetBallsOut(), 50);
    }
}

} // namespace live
