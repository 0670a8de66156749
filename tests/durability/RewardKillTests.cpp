#include "core/SaveFiles.h"
#include "core/hGameControl.h"
#include "drive/Driver.h"
#include "drive/TurnGame.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"
#include "popups/NoticeLayer.h"
#include "popups/ResultLayer.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <filesystem>

#include <fmt/core.h>

using namespace testing;

// Every save replaces its file with a rename, so the renames count the finished writes. A process armed with a number
// ends itself with SIGKILL right after that write: between it and the next, the one place where a kill can fall
// between two saves that belong together.
// A file name set in g_strFailingFile makes every save of that file fail, as a full disk would, and leaves the file as
// it was.
namespace {
int g_nRenames = 0;
int g_nKillAtRename = 0;
std::string g_strFailingFile;
} // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    if (!g_strFailingFile.empty() && std::string_view(to).ends_with(g_strFailingFile)) {
        errno = ENOSPC;
        return -1;
    }
    const int result = renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (++g_nRenames == g_nKillAtRename)
        raise(SIGKILL);
    return result;
}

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

// By its user data or its image.
template <class Key>
void awaitButton(drive::Driver& game, Key key) {
    if (!game.waitUntil([&] { return game.findButton(key).has_value(); }, 10))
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

void PrintTo(const Screen& screen, std::ostream* out) {
    *out << screen.name;
}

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
        // None comes for a best that could not be saved.
        [](drive::Driver& game) {
            if (game.findButton(ResultLayer::eButton_ClaimLadder))
                game.tapButton(ResultLayer::eButton_ClaimLadder);
        },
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
         {"with the box up", [](drive::Driver& game) { awaitButton(game, kClaim); }}},
        [](drive::Driver& game) { game.tapButton(kClaim); },
        [] { return control().getStageState(10, eTab_Stage) == 3; },
    },
    {
        "real-time milestone box",
        {.stagesCleared = 200, .liveStagesCleared = 19, .rubies = kRubies},
        {.rubies = 50},
        [](drive::Driver& game) {
            auto host = std::make_shared<exam_gameListener>();
            KorvaneGame::destroyInstance();
            control().m_nGameKind = eGameKind_Nonstop;
            game.show(LiveGame::GameScene::createScene(LiveGame::GameMode::Real, 20, host));
            game.wait(1);
            host->Popup_GameResult({LiveGame::kResultCleared, 0, 20, 3, 0, 0});
            game.step();
        },
        {{"with the box up", [](drive::Driver& game) { awaitButton(game, kClaim); }}},
        [](drive::Driver& game) { game.tapButton(kClaim); },
        [] { return control().getStageState(20, eTab_Nonstop) == 3; },
    },
    {
        "bonus board",
        {.stagesCleared = 3, .rubies = kRubies, .etc = {{"eSaveKind_BonusPoint", "48"}}},
        {.rubies = 5},
        [](drive::Driver& game) {
            drive::startGame(game, eGameKind_Classic);
            endWith(game, ResultLayer::createWithClassic_continue(30));
            game.tapButton(ResultLayer::eButton_GiveUp);
            // None comes for points that could not be saved.
            (void)game.waitUntil([&] { return game.findButton(ResultLayer::eButton_TakeHalf).has_value(); }, 10);
        },
        {{"after the count-up", [](drive::Driver& game) { game.wait(3); }}},
        [](drive::Driver& game) {
            if (game.findButton(ResultLayer::eButton_TakeHalf))
                game.tapButton(ResultLayer::eButton_TakeHalf);
        },
        [] { return control().m_nBonusPoint >= 50; },
    },
};

const Screen kInstantRewards[] = {
    {
        "play-time reward",
        {.stagesCleared = 3, .rubies = kRubies},
        {.rubies = 30},
        [](drive::Driver& game) { game.tapButton("playtime_on"); },
        {},
        [](drive::Driver& game) { game.tapButton(kClaim); },
        [] {
            const auto stored = engine::plist::read(control().rewardTimePath());
            return stored && stored->contains(save::kRewardTimeKey);
        },
    },
    {
        "seven-day reward",
        {.stagesCleared = 3, .rubies = kRubies},
        {.rubies = 500},
        [](drive::Driver&) {},
        {},
        [](drive::Driver& game) {
            control().m_bNoAds = true; // the track takes the place of the products
            game.tapButton("mode_shop");
            game.wait(0.5f);
        },
        [] { return control().m_nTodayBonusCount[0] != 0; },
    },
    {
        "bonus board left early",
        {.stagesCleared = 3, .rubies = kRubies, .etc = {{"eSaveKind_BonusPoint", "48"}}},
        {.rubies = 5},
        [](drive::Driver& game) {
            drive::startGame(game, eGameKind_Classic);
            endWith(game, ResultLayer::createWithClassic_continue(25));
            game.tapButton(ResultLayer::eButton_GiveUp);
            awaitButton(game, ResultLayer::eButton_Close);
        },
        {},
        // While the count-up still goes on, which adds the points that it has not reached.
        [](drive::Driver& game) {
            game.tap(game.findButton(ResultLayer::eButton_Close)->position);
            game.wait(1);
        },
        [] { return control().m_nBonusPoint >= 50; },
    },
    {
        "quest",
        {.stagesCleared = 3, .rubies = kRubies, .saved = {{"eSaveKind_TodayQuestInfo", "260615,0,0,1,0,0,"}}},
        {.rubies = 10},
        [](drive::Driver& game) { game.tapButton("main_bt_quest"); },
        {},
        [](drive::Driver& game) { game.tapButton("quest_bt_reward"); },
        [] { return control().m_arrTodayQuest[eDailyQuest_PlayClassic].isTaken(); },
    },
};

