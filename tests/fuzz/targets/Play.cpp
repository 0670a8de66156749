/*
 * Runs the game on a prepared asset folder and drives it by a script with one step a line. play()
 * writes the maps, starts a driver and looks up the first word of each line in kSteps; unknown
 * words are skipped, so a mutated script still does something. The steps share one budget of
 * frames, which each Step holds by reference, and this bounds a run whatever the script says.
 * Steps that open a screen first check that no game or scene change is under way.
 */
#include "Play.h"

#include "Targets.h"
#include "Wires.h"
#include "core/Natives.h"
#include "core/Parsing.h"
#include "core/PeerFrames.h"
#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "drive/TurnGame.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "livegame/exam_gameListener.h"
#include "menus/MainMenuScene.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// At six frames to a tenth of a second, this is 40 s of play.
constexpr int kMostFrames = 2400;
constexpr int kFramesPerTenth = 6;
constexpr int kLongestShotFrames = 300;
// What a step costs besides its frames, so that no script is long.
constexpr int kStepFrames = 10;
// With the cost of the step itself, a restart takes 410 frames, so a script gets at most six.
constexpr int kRestartFrames = 400;

// ---- The assets: links to the built ones, but for the maps.

void linkAllBut(const fs::path& from, const fs::path& to, std::initializer_list<fs::path> leftOut) {
    // What is left out can then be created as real files and folders, so that writing maps does
    // not follow a link into the built assets.
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from))
        if (std::ranges::count(leftOut, entry.path().filename()) == 0)
            fs::create_symlink(entry.path(), to / entry.path().filename());
}

struct Assets : support::TempFolder {
    Assets() {
        const char* chosen = std::getenv("KORVANE_ASSETS");
        // A relative link target would be resolved from the link's own folder, so the path is made
        // absolute first.
        const fs::path built = fs::absolute(chosen ? chosen : desktop::defaultAssetFolder());
        // LiveRes is left out here because it must be a real folder: the next call fills it with
        // links to everything but its mapData.
        linkAllBut(built, path(), {"map", "LiveRes"});
        linkAllBut(built / "LiveRes", path("LiveRes"), {"mapData"});
    }
};

// A stage without a map of its own plays number 100.
std::string assetsWith(const Maps& maps) {
    // The links are made once per process, but the map files are written again on each call. Every
    // one of them has to be, even when empty, or a run would see the maps of the run before.
    static const Assets assets;
    for (const std::string folder : {"map/", "map/210805_todaymission/"}) {
        support::writeFile(assets.path(folder + "mapdata100.txt"), maps.turnMap);
        support::writeFile(assets.path(folder + "gamedata_savelv.txt"), maps.ruleTable);
    }
    support::writeFile(assets.path("map/mapdata100ball_100.txt"), maps.turnMap);
    support::writeFile(assets.path("LiveRes/mapData/mapData_N1.txt"), maps.liveMap);
    support::writeFile(assets.path("LiveRes/mapData/hardBlockList.txt"), maps.obstacles);
    return assets.path();
}

// ---- Steps.

struct Step {
    drive::Driver& driver;
    int& framesLeft;
    // All that follows the word.
    std::string text;

    // Counts the pieces after the step's word: in "int x 5 6 7", index 0 is "x" and index 1 is 5.
    // A missing piece counts as 0.
    int number(std::size_t index = 0) const {
        const std::vector<std::string_view> pieces = parse::split(text, ' ');
        return index < pieces.size() ? parse::toInt(pieces[index]) : 0;
    }

    // Stops early when the condition ends.
    void run(
        int frames, const std::function<bool()>& condition = [] { return true; }) const {
        // The condition is tested before each frame, so if it is false at the start, no frame is
        // run or charged.
        for (; frames > 0 && framesLeft > 0 && !driver.hasEnded() && condition(); --frames, --framesLeft)
            driver.step();
    }
};

