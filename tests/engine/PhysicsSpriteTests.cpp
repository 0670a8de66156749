/*
 * Checks that a sprite bound to a Box2D body is drawn between the body's previous and current
 * poses, while its plain getters report the body itself. The fixture's step() keeps the old pose
 * and then moves the world, which gives the sprite two ends to blend. What is drawn is observed
 * from outside: visit() sends the child square's quads to a recording renderer, and their centre
 * is compared with that of a square placed by a transform.
 */
#include "SceneTest.h"
#include "engine/Layer.h"
#include "engine/PhysicsSprite.h"
#include "engine/Renderer.h"
#include "support/QuadsOnly.h"

#include <box2d/box2d.h>
#include <gmock/gmock.h>

using namespace engine;

namespace {

// Keeps the centre of every quad drawn.
class CentreRecorder : public support::QuadsOnly {
public:
    void drawQuads(const Material&, std::span<const Vertex> vertices) override {
        // The test quad + 4 <= size() leaves out an incomplete last group, so the inner loop stays
        // inside the span.
        for (std::size_t quad = 0; quad + 4 <= vertices.size(); quad += 4) {
            Vec2 sum;
            for (std::size_t corner = quad; corner < quad + 4; ++corner)
                sum += vertices[corner].position;
            centres.push_back(sum * 0.25f);
        }
    }

    std::vector<Vec2> centres;
};

constexpr float kSquare = 2;

// A body that moves 64 points to the right and turns a quarter anticlockwise in a step of 0.25 s, with a sprite that
// carries a small square.
class PhysicsSpriteTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        b2BodyDef definition;
        definition.type = b2_kinematicBody;
        definition.position = {1, 1};
        definition.linearVelocity = {8, 0};
        // 2π rad/s for 0.25 s is a quarter turn, which the sprite reports as -90 degrees. The 8
        // m/s above gives 2 m, or 64 points at the 32 points a metre that the tests expect, so the
        // body goes from (32, 32) to (96, 32).
        definition.angularVelocity = 2 * b2_pi;
        body = world.CreateBody(&definition);
        sprite = scene()->addChild(PhysicsSprite::create());
        sprite->setBody(body);
        sprite->addChild(LayerColor::create({255, 255, 255, 255}, {kSquare, kSquare}));
    }
    void step() {
        // This must come before Step(), which overwrites the body's pose.
        sprite->keepPose();
        world.Step(0.25f, 1, 1);
    }
    // Where the square's centre is drawn.
    Vec2 drawnCentre() {
        CentreRecorder renderer;
        sprite->visit(renderer, {}, {});
        EXPECT_EQ(renderer.centres.size(), 1u);
        return renderer.centres.empty() ? Vec2{} : renderer.centres.front();
    }
    static Vec2 centreAt(Vec2 position, float degrees) {
        // The square's centre lies off the sprite's origin, so a wrong angle moves it and shows up
        // in the comparison.
        return Transform::place(position, degrees, {1, 1}).apply(Vec2{kSquare / 2, kSquare / 2});
    }

    b2World world{{0, 0}};
    b2Body* body = nullptr;
    PhysicsSprite* sprite = nullptr;
};

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST_F(PhysicsSpriteTest, IsDrawnBetweenTheLastTwoPosesOfItsBodyButReadsTheBody) {
    step();
    // A share of 0.25 gives 32 + 0.25 * 64 = 48 points and 0.25 * -90 = -22.5 degrees.
    for (const auto& [share, position, degrees] : {std::tuple{0.0f, Vec2{32, 32}, 0.0f},
                                                   {0.25f, {48, 32}, -22.5f},
                                                   {0.5f, {64, 32}, -45.0f},
                                                   {1.0f, {96, 32}, -90.0f}}) {
        sprite->setDrawnShare(share);
        expectNear(drawnCentre(), centreAt(position, degrees));
        expectNear(sprite->getDrawnPosition(), position);
        expectNear(sprite->getPosition(), {96, 32});
        EXPECT_NEAR(sprite->getRotation(), -90, 1e-3f);
    }
}

TEST_F(PhysicsSpriteTest, APlacedOrReboundSpriteIsDrawnWhereItNowIsWithoutAStreak) {
    step();
    sprite->setDrawnShare(0.5f);
    // The share is still 0.5 here, so a pose kept from before the placing would show as a point
    // half way to (200, 100).
    sprite->setPosition({200, 100});
    expectNear(sprite->getDrawnPosition(), {200, 100});
    sprite->setRotation(30);
    EXPECT_NEAR(sprite->getDrawnRotation(), 30, 1e-3f);

    b2BodyDef elsewhere;
    elsewhere.position = {10, 20};
    // Gives the sprite a fresh pair of poses from the first body, which binding it to the second
    // must discard.
    step();
    sprite->setBody(world.CreateBody(&elsewhere));
    expectNear(drawnCentre(), centreAt({320, 640}, 0));
}