using Steps = std::vector<std::function<void(drive::Driver&)>>;

// Where the writes are counted from: the steps come after the intro, or they include it.
enum class From { TheMainMenu, TheLaunch };

// Plays in a child process and ends it with SIGKILL, as a crash or a power cut would: no exit code runs. With
// `killAtWrite` it ends right after that write, if the steps get so far. Returns the writes that the steps made.
int playAndKill(const drive::Options& options, const Steps& steps, int killAtWrite = 0, From from = From::TheMainMenu) {
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const auto arm = [killAtWrite] {
            g_nRenames = 0;
            g_nKillAtRename = killAtWrite;
        };
        if (from == From::TheLaunch)
            arm();
        drive::Driver game(options);
        if (from == From::TheMainMenu) {
            game.skipIntro();
            arm();
        }
        for (const auto& step : steps)
            step(game);
        if (write(ends[1], &g_nRenames, sizeof g_nRenames) != sizeof g_nRenames)
            _exit(EXIT_FAILURE);
        raise(SIGKILL);
    }
    close(ends[1]);
    int writes = 0;
    const bool toTheEnd = read(ends[0], &writes, sizeof writes) == sizeof writes;
    close(ends[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the play stopped on its own: " << status;
    return toTheEnd ? writes : -1;
}

// The box that the main menu shows for a reward that a launch handed over, taken.
void takeTheShownReward(drive::Driver& game, const Holdings& reward) {
    for (const int amount : {reward.rubies, reward.thunder, reward.extraBalls}) {
        if (amount == 0)
            continue;
        ASSERT_TRUE(game.waitUntil([&] { return game.find<NoticeLayer>() != nullptr; }, 1))
            << "the reward was paid without a word";
        EXPECT_TRUE(game.hasText(fmt::format("X {}", amount)));
        game.tapButton(kClaim);
        EXPECT_FALSE(game.find<NoticeLayer>());
    }
}

void expectNoBoxComes(drive::Driver& game) {
    game.wait(1);
    EXPECT_FALSE(game.find<NoticeLayer>()) << "shown again";
}

class RewardKills : public TestWithParam<Screen> {
protected:
    int playAndKill(const Steps& steps, int killAtWrite = 0, From from = From::TheMainMenu) {
        return ::playAndKill(launch(), steps, killAtWrite, from);
    }

    drive::Options launch() const { return {.settings = {.dataFolder = m_strData}}; }

    // Starts from the same saves each time.
    void startOver() {
        std::filesystem::remove_all(m_strData);
        drive::Driver({.settings = {.dataFolder = m_strData}, .player = GetParam().player}).skipIntro();
    }

    static Holdings before() { return {kRubies, hGameControl::kStartItems, hGameControl::kStartItems}; }

    Holdings expected() const {
        const Holdings& reward = GetParam().reward;
        return {kRubies + reward.rubies, hGameControl::kStartItems + reward.thunder,
                hGameControl::kStartItems + reward.extraBalls};
    }

    // Each write, from the screen's start to its claim, is the last before a kill once.
    void killAfterEachWrite() {
        const Screen& screen = GetParam();
        const std::vector<std::function<void(drive::Driver&)>> steps{screen.open, screen.claim};
        startOver();
        const int writes = playAndKill(steps);
        ASSERT_GT(writes, 0);
        std::printf("%s: killed after each of its %d writes\n", screen.name, writes);

        for (int write = 1; write <= writes; ++write) {
            SCOPED_TRACE(testing::Message() << "killed after write " << write << " of " << writes);
            startOver();
            ASSERT_EQ(playAndKill(steps, write), -1);
            {
                drive::Driver game(launch());
                // Without its progress the reward can still be earned.
                EXPECT_EQ(Holdings::now(), screen.isProgressKept() ? expected() : before());
                if (write == writes) {
                    EXPECT_TRUE(screen.isProgressKept()) << "the screen's progress was never saved";
                }
            }
            drive::Driver game(launch());
            EXPECT_EQ(Holdings::now(), screen.isProgressKept() ? expected() : before()) << "paid again";
        }
    }

    // One file of the path cannot be written at a time, first while the screen saves and pays, then while the next
    // launch pays what the screen left: every reward is paid once, over the launches that follow.
    void failEachFileInTurn() {
        const Screen& screen = GetParam();
        const std::string files[] = {save::kEtcFile, save::kGameFile, save::kStageFile};
        for (const std::string& file : files) {
            for (const bool atTheLaunch : {false, true}) {
                SCOPED_TRACE(file + (atTheLaunch ? " cannot be written at the next launch" : " cannot be written"));
                startOver();
                if (atTheLaunch) {
                    playAndKill({screen.open});
                    g_strFailingFile = file;
                } else {
                    drive::Driver game(launch());
                    game.skipIntro();
                    g_strFailingFile = file;
                    screen.open(game);
                    screen.claim(game);
                }
                launchAndTakeTheBoxes();
                g_strFailingFile.clear();
                for (int launch = 1; launch <= 3; ++launch) {
                    const auto game = launchAndTakeTheBoxes();
                    EXPECT_EQ(Holdings::now(), screen.isProgressKept() ? expected() : before()) << "launch " << launch;
                }
            }
        }
    }

    std::unique_ptr<drive::Driver> launchAndTakeTheBoxes() const {
        auto game = std::make_unique<drive::Driver>(launch());
        game->skipIntro();
        game->wait(0.5f);
        for (int box = 0; box < kOwedKindCount && game->find<NoticeLayer>(); ++box) {
            game->tapButton(kClaim);
            game->step();
        }
        return game;
    }

    support::TempFolder m_folder;
    std::string m_strData = m_folder.path("data/");
};

// Screens that save their progress and wait for a claim.
class KilledBeforeTheClaim : public RewardKills {};
// Screens that save and pay at one press.
class KilledWhileItPays : public RewardKills {};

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

// The launch pays what the screen promised: a second kill, in its intro or after any of its writes up to the box
// being taken, must lose neither the reward nor its box.
TEST_P(KilledBeforeTheClaim, AKillDuringTheNextLaunchKeepsTheNoticeOfWhatItPaid) {
    const Screen& screen = GetParam();
    startOver();
    playAndKill({screen.open});
    const std::string killedOnTheScreen = m_folder.path("killed/");
    std::filesystem::copy(m_strData, killedOnTheScreen);
    const auto backToTheScreen = [&] {
        std::filesystem::remove_all(m_strData);
        std::filesystem::copy(killedOnTheScreen, m_strData);
    };
    const Steps toTheBox{[](drive::Driver& game) { game.skipIntro(); },
                         [&](drive::Driver& game) { takeTheShownReward(game, screen.reward); }};
    const int writes = playAndKill(toTheBox, 0, From::TheLaunch);
    ASSERT_GT(writes, 0);
    std::printf("%s: the next launch killed after each of its %d writes\n", screen.name, writes);

    struct Kill {
        std::string moment;
        Steps steps;
        int atWrite = 0;
    };
    std::vector<Kill> kills{{"in the intro", {[](drive::Driver& game) { game.wait(0.5f); }}}};
    for (int write = 1; write <= writes; ++write)
        kills.push_back({fmt::format("after write {} of {}", write, writes), toTheBox, write});
    for (const Kill& kill : kills) {
        SCOPED_TRACE(kill.moment);
        backToTheScreen();
        playAndKill(kill.steps, kill.atWrite, From::TheLaunch);

        drive::Driver game(launch());
        EXPECT_EQ(Holdings::now(), expected());
        game.skipIntro();
        // The last write is the one that forgets the box once it is taken.
        if (kill.atWrite != writes)
            takeTheShownReward(game, screen.reward);
        expectNoBoxComes(game);
        game.restart();
        game.skipIntro();
        expectNoBoxComes(game);
        EXPECT_EQ(Holdings::now(), expected()) << "paid again";
    }
}

TEST_P(KilledBeforeTheClaim, NoKillBetweenTwoWritesLosesTheRewardOrPaysItTwice) {
    killAfterEachWrite();
}

TEST_P(KilledWhileItPays, NoKillBetweenTwoWritesLosesTheRewardOrPaysItTwice) {
    killAfterEachWrite();
}

TEST_P(KilledBeforeTheClaim, AFileThatCannotBeWrittenNeitherLosesTheRewardNorPaysItTwice) {
    failEachFileInTurn();
}

TEST_P(KilledWhileItPays, AFileThatCannotBeWrittenNeitherLosesTheRewardNorPaysItTwice) {
    failEachFileInTurn();
}

template <class Param>
std::string nameOf(const TestParamInfo<Param>& screen) {
    std::string name = screen.param.name;
    std::ranges::replace_if(
        name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, KilledBeforeTheClaim, ValuesIn(kScreens), nameOf<Screen>);
INSTANTIATE_TEST_SUITE_P(Screens, KilledWhileItPays, ValuesIn(kInstantRewards), nameOf<Screen>);

} // namespace

namespace {

// What an end screen earns, as the next launch finds it once its rewards are settled.
struct Earned {
    int bonusPoints = 0;
    int rubies = kRubies;
    int classicBest = 0;
    int stageStars = 0; // of stage 4 of each tab
    int liveStars = 0;
    bool missionClear = false;
    int todayBest = 0;
    // The progress of the quests that an end screen moves on: the first clears of each tab, the stars, the results.
    std::array<int, 4> quests{};

    static Earned now() {
        const auto& main = control().m_arrMainQuest;
        return {control().m_nBonusPoint,
                control().m_nRuby,
                control().m_nClassicBestScore,
                control().getStageState(4, eTab_Stage),
                control().getStageState(4, eTab_Nonstop),
                control().isMissionClear(0),
                control().m_nTodayMissionBestScore,
                {main[eMainQuest_ClearStage].nProgress, main[eMainQuest_ClearNonstop].nProgress,
                 main[eMainQuest_Stars].nProgress, control().m_arrTodayQuest[eDailyQuest_StageResult].nProgress}};
    }
    bool operator==(const Earned&) const = default;
};

void PrintTo(const Earned& earned, std::ostream* out) {
    *out << earned.bonusPoints << " points, " << earned.rubies << " rubies, best " << earned.classicBest << ", stars "
         << earned.stageStars << " and " << earned.liveStars << (earned.missionClear ? ", mission" : "")
         << ", today's best " << earned.todayBest << ", quests " << testing::PrintToString(earned.quests);
}

// Every screen starts from a gauge at 48, where the points to come reach the first board and its 5 rubies.
struct EndScreen {
    const char* name;
    // Up to the moment before the game ends.
    std::function<void(drive::Driver&)> play;
    std::function<void(drive::Driver&)> end;
    // What waiting on the screen leaves, boards untaken.
    Earned waited;
};

void PrintTo(const EndScreen& screen, std::ostream* out) {
    *out << screen.name;
}

void endClassic(drive::Driver& game, int score) {
    endWith(game, ResultLayer::createWithClassic_continue(score));
    game.tapButton(ResultLayer::eButton_GiveUp);
}

// For the real-time game, which ends through its host.
std::shared_ptr<exam_gameListener> g_pLiveHost;

const EndScreen kEndScreens[] = {
    {"classic",
     [](drive::Driver& game) { drive::startGame(game, eGameKind_Classic); },
     [](drive::Driver& game) { endClassic(game, 30); },
     {.bonusPoints = 51, .rubies = kRubies + 5, .classicBest = 30}},
    {"100 balls",
     [](drive::Driver& game) { drive::startGame(game, eGameKind_Ball100); },
     [](drive::Driver& game) { endWith(game, ResultLayer::createWith100BallMode(3 * 1500)); },
     {.bonusPoints = 51, .rubies = kRubies + 5}},
    {"turn-based stage",
     [](drive::Driver& game) { drive::startGame(game, eGameKind_Stage, 4); },
     [](drive::Driver& game) { endWith(game, ResultLayer::createWithStageMode(3, eGameResult_Clear, false)); },
     {.bonusPoints = 51, .rubies = kRubies + 5, .stageStars = 3, .quests = {1, 0, 3, 1}}},
    {"real-time stage",
     [](drive::Driver& game) {
         g_pLiveHost = std::make_shared<exam_gameListener>();
         KorvaneGame::destroyInstance();
         control().m_nGameKind = eGameKind_Nonstop;
         game.show(LiveGame::GameScene::createScene(LiveGame::GameMode::Real, 4, g_pLiveHost));
         game.wait(1);
     },
     [](drive::Driver& game) {
         g_pLiveHost->Popup_GameResult({LiveGame::kResultCleared, 0, 4, 3, 0, 0});
         game.step();
     },
     {.bonusPoints = 51, .rubies = kRubies + 5, .liveStars = 3, .quests = {0, 1, 0, 1}}},
    {"today mission",
     [](drive::Driver& game) { drive::startGame(game, eGameKind_Today, control().m_arrTodayMission[0].nStage); },
     [](drive::Driver& game) { endWith(game, ResultLayer::createWithtTodayMission(eGameResult_Clear)); },
     {.bonusPoints = 48, .rubies = kRubies + 200, .missionClear = true}},
    {"today classic",
     [](drive::Driver& game) {
         drive::startGame(game, eGameKind_TodayClassic);
         KorvaneGame::getInstance()->m_nTurnCount = 100;
     },
     [](drive::Driver& game) { endClassic(game, 99); },
     {.bonusPoints = 48, .rubies = kRubies + 75, .todayBest = 100}},
};

class EndScreenKills : public TestWithParam<EndScreen> {
protected:
    drive::Options launch() const { return {.settings = {.dataFolder = m_strData}}; }

    void startOver() {
        std::filesystem::remove_all(m_strData);
        const drive::Player player{
            .stagesCleared = 3, .liveStagesCleared = 3, .rubies = kRubies, .etc = {{"eSaveKind_BonusPoint", "48"}}};
        drive::Driver({.settings = {.dataFolder = m_strData}, .player = player}).skipIntro();
    }

    support::TempFolder m_folder;
    std::string m_strData = m_folder.path("data/");
};

// The writes are counted from the end of the game. Each is once the last before a kill, and the next launch must
// find what waiting on the screen would have left; a new screen then adds nothing, and a further launch pays nothing.
TEST_P(EndScreenKills, AKillAfterAnyWriteLeavesWhatWaitingLeavesAndNothingIsPaidTwice) {
    const EndScreen& screen = GetParam();
    static int heldKill = 0;
    const Steps steps{[](drive::Driver&) { heldKill = std::exchange(g_nKillAtRename, 0); }, screen.play,
                      [](drive::Driver&) {
                          g_nRenames = 0;
                          g_nKillAtRename = heldKill;
                      },
                      screen.end, [](drive::Driver& game) { game.wait(5); }};
    startOver();
    const int writes = playAndKill(launch(), steps);
    ASSERT_GT(writes, 0);
    std::printf("%s: killed after each of its %d writes\n", screen.name, writes);

    // Write 0: killed after waiting.
    for (int write = 0; write <= writes; ++write) {
        SCOPED_TRACE(testing::Message() << "killed after write " << write << " of " << writes);
        startOver();
        playAndKill(launch(), steps, write);
        drive::Driver game(launch());
        game.skipIntro();
        game.wait(1);
        EXPECT_EQ(Earned::now(), screen.waited);
        while (game.findButton(kClaim))
            game.tapButton(kClaim);

        drive::startGame(game, eGameKind_Classic);
        endClassic(game, 0);
        game.wait(3);
        EXPECT_EQ(Earned::now(), screen.waited) << "a new screen paid again";
        game.restart();
        game.skipIntro();
        game.wait(1);
        EXPECT_FALSE(game.find<NoticeLayer>()) << "a box came again";
        EXPECT_EQ(Earned::now(), screen.waited) << "a launch paid again";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EndScreenKills, ValuesIn(kEndScreens), nameOf<EndScreen>);

} // namespace

namespace {

// A claim pays only what is on disk: a stage record whose save failed earns no box until the next launch, which
// finishes the save from what the screen kept beside its points, and then pays the box once.
TEST(RewardConditions, AMilestoneWhoseClearCouldNotBeSavedIsPaidOnceTheNextLaunchHasSavedIt) {
    support::TempFolder folder;
    drive::Driver game({.settings = {.dataFolder = folder.path()}, .player = drive::Player{.stagesCleared = 9}});
    const auto clearAndClaim = [&game] {
        game.skipIntro();
        drive::startGame(game, eGameKind_Stage, 10);
        endWith(game, ResultLayer::createWithStageMode(3, eGameResult_Clear, false));
        awaitButton(game, kClaim);
        game.tapButton(kClaim);
    };
    g_strFailingFile = save::kStageFile;
    clearAndClaim();
    g_strFailingFile.clear();
    EXPECT_EQ(control().m_nItemNum1, hGameControl::kStartItems) << "paid for a clear that is not on disk";

    game.restart();
    EXPECT_EQ(control().getStageState(10, eTab_Stage), 3);
    EXPECT_EQ(control().getNowPlayStage(eTab_Stage), 11);
    game.skipIntro();
    takeTheShownReward(game, {.thunder = 1});
    game.restart();
    EXPECT_EQ(control().m_nItemNum1, hGameControl::kStartItems + 1);
    game.skipIntro();
    expectNoBoxComes(game);
    EXPECT_EQ(control().m_nItemNum1, hGameControl::kStartItems + 1);
}

// A claim or a launch whose payment cannot be written keeps the promise, so that a later launch pays it once.
TEST(RewardConditions, APaymentThatCouldNotBeSavedIsPaidByALaterLaunch) {
    support::TempFolder folder;
    drive::Driver game({.settings = {.dataFolder = folder.path()}, .player = drive::Player{.stagesCleared = 3}});
    game.skipIntro();
    const int before = control().m_nRuby;
    game.tapButton("playtime_on");
    g_strFailingFile = save::kGameFile;
    game.tapButton(kClaim);
    // The launch after the claim cannot write its payment either.
    game.restart();
    game.skipIntro();
    game.wait(1);
    g_strFailingFile.clear();

    game.restart();
    EXPECT_EQ(control().m_nRuby, before + 30) << "the reward was lost";
    game.skipIntro();
    takeTheShownReward(game, {.rubies = 30});
    game.restart();
    game.skipIntro();
    expectNoBoxComes(game);
    EXPECT_EQ(control().m_nRuby, before + 30) << "paid again";
}

// The mark of a claim outlives its promise by one write, and the next launch clears it with a single one.
TEST(RewardConditions, ALaunchAfterAClaimWritesOnceMoreThanAnyOther) {
    support::TempFolder folder;
    const drive::Options options{.settings = {.dataFolder = folder.path()}};
    drive::Driver({.settings = options.settings, .player = drive::Player{.stagesCleared = 3}}).skipIntro();
    const Steps toTheMenu{[](drive::Driver& game) {
        game.skipIntro();
        game.wait(1);
    }};
    playAndKill(options, {[](drive::Driver& game) { game.tapButton("playtime_on"); },
                          [](drive::Driver& game) { game.tapButton(kClaim); }});

    const int afterTheClaim = playAndKill(options, toTheMenu, 0, From::TheLaunch);
    const int afterThat = playAndKill(options, toTheMenu, 0, From::TheLaunch);
    std::printf("writes of a launch: %d after a claim, %d after that\n", afterTheClaim, afterThat);
    EXPECT_EQ(afterTheClaim, afterThat + 1);
}

// Computers that share one account's cloud folder; each launch comes an hour after the last.
class SharedAccount {
public:
    drive::Options operator()(const char* computer, std::optional<drive::Player> player = std::nullopt) {
        m_nNow += 3600;
        drive::Options options{.player = std::move(player), .now = m_nNow};
        options.settings.dataFolder = m_root.path(computer);
        options.settings.cloudFolder = m_root.path("cloud/");
        options.settings.account = "x";
        return options;
    }

private:
    support::TempFolder m_root;
    std::int64_t m_nNow = drive::kDefaultNow;
};

// Computer A is killed on a screen that promised 200 rubies; computer B, on the same account, uploads later. A's next
// launch downloads B's save, so the promise is gone with A's files and nothing may be shown for it.
TEST(CloudRewards, ADownloadAtLaunchTakesThePromiseAlongAndNothingIsShownForIt) {
    SharedAccount on;
    drive::Driver(on("a", drive::Player{.stagesCleared = 100, .rubies = kRubies})).skipIntro();
    playAndKill(on("a"), {kScreens[0].open});
    {
        drive::Driver b(on("b", drive::Player{}));
        b.skipIntro();
        ASSERT_EQ(control().m_nRuby, kRubies);
        control().addRuby(7);
    }

    drive::Driver a(on("a"));
    a.skipIntro();
    a.wait(1);
    EXPECT_EQ(control().m_nRuby, kRubies + 7);
    EXPECT_FALSE(control().isMissionClear(0));
    EXPECT_FALSE(a.find<NoticeLayer>()) << "shows rubies that the download took away";
    a.restart();
    a.skipIntro();
    expectNoBoxComes(a);
    EXPECT_EQ(control().m_nRuby, kRubies + 7);
}

// The box of what a launch paid, taken while the game file cannot be written: the next write of that file that works
// takes it along, so the box does not come back.
TEST(UnseenRewards, ABoxTakenOnAFullDiskStaysTakenOnceAWriteWorks) {
    support::TempFolder folder;
    const drive::Options options{.settings = {.dataFolder = folder.path()}};
    drive::Driver({.settings = options.settings, .player = drive::Player{.stagesCleared = 100, .rubies = kRubies}})
        .skipIntro();
    playAndKill(options, {kScreens[0].open});
    drive::Driver game(options);
    game.skipIntro();
    ASSERT_TRUE(game.waitUntil([&] { return game.find<NoticeLayer>() != nullptr; }, 1));
    g_strFailingFile = save::kGameFile;
    game.tapButton(kClaim);
    g_strFailingFile.clear();
    control().addRuby(1);
    game.restart();
    game.skipIntro();
    expectNoBoxComes(game);
    EXPECT_EQ(control().m_nRuby, kRubies + 200 + 1);
}

// Amounts that no reward can be: too large, not a number, below zero. None is shown, and the file is mended with its
// next write.
TEST(UnseenRewards, AnAmountThatNoRewardCanBeIsDropped) {
    for (const char* amounts : {"99999999999,0,0,", "12abc,0,0,", "-5,0,0,", "0,-1,0,"}) {
        SCOPED_TRACE(amounts);
        support::TempFolder folder;
        drive::Driver game(
            {.settings = {.dataFolder = folder.path()},
             .player = drive::Player{.stagesCleared = 3, .saved = {{"eSaveKind_RewardUnseen", amounts}}}});
        game.skipIntro();
        expectNoBoxComes(game);
        control().addRuby(1);
        const auto saved = engine::plist::read(game.dataPath(save::kGameFile));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->at("eSaveKind_RewardUnseen"), "0,0,0,");
    }
}

// Computer B pays at its launch what a screen left, uploads with the box up, takes the box and is killed before it
// uploads again. The box was B's: A, downloading B's save, shows none, though it has the rubies.
TEST(CloudRewards, ABoxBelongsToTheComputerThatPaidIt) {
    SharedAccount on;
    drive::Driver(on("b", drive::Player{.stagesCleared = 100, .rubies = kRubies})).skipIntro();
    playAndKill(on("b"), {kScreens[0].open});
    playAndKill(on("b"), {[](drive::Driver& game) {
                    game.skipIntro();
                    if (!game.waitUntil([&] { return game.find<NoticeLayer>() != nullptr; }, 1))
                        return;
                    game.background();
                    game.foreground();
                    game.tapButton(kClaim);
                }},
                0, From::TheLaunch);

    drive::Driver a(on("a", drive::Player{}));
    a.skipIntro();
    EXPECT_EQ(control().m_nRuby, kRubies + 200);
    expectNoBoxComes(a);
    a.restart();
    a.skipIntro();
    expectNoBoxComes(a);
}

} // namespace

namespace {

drive::Options withGaugeAt48(const support::TempFolder& folder) {
    return {.settings = {.dataFolder = folder.path()},
            .player = drive::Player{.stagesCleared = 3, .rubies = kRubies, .etc = {{"eSaveKind_BonusPoint", "48"}}}};
}

// Two screens whose points reach the first board from a gauge at 48.
struct GaugeScreen {
    const char* name;
    _gameKind kind;
    std::function<void(drive::Driver&)> end;
};

void PrintTo(const GaugeScreen& screen, std::ostream* out) {
    *out << screen.name;
}

const GaugeScreen kGaugeScreens[] = {
    {"100 balls", eGameKind_Ball100,
     [](drive::Driver& game) { endWith(game, ResultLayer::createWith100BallMode(3 * 1500)); }},
    {"classic", eGameKind_Classic, [](drive::Driver& game) { endClassic(game, 30); }},
};

class BonusGauge : public TestWithParam<GaugeScreen> {};

// Points whose save fails are neither kept nor shown, and no board comes for them: the gauge, the board and its
// payment go together. The next screen starts from the gauge on disk, and its board pays.
TEST_P(BonusGauge, PointsThatCannotBeSavedBringNoBoardAndAreNotKept) {
    const GaugeScreen& screen = GetParam();
    support::TempFolder folder;
    drive::Driver game(withGaugeAt48(folder));
    game.skipIntro();
    drive::startGame(game, screen.kind);
    g_strFailingFile = save::kEtcFile;
    screen.end(game);
    game.wait(3);
    g_strFailingFile.clear();
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_TakeHalf)) << "a board that pays nothing";
    EXPECT_EQ(control().m_nBonusPoint, 48);

    drive::startGame(game, screen.kind);
    screen.end(game);
    awaitButton(game, ResultLayer::eButton_TakeHalf);
    game.tapButton(ResultLayer::eButton_TakeHalf);
    game.wait(3);
    EXPECT_EQ(control().m_nBonusPoint, 51);
    EXPECT_EQ(control().m_nRuby, kRubies + 5);
    game.restart();
    EXPECT_EQ(control().m_nBonusPoint, 51);
    EXPECT_EQ(control().m_nRuby, kRubies + 5);
}

