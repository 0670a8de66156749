#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "drive/TurnGame.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "popups/NoticeLayer.h"
#include "popups/ResultLayer.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

using namespace testing;

namespace {

constexpr int kRubies = 1000;
constexpr const char* kClaim = "playtime_rewards_bt";

struct Holdings {
    int rubies = 0;
    int thunder = 0;
    int extraBalls = 0;

    static Holdings now() { return {control().m_nRuby, control().m_nItemNum1, control().m_nItemNum2}; }
    bool operator==(const Holdings&) const = default;
};

void PrintTo(const Holdings& held, std::ostream* out) {
    *out << held.rubies << " rubies, " << held.thunder << " thunder, " << held.extraBalls << " extra balls";
}

void endWith(drive::Driver& game, ResultLayer* result) {
    KorvaneGame::getInstance()->addChild(result, board::kZResult, eTag_ResultLayer);
    KorvaneGame::getInstance()->setGameOrder(eGameOrder_End);
    game.step();
}

void awaitButton(drive::Driver& game, int userData) {
    if (!game.waitUntil([&] { return game.findButton(userData).has_value(); }, 10))
        throw std::runtime_error("the button never came");
}

// One screen that promises a reward, and the moments between its save and its claim.
struct Screen {
    const char* name;
    drive::Player player;
    Holdings reward;
    // Plays up to the screen and returns once it has saved its progress.
    std::function<void(drive::Driver&)> open;
    // Each runs after `open`, up to a later moment before the claim.
    std::vector<std::pair<const char*, std::function<void(drive::Driver&)>>> moments;
    std::function<void(drive::Driver&)> claim;
    // What the screen saved besides the reward, as the next launch sees it.
    std::function<bool()> isProgressKept;
};

const Screen kScreens[] = {
    {
        "today mission",
        {.stagesCleared = 100, .rubies = kRubies},
        {.rubies = 200},
        [](drive::Driver& game) {
            drive::startGame(game, eGameKind_Today, control().m_arrTodayMission[0].nStage);
            endWith(game, ResultLayer::createWithtTodayMission(eGameResult_Clear));
        },
        {{"with the fireworks", [](drive::Driver& game) { game.wait(1.5f); }}},
        [](drive::Driver& game) { game.tapButton(ResultLayer::eButton_ClaimMission); },
        [] { return control().isMissionClear(0); },
    },
    {
        "today classic",
        {.stagesCleared = 100, .rubies = kRubies},
        {.rubies = 25 + 50},
        [](drive::Driver& game) {
            drive::startGame(game, eGameKind_TodayClassic);
            KorvaneGame::getInstance()->m_nTurnCount = 100;
            endWith(game, ResultLayer::createWithClassic_continue(99));
            game.tapButton(ResultLayer::eButton_GiveUp);
        },
        {{"with the claim panel up", [](drive::Driver& game) { awaitButton(game, ResultLayer::eButton_ClaimLadder); }}},
        [](drive::Driver& game) { game.tapButton(ResultLayer::eButton_ClaimLadder); },
        [] { return control().m_nTodayMissionBestScore == 100; },
    },
    {
        "milestone box",
        {.stagesCleared = 9, .rubies = kRubies},
        {.thunder = 1},
        [](drive::Driver& game) {
            drive::startGame(game, eGameKind_Stage, 10);
            endWith(game, ResultLayer::createWithStageMode(3, eGameResult_Clear, false));
        },
        {{"while the stars light up", [](drive::Driver& game) { game.wait(0.5f); }},
         {"with the box up",
          [](drive::Driver& game) {
              if (!game.waitUntil([&] { return game.findButton(kClaim).has_value(); }))
                  throw std::runtime_error("no box");
          }}},
        [](drive::Driver& game) { game.tapButton(kClaim); },
        [] { return control().getStageState(10, eTab_Stage) == 3; },
    },
    {
        "bonus board",
        {.stagesCleared = 3, .rubies = kRubies, .etc = {{"eSaveKind_BonusPoint", "48"}}},
        {.rubies = 5},
        [](drive::Driver& game) {
            drive::startGame(game, eGameKind_Classic);
            endWith(game, ResultLayer::createWithClassic_continue(30));
            game.tapButton(ResultLayer::eButton_GiveUp);
            awaitButton(game, ResultLayer::eButton_TakeHalf);
        },
        {{"after the count-up", [](drive::Driver& game) { game.wait(3); }}},
        [](drive::Driver& game) { game.tapButton(ResultLayer::eButton_TakeHalf); },
        [] { return control().m_nBonusPoint >= 50; },
    },
};

class KilledBeforeTheClaim : public TestWithParam<Screen> {
protected:
    // Plays in a child process and ends it with SIGKILL, as a crash or a power cut would: no exit code runs.
    void playAndKill(const std::vector<std::function<void(drive::Driver&)>>& steps) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            drive::Driver game(launch());
            game.skipIntro();
            for (const auto& step : steps)
                step(game);
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the play stopped on its own: " << status;
    }

    drive::Options launch() const { return {.settings = {.dataFolder = m_strData}}; }

    // Starts from the same saves each time.
    void startOver() {
        std::filesystem::remove_all(m_strData);
        drive::Driver({.settings = {.dataFolder = m_strData}, .player = GetParam().player}).skipIntro();
    }

    Holdings expected() const {
        const Holdings& reward = GetParam().reward;
        return {kRubies + reward.rubies, hGameControl::kStartItems + reward.thunder,
                hGameControl::kStartItems + reward.extraBalls};
    }

    support::TempFolder m_folder;
    std::string m_strData = m_folder.path("data/");
};

// Also once the claim is made: the next launch must not pay it again.
TEST_P(KilledBeforeTheClaim, TheNextLaunchPaysWhatNoClaimPaidAndShowsIt) {
    const Screen& screen = GetParam();
    struct Kill {
        std::string moment;
        std::vector<std::function<void(drive::Driver&)>> steps;
        bool claimed = false;
    };
    std::vector<Kill> kills{{"just built", {screen.open}}};
    for (const auto& [moment, step] : screen.moments)
        kills.push_back({moment, {screen.open, step}});
    kills.push_back({"just claimed", {screen.open, screen.claim}, true});

    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        startOver();
        playAndKill(kill.steps);

        drive::Driver game(launch());
        EXPECT_EQ(Holdings::now(), expected());
        EXPECT_TRUE(screen.isProgressKept());
        game.skipIntro();
        game.wait(0.5f);
        if (kill.claimed) {
            EXPECT_FALSE(game.find<NoticeLayer>());
        } else {
            EXPECT_TRUE(game.find<NoticeLayer>()) << "the reward was paid without a word";
            game.tapButton(kClaim);
            EXPECT_FALSE(game.find<NoticeLayer>());
        }
        game.restart();
        EXPECT_EQ(Holdings::now(), expected()) << "paid again";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, KilledBeforeTheClaim, ValuesIn(kScreens), [](const auto& param) {
    std::string name = param.param.name;
    std::ranges::replace(name, ' ', '_');
    return name;
});

} // namespace
