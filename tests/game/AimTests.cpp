/*
 * Checks how touches become an aim, and how an aim ends in a shot or in nothing. The fixture
 * starts a stage, the tests send touches through the driver, and the results are read from the
 * guide lines, the shot's velocity and m_nGameOrder. Angles are in degrees from upright, positive
 * to the right.
 */
#include "BoardTest.h"

#include "engine/Director.h"
#include "game/guidelineLayer.h"

class Aim : public BoardTest {
protected:
    Aim() { startStage({kBystander, {6, 4, eBlock_Normal, 500}}, 2); }

    float shotDegrees() const {
        // With x before y, atan2 measures from upright: (1, 1) is 45 degrees, and (-1, 0) is -90.
        return engine::toDegrees(std::atan2(game->m_vShotVelocity.x, game->m_vShotVelocity.y));
    }
};

TEST_F(Aim, TheGuideIgnoresBricksAndMarksTheFirstWall) {
    driver->down(drive::aimPoint(30));

    EXPECT_NEAR(game->m_pGuideLine->getRotation(), 30, 0.01f);
    EXPECT_NEAR(game->m_pSmallGuideLine->getRotation(), -30, 0.01f);
    EXPECT_NEAR(game->getChildByTag(board::kTagGhostBall)->getPosition().x, 703, 1);
    // A dot shows exactly when it lies before the wall at x 704.
    for (const engine::Node* dot : game->m_pGuideLine->getChildren())
        EXPECT_EQ(dot->isVisible(), dot->convertToWorldSpace({}).x < 704);
}

TEST_F(Aim, NoShotIsFlatterThanSevenDegrees) {
    driver->drag({500, 400}, {715, 175});
    // 83 from upright is 7 above the floor, however low the drag points.
    EXPECT_NEAR(shotDegrees(), 83, 0.1f);
    // The speed is the sum of both parts, not the length of the vector.
    EXPECT_NEAR(std::abs(game->m_vShotVelocity.x) + std::abs(game->m_vShotVelocity.y), board::kBallSpeed, 0.01f);
}

TEST_F(Aim, TheJoyStickSpansTheWholeRange) {
    driver->down({360, 100});
    driver->move({271, 100});
    // 89 to the left of the first touch gives half of 83. At 355 to the left, the aim stops at the
    // full -83.
    EXPECT_NEAR(game->m_pGuideLine->getRotation(), -41.5f, 0.1f);
    driver->move({5, 100});
    driver->up({5, 100});
    EXPECT_NEAR(shotDegrees(), -83, 0.1f);
}

TEST_F(Aim, LeavingTheBoardOrTheJoyStickFiresNothing) {
    const std::pair<engine::Vec2, engine::Vec2> drags[] = {
        {{300, 500}, {300, 160}}, {{300, 500}, {300, 1060}}, {{360, 100}, {360, 400}}};
    for (const auto& [from, to] : drags) {
        driver->down(from);
        driver->move(to);
        // Coming back to the start must not revive the aim: the cancel holds until the finger
        // lifts.
        driver->move(from);
        EXPECT_EQ(game->m_nGameOrder, eGameOrder_AimCancel);
        EXPECT_FALSE(game->m_pGuideLine->isVisible());
        driver->up(from);
        EXPECT_EQ(game->m_nGameOrder, eGameOrder_Ready);
    }
}

TEST_F(Aim, APauseEndsTheAimWhetherCancelledOrNot) {
    // At 160 the aim is already cancelled when the pause comes, at 600 it is still live. The
    // finger lifts under the pause.
    for (const float y : {160.0f, 600.0f}) {
        driver->down({300, 500});
        driver->move({300, y});
        driver->back();
        driver->up({300, y});
        driver->back();
        driver->wait(0.5f);
        EXPECT_EQ(game->m_nGameOrder, eGameOrder_Ready);
        EXPECT_FALSE(game->m_pGuideLine->isVisible());
    }
    EXPECT_TRUE(playTurn());
}

TEST_F(Aim, ACancelledTouchFiresNothing) {
    driver->down({300, 500});
    engine::Director::getInstance()->cancelTouches();
    driver->step();

    EXPECT_EQ(game->m_nGameOrder, eGameOrder_Ready);
    EXPECT_FALSE(game->m_pGuideLine->isVisible());
    EXPECT_TRUE(playTurn());
}

TEST_F(Aim, ASecondFingerNeitherAimsNorCancels) {
    driver->down(drive::aimPoint(20), 0);
    driver->down(drive::aimPoint(-50), 1);
    driver->up(drive::aimPoint(20), 0);
    driver->move({300, 100}, 1);
    driver->up({300, 100}, 1);

    // The first finger's 20 counts, not the second's -50.
    EXPECT_NEAR(shotDegrees(), 20, 0.1f);
    EXPECT_EQ(game->m_nGameOrder, eGameOrder_Shoot);
}

TEST_F(Aim, WithoutABallNoDotShowsAndNothingIsFired) {
    control().m_nStartTurn = -1; // classic starts with a ball for each turn
    start(eGameKind_Classic);
    driver->down({300, 500});
    EXPECT_FALSE(std::ranges::any_of(game->m_pGuideLine->getChildren(), &engine::Node::isVisible));
    driver->up({300, 500});
    EXPECT_EQ(game->m_nGameOrder, eGameOrder_Ready);
}