INSTANTIATE_TEST_SUITE_P(Screens, BonusGauge, ValuesIn(kGaugeScreens), nameOf<GaugeScreen>);

// A new best of today's classic whose save fails is not held either, and brings no claim: the next game that reaches
// it, with the file writable again, is paid for it.
TEST(DailyRewards, ABestThatCannotBeSavedIsPaidWhenItIsReachedAgain) {
    support::TempFolder folder;
    drive::Driver game(
        {.settings = {.dataFolder = folder.path()}, .player = drive::Player{.stagesCleared = 100, .rubies = kRubies}});
    game.skipIntro();
    const auto reach100 = [&game] {
        drive::startGame(game, eGameKind_TodayClassic);
        KorvaneGame::getInstance()->m_nTurnCount = 100;
        endClassic(game, 99);
        game.wait(2);
    };
    g_strFailingFile = save::kEtcFile;
    reach100();
    g_strFailingFile.clear();
    EXPECT_FALSE(game.findButton(ResultLayer::eButton_ClaimLadder)) << "a claim that pays nothing";
    EXPECT_EQ(control().m_nTodayMissionBestScore, 0);

    reach100();
    awaitButton(game, ResultLayer::eButton_ClaimLadder);
    game.tapButton(ResultLayer::eButton_ClaimLadder);
    game.restart();
    EXPECT_EQ(control().m_nTodayMissionBestScore, 100);
    EXPECT_EQ(control().m_nRuby, kRubies + 75);
}

