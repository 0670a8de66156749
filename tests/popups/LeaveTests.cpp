// The end screens answer while their count-up or stars are still going on. However early the player leaves, the
// points that the score or the stars earned are added and kept, and a mark that they cross is paid.

#include "PopupDriver.h"

#include "core/RunningScreens.h"
#include "menus/MainMenuScene.h"

#include <filesystem>

namespace {

using Way = std::function<void(PopupDriver&)>;

// One way to leave the end screen, with the name that a failure is traced by.
struct Leave {
    const char* name;
    Way way;
};

// Taps wherever the button is at this moment. The button must exist, as the position is read
// unchecked, so the tests call awaitFirstAnswer beforehand.
void tapNow(PopupDriver& game, int button) {
    game.tap(game.findButton(button)->position);
}

// Returns once the screen's buttons first answer a tap.
void awaitFirstAnswer(PopupDriver& game, int button) {
    ASSERT_TRUE(game.waitUntil([&] { return game.findButton(button).has_value(); }, 3));
}

// Ends the program as a kill would: what the files hold now is all that the next launch finds.
void killAndRelaunch(PopupDriver& game) {
    namespace fs = std::filesystem;
    const fs::path data = game.dataPath();
    const fs::path kept = data.parent_path().string() + "-at-kill";
    // A copy left by an earlier run would make the recursive copy fail on files that already
    // exist.
    fs::remove_all(kept);
    fs::copy(data, kept, fs::copy_options::recursive);
    // Quitting may still write to the files, so the copy is taken before it and put back after it.
    // The data folder has to be removed first, because a rename cannot replace a folder that has
    // content.
    game.quit();
    fs::remove_all(data);
    fs::rename(kept, data);
    game.restart();
}

// Leaves the classic end screen up with its count-up just begun. The bonus points must be set
// before the popup is created, since building the screen adds the score's points to them.
void endClassicAtOnce(PopupDriver& game, int bonusPoints, int score) {
    control().m_nBonusPoint = bonusPoints;
    game.start(eGameKind_Classic);
    game.endWith(ResultLayer::createWithClassic_continue(score));
    game.tapButton(ResultLayer::eButton_GiveUp);
}

// The points are saved when the screen is built; the gauge shows how far the count-up has gone.
int shownPoints(PopupDriver& game) {
    // The gauge is full at 100 points, so its percentage is the number of points; the cast drops a
    // fraction, and 49.6 reads as 49.
    return static_cast<int>(game.result()->m_pGaugeTimer->getPercentage());
}

// Gives 0 when no notice is up and -1 when one is up without an amount, so a failure tells the two
// apart. "X 5" gives 5.
int shownRubies(PopupDriver& game) {
    auto* notice = game.find<NoticeLayer>();
    if (!notice)
        return 0;
    for (const std::string& text : game.texts())
        if (text.starts_with("X "))
            return std::stoi(text.substr(2));
    return -1;
}

// A score of 25 earns 2 points, which take 48 to exactly 50, and crossing that mark pays 5 rubies.
// Every way out has to end with the same two numbers after a kill.
TEST(LeavingEarly, TheClassicScoreStillEarnsAllItsPointsAndTheMarkTheyCross) {
    const Leave kLeaves[] = {
        {"close", [](PopupDriver& game) { tapNow(game, ResultLayer::eButton_Close); }},
        {"retry", [](PopupDriver& game) { tapNow(game, ResultLayer::eButton_RetryClassic); }},
        {"back key", [](PopupDriver& game) { game.back(); }},
        {"background", [](PopupDriver& game) { game.background(); }},
        {"quit", [](PopupDriver& game) { game.quit(); }},
    };
    for (const Leave& leave : kLeaves) {
        SCOPED_TRACE(leave.name);
        PopupDriver game;
        endClassicAtOnce(game, 48, 25);
        awaitFirstAnswer(game, ResultLayer::eButton_Close);
        // Guards the test itself: with the gauge already at 50, leaving would no longer be early.
        ASSERT_LT(shownPoints(game), 50) << "the count-up had already ended";
        leave.way(game);
        killAndRelaunch(game);
        EXPECT_EQ(control().m_nBonusPoint, 50);
        EXPECT_EQ(control().m_nRuby, game.kRubies + 5);
    }
}

TEST(LeavingEarly, EarnsWhatTheWholeCountUpWouldHave) {
    struct Case {
        _gameKind kind;
        int score;
    };
    // From zero points none of these reaches 50: classic gives 3 for 35 and stops at 49 for both
    // 495 and 1000. So no board covers the close button in the round that waits.
    constexpr Case kCases[] = {{eGameKind_Classic, 35},
                               {eGameKind_Classic, 495},
                               {eGameKind_Classic, 1000},
                               {eGameKind_Ball100, 1495},
                               {eGameKind_Ball100, 4600}};
    for (const auto& [kind, score] : kCases) {
        SCOPED_TRACE(testing::Message() << kind << ": " << score);
        PopupDriver game;
        std::array<int, 2> points{};
        // The patient round runs first and fills points[0], the early one points[1]. Both start
        // from zero points in the same program.
        for (const bool early : {false, true}) {
            control().m_nBonusPoint = 0;
            game.start(kind);
            // A game of a hundred balls ends without a continue offer, so there is nothing to give
            // up.
            if (kind == eGameKind_Ball100) {
                game.endWith(ResultLayer::createWith100BallMode(score));
            } else {
                game.endWith(ResultLayer::createWithClassic_continue(score));
                game.tapButton(ResultLayer::eButton_GiveUp);
            }
            awaitFirstAnswer(game, ResultLayer::eButton_Close);
            if (!early)
                game.wait(10);
            tapNow(game, ResultLayer::eButton_Close);
            ASSERT_TRUE(game.waitUntil([] { return runningMainMenu() != nullptr; }));
            points[early] = control().m_nBonusPoint;
        }
        EXPECT_GT(points[false], 0);
        EXPECT_EQ(points[true], points[false]);
    }
}

// The player leaves before the gauge reaches 50, so the half board never comes up and the main
// menu shows its 5 rubies in a notice instead. The restart after the claim shows that they are
// paid once.
TEST(LeavingEarly, TheMainMenuTellsOfTheBoardThatCouldNotShow) {
    PopupDriver game;
    endClassicAtOnce(game, 48, 25);
    awaitFirstAnswer(game, ResultLayer::eButton_Close);
    tapNow(game, ResultLayer::eButton_Close);
    ASSERT_TRUE(game.waitUntil([] { return runningMainMenu() != nullptr; }));
    game.wait(1);
    EXPECT_EQ(shownRubies(game), 5);
    game.tapButton(game.kClaim);
    EXPECT_FALSE(game.find<NoticeLayer>());
    EXPECT_EQ(game.rubiesAfterRestart(), game.kRubies + 5);
    EXPECT_EQ(control().m_nBonusPoint, 50);
}

// Three new stars take 48 points to 51 and cross the mark at 50, worth 5 rubies. The turn-based
// and the real-time game reach the end screen by different paths and must agree on the result.
TEST(LeavingEarly, TheStarsStillEarnAllTheirPoints) {
    struct Case {
        const char* name;
        std::function<void(PopupDriver&)> clear;
        std::function<bool()> isNextStageOn;
    };
    const Case kCases[] = {
        {"turn-based",
         [](PopupDriver& game) {
             game.start(eGameKind_Stage, 4);
             game.endWith(ResultLayer::createWithStageMode(3, eGameResult_Clear, false));
         },
         [] { return PopupDriver::isReady() && control().m_nStage == 5; }},
        {"real-time",
         [](PopupDriver& game) {
             // The result is handed straight to the listener that the scene reports to, so no
             // real-time game has to be played.
             auto host = std::make_shared<exam_gameListener>();
             KorvaneGame::destroyInstance();
             control().m_nGameKind = eGameKind_Nonstop;
             game.show(LiveGame::GameScene::createScene(LiveGame::GameMode::Real, 4, host));
             game.wait(1);
             host->Popup_GameResult({LiveGame::kResultCleared, 0, 4, 3, 0, 0});
             game.step();
         },
         [] { return control().m_nGameKind == eGameKind_Nonstop; }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Three stages cleared in both modes make stage 4 a first clear in either, so all its
        // stars are new.
        PopupDriver game(drive::Options{
            .player = drive::Player{.stagesCleared = 3, .liveStagesCleared = 3, .rubies = PopupDriver::kRubies}});
        control().m_nBonusPoint = 48;
        c.clear(game);
        awaitFirstAnswer(game, ResultLayer::eButton_NextStage);
        // Only one star has been counted on the gauge, so the tap comes with two still to go.
        ASSERT_EQ(shownPoints(game), 49) << "not the first star";
        tapNow(game, ResultLayer::eButton_NextStage);
        EXPECT_TRUE(game.waitUntil(c.isNextStageOn));
        EXPECT_FALSE(game.result());
        EXPECT_EQ(control().m_nBonusPoint, 51);
        EXPECT_EQ(control().m_nRuby, game.kRubies + 5);
        // The same values are checked before and after the kill: the reward may be neither lost
        // nor paid a second time at launch.
        killAndRelaunch(game);
        EXPECT_EQ(control().m_nBonusPoint, 51);
        EXPECT_EQ(control().m_nRuby, game.kRubies + 5);
    }
}

} // namespace