// The screens from which a game or the menu may be opened without leaving anything half done.
bool isBetweenGames() {
    return (control().m_nGameKind == eGameKind_Intro || runningMainMenu()) && !existingGame() &&
           !engine::Director::getInstance()->isChangingScene();
}

// False without a turn game, and also once the result layer is up, so that waiting ends when the
// game does.
bool isVolleyUnderWay() {
    const KorvaneGame* game = existingGame();
    return game && game->m_nGameOrder != eGameOrder_Ready && !game->getChildByTag(eTag_ResultLayer);
}

void openMenu(const Step& step) {
    // When the menu may not be opened, the step still lets six frames pass.
    if (isBetweenGames())
        step.driver.show(MainMenuScene::scene(eTab_Stage));
    step.run(kFramesPerTenth);
}

template <_gameKind Kind>
void openGame(const Step& step) {
    // Opening a game over another one is ignored and costs just the step's fixed charge.
    if (!isBetweenGames())
        return;
    control().m_nGameKind = Kind;
    if (Kind == eGameKind_Nonstop) {
        control().m_nStage = 1;
        step.driver.show(
            LiveGame::GameScene::createScene(LiveGame::GameMode::Real, 1, std::make_shared<exam_gameListener>()));
        return;
    }
    control().m_nStage =
        Kind == eGameKind_Today ? control().m_arrTodayMission[0].nStage : control().getNowPlayStage(eTab_Stage);
    step.driver.show(KorvaneGame::createScene());
    // Waits up to 300 frames, or 5 s, for the game to be ready for a shot. A multiplayer game is
    // left to the script's own steps instead.
    if (Kind != eGameKind_Multiplay)
        step.run(kLongestShotFrames, isVolleyUnderWay);
}

// By degrees to the right of straight up.
void shoot(const Step& step) {
    // The remainder keeps the angle between -84 and 84 degrees, as a negative number keeps its
    // sign.
    const float degrees = static_cast<float>(step.number() % 85);
    // Without a turn game the angle becomes a place on the screen: x runs from 360 - 336 = 24 to
    // 360 + 336 = 696. The wait below then ends at once, so such a script needs "wait" steps to
    // let time pass.
    step.driver.tap(existingGame() ? drive::aimPoint(degrees) : engine::Vec2(360 + 4 * degrees, 500));
    step.run(kLongestShotFrames, isVolleyUnderWay);
}

// By a part of the image's path, or else by its place from the top.
void press(const Step& step) {
    std::vector<drive::Button> buttons = step.driver.buttons();
    // A search would start a thread, and no input would repeat exactly.
    std::erase_if(buttons,
                  [](const drive::Button& button) { return button.image.find("mode_multi") != button.image.npos; });
    if (buttons.empty())
        return;
    // Searches from the end of the list, so the topmost of several matches wins. An empty text
    // matches any image and thus gives the top button.
    const auto named = std::find_if(buttons.rbegin(), buttons.rend(), [&](const drive::Button& button) {
        return button.image.find(step.text) != button.image.npos;
    });
    // A number other than 0 goes by place: with five buttons, "press 7" takes 7 % 5 = 2, the third
    // from the top. A name that matches nothing falls back to the top button. The cast to unsigned
    // keeps a negative number from giving a negative offset.
    const bool byName = step.number() == 0 && named != buttons.rend();
    step.driver.tap(
        (byName ? named : buttons.rbegin() + static_cast<unsigned>(step.number()) % buttons.size())->position);
    step.run(kFramesPerTenth);
}

void restart(const Step& step) {
    // run() does not see the frames of a restart, so its cost is taken off here.
    step.framesLeft -= kRestartFrames;
    step.driver.restart();
}

// For so many seconds.
void goAway(const Step& step) {
    step.driver.background();
    // A negative number counts as 0, so the clock does not go backwards.
    step.driver.moveClock(std::max(step.number(), 0));
    step.driver.foreground();
}