// A today mission cleared while the etc file cannot be written stays open, also once a later clear of another mission
// writes the flags: no mission is kept cleared without its rubies.
TEST(DailyRewards, AMissionWhoseClearCannotBeSavedStaysOpen) {
    support::TempFolder folder;
    drive::Driver game(
        {.settings = {.dataFolder = folder.path()}, .player = drive::Player{.stagesCleared = 100, .rubies = kRubies}});
    game.skipIntro();
    const auto clearMission = [&game](int index) {
        drive::startGame(game, eGameKind_Today, control().m_arrTodayMission[index].nStage);
        endWith(game, ResultLayer::createWithtTodayMission(eGameResult_Clear));
        game.wait(1);
        game.tapButton(ResultLayer::eButton_ClaimMission);
        game.wait(1);
    };
    g_strFailingFile = save::kEtcFile;
    clearMission(0);
    g_strFailingFile.clear();
    EXPECT_FALSE(control().isMissionClear(0));
    clearMission(1);
    game.restart();
    EXPECT_FALSE(control().isMissionClear(0)) << "cleared and never paid";
    EXPECT_TRUE(control().isMissionClear(1));
    EXPECT_EQ(control().m_nRuby, kRubies + 200);
}

// The quests that n stage clears move on, each counted once.
constexpr std::array<int, 4> questsOfClears(int n) {
    return {n, 0, 3 * n, n};
}

