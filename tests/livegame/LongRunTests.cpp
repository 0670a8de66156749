/*
 * Plays many shipped stages with random aim and checks every ball after each frame. A new
 * BallWatch goes with each stage and adds up flight times by ball id, and the first ball that
 * breaks a rule ends the test. The seed is fixed, so that a failure can be repeated.
 */
#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"
#include "popups/ResultLayer.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <random>

using namespace LiveGame;

namespace {

constexpr int kStages = 70;
constexpr int kFramesPerStage = 60 * 90;
constexpr int kFramesPerAim = 45;
// A ball may work among the bricks for a long while before it finds the way down.
constexpr float kLongestFlight = 60;
// One step's travel beyond the field, where a ball is found and called home.
constexpr engine::Rect kBounds{-64, 217 - 64, 720 + 128, 909 + 128};

// Follows every ball of a stage from frame to frame.
class BallWatch {
public:
    // A ball in flight must stay within the bounds, keep a speed of 40 and come home in time. One
    // whose body is disabled is not flying, so its clock goes back to 0.
    testing::AssertionResult check(const GameScene& scene) {
        int damageOut = 0;
        for (const BallSprite* ball : scene.GetBallList()) {
            const b2Body& body = *ball->getBody();
            float& flight = m_flights[ball->m_data.m_nId];
            flight = body.IsEnabled() ? flight + drive::kFrameSeconds : 0;
            m_fLongest = std::max(m_fLongest, flight);
            damageOut += ball->m_data.m_nDamage;
            const engine::Vec2 at = ball->getPosition();
            const b2Vec2 velocity = body.GetLinearVelocity();
            if (body.IsEnabled() &&
                (!kBounds.contains(at) || std::abs(velocity.Length() - 40) > 0.1f || flight > kLongestFlight))
                return testing::AssertionFailure() << "ball at " << at.x << ", " << at.y << " with velocity "
                                                   << velocity.x << ", " << velocity.y << " after " << flight << " s";
        }
        // The scene counts the balls out by damage, so a ball that carries 3 stands for three. A
        // ball that vanished or was counted twice would upset the sum.
        if (damageOut != scene.GetBallsOut())
            return testing::AssertionFailure() << "the balls carry " << damageOut << " of " << scene.GetBallsOut();
        return testing::AssertionSuccess();
    }

    float m_fLongest = 0;

private:
    std::map<int, float> m_flights;
};

} // namespace

TEST(LiveLongRun, NoBallIsLostOrTrappedOnTheShippedMaps) {
    // The large sum of rubies pays for the continues, whose price goes up within a stage.
    drive::Driver game({.player = drive::Player{.stagesCleared = 250, .rubies = 9999999}});
    game.skipIntro();
    control().m_nGameKind = eGameKind_Nonstop;
    std::mt19937 random(7);
    float longest = 0;

    for (int round = 0; round < kStages; ++round) {
        // The steps widen from round to round, 38, 39, 42, 47 and so on up to 4799, so few rounds
        // reach far into the game. The 70 rounds use each of the 35 ball kinds twice.
        const int stage = 38 + round * round;
        control().m_nBallKind = round % 35;
        game.show(GameScene::createScene(GameMode::Real, stage, std::make_shared<exam_gameListener>()));
        const GameScene& scene = *game.find<GameScene>();
        BallWatch watch;
        for (int frame = 0; frame < kFramesPerStage && !scene.IsEnded(); ++frame) {
            // A pause here is taken for a failed stage, and the continue keeps it going until it
            // ends or its frames run out.
            if (scene.IsPaused())
                game.tapButton(ResultLayer::eButton_Continue);
            else if (frame % kFramesPerAim == 0)
                game.tap(engine::Vec2(random() % 720, 220 + random() % 700));
            game.step();
            ASSERT_TRUE(watch.check(scene)) << "stage " << stage << ", ball kind " << control().m_nBallKind;
        }
        // A score shows that bricks were really broken; without it a stage where nothing happened
        // would pass.
        EXPECT_GT(scene.GetScore(), 0) << stage;
        longest = std::max(longest, watch.m_fLongest);
    }
    std::cout << "longest flight: " << longest << " s\n";
    EXPECT_TRUE(game.missing().empty());
}