// A letter and three numbers, or a letter and any bytes.
void receiveFrame(const Step& step) {
    std::string frame = step.text;
    // For these letters the text is rebuilt as the letter, three numbers of four bytes each with
    // the highest byte first, and a zero byte, 14 bytes in all. The number 258 becomes the bytes
    // 0, 0, 1, 2.
    if (!frame.empty() && peer::carriesNumbers(frame[0])) {
        frame.resize(1);
        for (const int index : {1, 2, 3})
            for (const int shift : {24, 16, 8, 0})
                frame += static_cast<char>(step.number(index) >> shift);
        frame += '\0';
    }
    // Pads short frames with zero bytes up to the plain size and leaves longer ones whole.
    frame.resize(std::max(frame.size(), peer::kPlainFrameSize));
    hNetworkMessage::receivePhotonMsg(bytesOf(frame));
}

void postInt(const Step& step) {
    // For an empty text, text[0] is the string's terminating zero, so a bare "int" posts the
    // letter 0.
    natives::doneIntMessage(step.text[0], step.number(1), step.number(2), step.number(3));
}

// Takes the native function as a template argument, so that each use in the table becomes a plain
// function of the type that kSteps holds.
template <void (*Post)(std::string)>
void postText(const Step& step) {
    Post(step.text);
}

// The keys are views of literals, which outlive the map. Numbers are reduced where they would cost
// frames: "wait 250" runs 50 tenths, or 300 frames.
const std::map<std::string_view, void (*)(const Step&)> kSteps = {
    {"menu", openMenu},
    {"stage", openGame<eGameKind_Stage>},
    {"classic", openGame<eGameKind_Classic>},
    {"hundred", openGame<eGameKind_Ball100>},
    {"mission", openGame<eGameKind_Today>},
    {"daily", openGame<eGameKind_TodayClassic>},
    {"match", openGame<eGameKind_Multiplay>},
    {"live", openGame<eGameKind_Nonstop>},

    {"shoot", shoot},
    {"press", press},
    {"back", [](const Step& step) { step.driver.back(); }},
    {"wait", [](const Step& step) { step.run(step.number() % 100 * kFramesPerTenth); }}, // tenths of a second
    {"away", goAway},
    {"restart", restart},

    {"frame", receiveFrame},
    {"int", postInt},
    {"language", [](const Step& step) { natives::doneLangageCode(step.number()); }},
    {"bytes", postText<natives::doneGooPlayMessage>},
    {"version", postText<natives::doneVerCode>},
    {"id", postText<natives::donePlayId>},
    {"country", postText<natives::doneGooPlayNation>},
    {"rival", postText<natives::doneGooPlayEnemyName>},
    {"flag", postText<natives::doneGooPlayEnemyNation>},
    {"bricks", postText<natives::doneEnemyBlockPos>},
    {"prices", postText<natives::doneInappList>},
    {"feats", postText<natives::doneAchievementList>},
};

} // namespace

void play(drive::Options options, const Maps& maps, std::string_view script) {
    // The maps must be on disk before the driver is built from these options.
    options.settings.assetFolder = assetsWith(maps);
    options.settings.logLevel = engine::log::Level::Error;
    drive::Driver driver(std::move(options));

    int framesLeft = kMostFrames;
    for (const std::string_view line : parse::split(script, '\n')) {
        // Without a space, find() gives npos and the whole line is the word.
        const std::string_view word = line.substr(0, line.find(' '));
        const auto found = kSteps.find(word);
        if (found == kSteps.end() || framesLeft <= 0 || driver.hasEnded())
            continue;
        // Charged even if the step runs no frame, so at most 240 steps are carried out. Unknown
        // words are not charged.
        framesLeft -= kStepFrames;
        // For "wait 5" the text starts at 4 + 1 = 5. For a bare "wait" the minimum holds the start
        // at the line's end, as substr() throws beyond it.
        found->second({driver, framesLeft, std::string(line.substr(std::min(word.size() + 1, line.size())))});
    }
}

} // namespace fuzz