// Stage 4 is cleared with every file writable, and stage 5 while `file` cannot be written; with `laterWrites` other
// quests are saved after that, which takes along all the progress that the game holds.
Steps clearTwoStages(const char* file, bool laterWrites) {
    return {[](drive::Driver& game) {
                drive::startGame(game, eGameKind_Stage, 4);
                endWith(game, ResultLayer::createWithStageMode(3, eGameResult_Clear, false));
                game.wait(3);
                drive::startGame(game, eGameKind_Stage, 5);
            },
            [file](drive::Driver& game) {
                g_strFailingFile = file;
                endWith(game, ResultLayer::createWithStageMode(3, eGameResult_Clear, false));
                game.wait(3);
                g_strFailingFile.clear();
            },
            [laterWrites](drive::Driver&) {
                if (laterWrites) {
                    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayClassic, 1);
                    control().setQuestClear(eQuestTab_Main, eMainQuest_UseItem, 1);
                }
            }};
}

drive::Options clearedThree(const support::TempFolder& folder) {
    return {.settings = {.dataFolder = folder.path("data/")},
            .player = drive::Player{.stagesCleared = 3, .rubies = kRubies}};
}

// Whether later writes of the quests work before the end of the program or none comes, each clear counts once.
TEST(ResultQuests, AClearCountsOnceWhateverFileFailsWhileItsScreenSaves) {
    for (const char* file : {save::kGameFile, save::kEtcFile, save::kStageFile}) {
        for (const bool laterWrites : {true, false}) {
            SCOPED_TRACE(fmt::format("{} cannot be written{}", file, laterWrites ? ", then writes work" : ""));
            support::TempFolder folder;
            drive::Driver(clearedThree(folder)).skipIntro();
            playAndKill({.settings = clearedThree(folder).settings}, clearTwoStages(file, laterWrites));
            drive::Driver game({.settings = clearedThree(folder).settings});
            EXPECT_EQ(Earned::now().quests, questsOfClears(2));
            EXPECT_EQ(control().getStageState(5, eTab_Stage), 3);
            game.restart();
            EXPECT_EQ(Earned::now().quests, questsOfClears(2)) << "counted again";
        }
    }
}

