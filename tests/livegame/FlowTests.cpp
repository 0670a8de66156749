/*
 * Plays whole stages through menus, popups and scene changes, then checks what the player is left
 * with: stars, rubies, the stage number, the bricks on the field. The tests start from the
 * fixture's launch, enter or play, and each of these builds a new driver, so a loop that calls one
 * per round starts afresh. After a tap that replaces the scene, awaitNewScene has to run before
 * scene() is used again, or the checks would read the stage that is going away.
 */
#include "LiveTest.h"

#include "core/hGameControl.h"
#include "engine/Director.h"
#include "livegame/Resources.h"
#include "livegame/exam_gameListener.h"
#include "menus/shopLayer.h"
#include "popups/PauseLayer.h"
#include "popups/ResultLayer.h"

namespace live {

using namespace LiveGame;
using enum BlockKind;
using testing::IsEmpty;

using LiveFlow = LiveTest;

namespace {

int savedStars(int stage) {
    return control().getStageState(stage, eTab_Nonstop);
}

// The brick stands in the column of the straight stream and takes three points of damage, so
// play() alone clears the stage without any aiming.
Map oneBrickOnRow(int row) {
    return {{{{kMiddle, row}, Square, 3}}};
}

} // namespace

TEST_F(LiveFlow, AClearSavesMoreStarsTheHigherTheBricksBreak) {
    // The score is ten times the row in which the brick breaks, so these rows give 50, 60 and 100
    // points. Rows 5 and 6 stand on either side of the step from one star to two.
    for (const auto& [row, stars] : {std::pair{5, 1}, {6, 2}, {10, 3}}) {
        play(oneBrickOnRow(row));
        awaitButton(ResultLayer::eButton_NextStage);
        EXPECT_EQ(scene().GetScore(), 10 * row);
        // The stars are read after a restart, so they must have been saved and not merely kept in
        // memory.
        game->restart();
        EXPECT_EQ(savedStars(1), stars);
        EXPECT_EQ(savedStars(2), 0);
    }
    EXPECT_THAT(game->missing(), IsEmpty());
}

TEST_F(LiveFlow, NextStartsTheFollowingStageUnderItsOwnNumber) {
    play(oneBrickOnRow(10));
    awaitButton(ResultLayer::eButton_NextStage);
    game->tapButton(ResultLayer::eButton_NextStage);
    awaitNewScene();
    EXPECT_EQ(scene().GetStage(), 2);
    EXPECT_EQ(control().m_nStage, 2);

    // Stage 2 has the same map, because launch writes it for all stages. Its clear therefore earns
    // three stars as well, and they must be saved under 2.
    awaitStart();
    game->tap({360, 700});
    awaitButton(ResultLayer::eButton_NextStage);
    game->tapButton(ResultLayer::eButton_Close);
    awaitNewScene();
    EXPECT_TRUE(isAtMenu());
    EXPECT_EQ(savedStars(2), 3);
}

TEST_F(LiveFlow, AContinueClearsThreeRowsAndCostsMoreEachTime) {
    // The first descent takes these bricks to rows 0, 2, 3 and 12. The continue clears rows 0 to
    // 2, which leaves the brick that began on row 4 and the keeper.
    play({{kDoom, {{0, 3}, Square, 9999}, {{0, 4}, Square, 9999}, kKeeper}});
    awaitButton(ResultLayer::eButton_Continue);
    EXPECT_GT(timesHeard(kSoundWarning), 0);
    game->tapButton(ResultLayer::eButton_Continue);
    game->wait(0.2f);
    EXPECT_EQ(rubies(), kRubies - 200);
    EXPECT_THAT(scene().GetBlockList(), testing::UnorderedElementsAre(Cell{0, 3}, Cell{0, 12}));

    // The brick left on row 3 needs three more descents to reach row 0, about 12 seconds, which
    // fits in the 15 that awaitButton allows.
    awaitButton(ResultLayer::eButton_Continue);
    game->tapButton(ResultLayer::eButton_Continue);
    EXPECT_EQ(rubies(), kRubies - 200 - 300);
    EXPECT_FALSE(scene().IsPaused());
}

TEST_F(LiveFlow, AFailureCanBeRetriedOrLeft) {
    play({{kDoom}});
    awaitButton(ResultLayer::eButton_GiveUp);
    game->tapButton(ResultLayer::eButton_GiveUp);
    awaitButton(ResultLayer::eButton_RetryStage);
    game->tapButton(ResultLayer::eButton_RetryStage);
    awaitNewScene();
    EXPECT_EQ(scene().GetStage(), 1);
    // Full durability on the starting cell shows that the retry has loaded the map anew.
    EXPECT_EQ(hpAt(kDoom.cell), kDoom.hp);

    awaitStart();
    game->tap({360, 700});
    awaitButton(ResultLayer::eButton_GiveUp);
    // The second failure goes the same way with the back key alone: once to give up, once more to
    // leave for the menu.
    game->back();
    awaitButton(ResultLayer::eButton_RetryStage);
    game->back();
    awaitNewScene();
    EXPECT_TRUE(isAtMenu());
    EXPECT_EQ(savedStars(1), 0);
    EXPECT_EQ(rubies(), kRubies);
}

TEST_F(LiveFlow, AnUnplayableMapGoesHomeWithoutAResult) {
    for (const char* json :
         {"", "{broken", R"({"ballCount":9,"blockKindList":[300,400]})", R"({"ballCount":9,"blockKindList":[1,1]})"}) {
        launch({{kKeeper}});
        // The bad map has to be written after launch, which fills all the map files, and before
        // the card is tapped. The last of the four lists bricks without durabilities, and those
        // read as 0.
        writeMap(1, json);
        tapStageCard(1);
        // The stage does open for a moment, or tapStageCard would throw, and then it must find its
        // own way back within two seconds.
        EXPECT_TRUE(game->waitUntil([&] { return isAtMenu(); }, 2)) << json;
        EXPECT_EQ(savedStars(1), 0) << json;
    }
}

TEST_F(LiveFlow, ABadObstacleIndexOrAnOverhangingBrickStillPlays) {
    launch({.obstacles = {{{3, 3}, HardSquare}}});
    // launch writes a single obstacle layout, at index 0, so index 1 points past the list. The two
    // bricks sit at the first and last of the eleven places, and both must be on the field.
    writeMap(
        1,
        R"({"ballCount":9,"hardBlockIndex":1,"blockKindList":[112,0,0,0,0,0,0,0,0,0,107],"blockHpList":[1,0,0,0,0,0,0,0,0,0,1]})");
    tapStageCard(1);
    awaitStart();
    EXPECT_EQ(scene().GetBlockList().size(), 2u);
    game->tap({360, 700});
    awaitButton(ResultLayer::eButton_Continue);
}

TEST_F(LiveFlow, ThePauseHoldsTheGameAndTheBackKeyTogglesIt) {
    play({{kKeeper}});
    game->back();
    // Two descents' worth of time passes under the pause. The keeper must still be on row 13, and
    // once play goes on it needs a full descent to reach row 12.
    game->wait(2 * kDescentSeconds);
    EXPECT_TRUE(game->find<PauseLayer>());
    EXPECT_EQ(hpAt(kKeeper.cell), kKeeper.hp);
    game->back();
    game->wait(kDescentSeconds + 0.1f);
    EXPECT_EQ(hpAt(kKeeper.cell + Cell{0, -1}), kKeeper.hp);
}

TEST_F(LiveFlow, EveryTripToTheBackgroundPausesAndNoneClosesAPopup) {
    play({{kKeeper}});
    for (int trip = 0; trip < 3; ++trip) {
        // The second trip finds the pause already open. It must leave it there, not toggle it as
        // the back key does.
        for (int again = 0; again < 2; ++again) {
            game->background();
            game->foreground();
            ASSERT_TRUE(game->find<PauseLayer>());
        }
        game->tapButton(PauseLayer::eButton_Continue);
        EXPECT_FALSE(scene().IsPaused());
    }
}

TEST_F(LiveFlow, BrickSoundsSurviveLeavingFromThePause) {
    const Map wall{{{{kMiddle, 9}, Square, 9999}}};
    for (const int way : {PauseLayer::eButton_MainMenu, PauseLayer::eButton_Retry}) {
        play(wall);
        // Leaving only after the first hit makes sure that brick sounds are in use when the scene
        // goes away.
        ASSERT_TRUE(game->waitUntil([&] { return timesHeard(kSoundHit) > 0; }));
        confirmInPause(way);
        EXPECT_EQ(isAtMenu(), way == PauseLayer::eButton_MainMenu);
        if (isAtMenu())
            tapStageCard(1);
        awaitStart();
        // Without this the hits of the stage just left would count towards the new one.
        game->clearRecords();
        game->tap({360, 700});
        game->wait(1.5f);
        EXPECT_GT(timesHeard(kSoundHit), 5);
    }
}

TEST_F(LiveFlow, AFingerHeldOnAButtonOpensNoSecondPopup) {
    for (const char* image : {"bt_ballchange", "bt_item1"}) {
        play({{kDoom}});
        game->wait(0.3f);
        // The finger goes down while the stage runs and comes up only after the failure popup has
        // appeared. That release must neither open the shop nor buy the item.
        const engine::Vec2 button = game->findButton(image).value().position;
        game->down(button);
        awaitButton(ResultLayer::eButton_Continue);
        game->up(button);
        EXPECT_FALSE(game->find<shopLayer>());
        EXPECT_EQ(rubies(), kRubies);
    }
}

TEST_F(LiveFlow, TheButtonsAreDeadBetweenTheResultAndTheNextStage) {
    play(oneBrickOnRow(10));
    // Both positions are noted while the buttons can still be found, because the taps come when
    // the stage is on its way out.
    game->wait(0.2f);
    const engine::Vec2 item = game->findButton("bt_item1").value().position;
    const engine::Vec2 ballShop = game->findButton("bt_ballchange").value().position;
    awaitButton(ResultLayer::eButton_NextStage);
    game->tapButton(ResultLayer::eButton_NextStage);
    // The popup is gone but the old scene still stands, as the check for stage 1 below confirms.
    // The rubies are counted from here, so a change made by the clear itself does not matter.
    ASSERT_TRUE(game->waitUntil([&] { return !game->find<ResultLayer>(); }));
    const int before = rubies();
    game->tap(item);
    game->tap(ballShop);
    EXPECT_EQ(scene().GetStage(), 1);
    EXPECT_EQ(rubies(), before);
    EXPECT_FALSE(game->find<shopLayer>());
}

TEST_F(LiveFlow, AShopThatDiesWithTheSceneAnswersNobodyAndTheListenerIsReleased) {
    launch({{kKeeper}});
    // The scene is created directly and not through a stage card, so the test sets the game kind
    // itself.
    control().m_nGameKind = eGameKind_Nonstop;
    auto listener = std::make_shared<exam_gameListener>();
    game->show(GameScene::createScene(GameMode::Real, 1, listener));
    awaitStart();
    game->tapButton("bt_ballchange");
    ASSERT_TRUE(game->find<shopLayer>());
    game->show(engine::Scene::create());
    game->step();
    EXPECT_EQ(listener->GetGameScene(), nullptr);
    // The one reference left is the test's own, so neither the scene nor the shop still holds the
    // listener.
    EXPECT_EQ(listener.use_count(), 1);
    game->background();
}

TEST_F(LiveFlow, ABallChosenInTheShopReplacesThoseInFlight) {
    // A flower has the body of a circle, so only its image tells the change.
    constexpr int kSmallCircle = 0, kSmallFlower = 6, kLargeStar = 33;
    play({{kKeeper}});
    for (const int kind : {kSmallCircle, kSmallFlower, kLargeStar}) {
        game->tapButton("bt_ballchange");
        control().m_nBallKind = kind;
        game->back();
        game->wait(3);
        ASSERT_FALSE(scene().GetBallList().empty());
        for (const BallSprite* ball : scene().GetBallList()) {
            ASSERT_EQ(ball->m_data.m_fRadius * 2, control().getNowBallSize()) << kind;
            ASSERT_EQ(ball->getTexture(), engine::Texture::load(control().getBallName(kind, 1))) << kind;
        }
    }
}

TEST_F(LiveFlow, EachEarlyStageShowsItsTipUntilTheFirstTouch) {
    const std::tuple<int, const char*, const char*> pages[] = {
        {1, "follow your finger", "tip_bg"},      {7, "whole row", "laser_horizon"},
        {11, "whole column", "laser_verti"},      {15, "whole row", "bomb_horizon"},
        {22, "row and its column", "bomb_cross"}, {23, "more balls", "special_ball_1"},
    };
    for (const auto& [stage, words, image] : pages) {
        // enter marks the stages before this one as cleared, so that its card can be tapped.
        enter({{kKeeper}}, stage);
        EXPECT_TRUE(game->hasText(words) && game->hasImage(image)) << stage;
        EXPECT_FALSE(game->findButton("bt_item1"));
        game->tap({360, 700});
        EXPECT_FALSE(game->hasText(words) || game->hasImage("touch_text")) << stage;
    }
    enter({{kKeeper}}, 5);
    EXPECT_FALSE(game->hasImage("tip_bg"));
}

TEST_F(LiveFlow, LaterStagesDrawFromAllThirteenPages) {
    launch({{kKeeper}});
    std::set<std::vector<std::string>> pages;
    // The page is drawn at random for each new scene, hence the many rounds. A page is told apart
    // by its images together with its last text, and the set drops repeats.
    for (int round = 0; round < 300 && pages.size() < 13; ++round) {
        game->show(GameScene::createScene(GameMode::Real, 24, std::make_shared<exam_gameListener>()));
        awaitStart();
        auto page = game->images();
        page.push_back(game->texts().back());
        pages.insert(page);
    }
    EXPECT_EQ(pages.size(), 13u);
    EXPECT_THAT(game->missing(), IsEmpty());
}

TEST_F(LiveFlow, TheBallPageNamesTheDamageUnderEachBall) {
    launch({{kKeeper}});
    for (int round = 0; round < 300 && !game->hasText("Damage"); ++round) {
        game->show(GameScene::createScene(GameMode::Real, 24, std::make_shared<exam_gameListener>()));
        awaitStart();
    }
    std::vector<std::string> labels = game->texts();
    // Only the labels stay, in the order in which the scene gives them, so the check covers their
    // order as well as their number.
    std::erase_if(labels, [](const std::string& text) { return !text.ends_with("Damage"); });
    EXPECT_THAT(labels, testing::ElementsAre("1 Damage", "2 Damage", "3 Damage", "4 Damage", "5 Damage", "6 Damage",
                                             "7 Damage"));
}

} // namespace live