// The same with the game file failing, killed after each write that works: the quests always count the clears that
// the stage file holds, once.
TEST(ResultQuests, AKillAfterAnyWriteLeavesTheQuestsOfTheClearsOnDisk) {
    support::TempFolder folder;
    const Steps steps = clearTwoStages(save::kGameFile, true);
    const drive::Options launch{.settings = clearedThree(folder).settings};
    const auto startOver = [&] {
        std::filesystem::remove_all(folder.path("data/"));
        drive::Driver(clearedThree(folder)).skipIntro();
    };
    startOver();
    const int writes = playAndKill(launch, steps);
    ASSERT_GT(writes, 0);
    for (int write = 1; write <= writes; ++write) {
        SCOPED_TRACE(testing::Message() << "killed after write " << write << " of " << writes);
        startOver();
        playAndKill(launch, steps, write);
        drive::Driver game(launch);
        const int clears =
            int(control().getStageState(4, eTab_Stage) == 3) + int(control().getStageState(5, eTab_Stage) == 3);
        EXPECT_EQ(Earned::now().quests, questsOfClears(clears));
        game.restart();
        EXPECT_EQ(Earned::now().quests, questsOfClears(clears)) << "counted again";
    }
}

// A quest's reward taken while the game file cannot be written: the rubies and the mark of the taken quest reach the
// file together with the next write that works, and the quest cannot be taken again.
TEST(ResultQuests, AQuestRewardTakenOnAFullDiskIsPaidOnce) {
    support::TempFolder folder;
    drive::Driver game({.settings = {.dataFolder = folder.path()},
                        .player = drive::Player{.stagesCleared = 3,
                                                .rubies = kRubies,
                                                .saved = {{"eSaveKind_TodayQuestInfo", "260615,0,0,1,0,0,"}}}});
    game.skipIntro();
    game.tapButton("main_bt_quest");
    g_strFailingFile = save::kGameFile;
    game.tapButton("quest_bt_reward");
    g_strFailingFile.clear();
    control().addRuby(1);
    game.restart();
    EXPECT_EQ(control().m_nRuby, kRubies + 10 + 1);
    EXPECT_TRUE(control().m_arrTodayQuest[eDailyQuest_PlayClassic].isTaken()) << "the quest can be taken again";
}

} // namespace
