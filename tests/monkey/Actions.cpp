#include "Actions.h"

#include "Session.h"
#include "core/Natives.h"
#include "core/RunningScreens.h"
#include "engine/Director.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "menus/shopLayer.h"
#include "popups/NoticeLayer.h"
#include "popups/PauseLayer.h"
#include "popups/ResultLayer.h"

#include <algorithm>
#include <climits>

using engine::TouchPhase;
using engine::Vec2;

namespace monkey {
namespace {

constexpr int kMinute = 60;
constexpr int kHour = 60 * kMinute;

// The user data of the main menu's buttons.
enum MenuButton {
    kClassic = 0,
    kBall100 = 2,
    kMatch = 3,
    kStageTab = 28,
    kTodayTab = 29,
    kLiveTab = 30,
    kFirstMission = 500,
    kTodayClassic = 600,
};

Vec2 pointIn(Dice& dice, int left, int bottom, int right, int top) {
    return {static_cast<float>(dice.between(left, right)), static_cast<float>(dice.between(bottom, top))};
}

// A dragged mouse can leave the window.
Vec2 anywhere(Dice& dice) {
    return pointIn(dice, -20, -20, 740, 1300);
}

Vec2 onBoard(Dice& dice) {
    return pointIn(dice, 0, board::kFloorY, board::kWidth, board::kCeilingY);
}

Vec2 onSomeButton(Session& session) {
    const std::vector<drive::Button> buttons = session.driver().buttons();
    return buttons.empty() ? anywhere(session.dice()) : session.dice().pick(buttons).position;
}

Vec2 somewhere(Session& session) {
    return session.dice().oneIn(2) ? onSomeButton(session) : anywhere(session.dice());
}

// ---- Fingers and keys.

void pressAnyButton(Session& session) {
    if (const std::vector<drive::Button> buttons = session.driver().buttons(); !buttons.empty())
        session.press(session.dice().pick(buttons));
}

void tapAnywhere(Session& session) {
    session.tap(anywhere(session.dice()));
}

void dragFrom(Session& session, Vec2 from, Vec2 to, int framesPerMove) {
    const int moves = session.dice().between(1, 4);
    session.touch(TouchPhase::Began, from);
    for (int done = 1; done <= moves; ++done) {
        session.step(framesPerMove);
        session.touch(TouchPhase::Moved, from + (to - from) * (static_cast<float>(done) / static_cast<float>(moves)));
    }
    session.touch(TouchPhase::Ended, to);
    session.step();
}

void dragAnywhere(Session& session) {
    const Vec2 from = somewhere(session);
    dragFrom(session, from, anywhere(session.dice()), 2);
}

// Shoots if it can, gets out of a pause, and otherwise takes what is on offer.
void playOn(Session& session) {
    const KorvaneGame* game = existingGame();
    if (session.driver().find<PauseLayer>() || session.driver().find<shopLayer>())
        return session.back();
    if (game && game->m_nGameOrder >= eGameOrder_Shoot && game->m_nGameOrder < eGameOrder_Pause)
        return session.step(kFramesPerSecond / 2);
    if (session.kind() <= eGameKind_MainMenu || session.driver().find<ResultLayer>() ||
        session.driver().find<NoticeLayer>())
        return pressAnyButton(session);
    const Vec2 from = onBoard(session.dice());
    dragFrom(session, from, onBoard(session.dice()), game ? 2 : 25);
}

// The lift may come much later, or never.
void moveOneFinger(Session& session) {
    Dice& dice = session.dice();
    const TouchPhase phase =
        dice.pick({TouchPhase::Began, TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled});
    const Vec2 at = somewhere(session);
    session.touch(phase, at, dice.between(0, 2));
}

void tapWithTwoFingers(Session& session) {
    const Vec2 places[] = {onSomeButton(session), somewhere(session)};
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        const int first = session.dice().between(0, 1);
        for (const int finger : {first, 1 - first}) {
            session.touch(phase, places[finger], finger);
            session.step(session.dice().pick({0, 0, 1, 20}));
        }
    }
}

void hammerOneButton(Session& session) {
    const Vec2 at = onSomeButton(session);
    for (int taps = session.dice().between(2, 4); taps > 0; --taps) {
        session.touch(TouchPhase::Began, at);
        session.touch(TouchPhase::Ended, at);
        session.step(session.dice().pick({0, 1, 5}));
    }
}

void goBackWhilePressing(Session& session) {
    const Vec2 at = somewhere(session);
    session.touch(TouchPhase::Began, at);
    session.postBack();
    session.step(session.dice().pick({0, 1, 15}));
    session.touch(TouchPhase::Ended, at);
}

// With the debug keys on, a digit ends a real-time game at once: the quick way to many results.
void pressDigit(Session& session) {
    session.pressDigit(session.dice().between(0, 9));
}

void turnWheel(Session& session) {
    const Vec2 at = anywhere(session.dice());
    const float notches = session.dice().pick({-400.0f, -3.0f, -1.0f, 0.3f, 1.0f, 3.0f, 400.0f});
    session.note("wheel {:.0f} {:.0f} {}", at.x, at.y, notches);
    engine::Director::getInstance()->postWheel(at, notches);
}

// ---- The device.

void jumpClock(Session& session) {
    Dice& dice = session.dice();
    const int distance =
        dice.pick({2, 4 * kMinute, 6 * kMinute, kHour, drive::kDay, drive::kDay, 8 * drive::kDay, 400 * drive::kDay});
    const int seconds = dice.oneIn(3) ? -distance : distance;
    session.moveClock(seconds, dice.oneIn(3));
}

void visitBackground(Session& session) {
    session.setInBackground(true);
    session.step(session.dice().pick({0, 1, 30}));
    if (session.dice().oneIn(3))
        jumpClock(session);
    session.setInBackground(false);
}

void drawFrame(Session& session) {
    session.note("draw");
    session.driver().picture();
}

// ---- The Java side.

void postInt(Session& session, char letter, int value1 = 0, int value2 = 0) {
    session.note("int {} {} {}", letter, value1, value2);
    session.driver().postInt(letter, value1, value2);
}

void postLetter(Session& session) {
    const char letter = session.dice().pick(std::string_view("eghijkmnnnopptuyz"));
    const int data = session.dice().between(0, 1);
    session.note("bytes {} {}", letter, data);
    session.driver().postBytes(letter, data);
}

void postReward(Session& session) {
    const char letter = session.dice().pick(std::string_view("cccddvvw"));
    postInt(session, letter, letter == 'v' ? session.dice().pick({-1, -1, 0, 100, 5000, INT_MAX, -1000}) : 0);
}

void postCloudResult(Session& session) {
    const int result = session.dice().between(eCloudResult_DateFetched, eCloudResult_NoSnapshot);
    postInt(session, 'r', result, session.dice().pick({eSavedGame_GameInfo, eSavedGame_CloudDate}));
}

void postText(Session& session) {
    struct Text {
        const char* name;
        void (*post)(std::string);
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {"player id", natives::donePlayId, "first"},
        {"player id", natives::donePlayId, "../other"},
        {"player id", natives::donePlayId, ""},
        {"prices", natives::doneInappList, "$0.99|1,99 €||₩12,000|a very long price indeed|6|7|8|9|10|11"},
        {"achievements", natives::doneAchievementList, "1|0|1|1|0|1|1"},
        {"achievements", natives::doneAchievementList, "1"},
        {"version", natives::doneVerCode, "9.9.9"},
        {"country", natives::doneGooPlayNation, "jp"},
        {"opponent", natives::doneGooPlayEnemyName, "somebody"},
        {"opponent's country", natives::doneGooPlayEnemyNation, "nowhere"},
        {"opponent's bricks", natives::doneEnemyBlockPos, "3,4,,x"},
    };
    const Text message = session.dice().pick(kTexts);
    session.note("{} \"{}\"", message.name, message.text);
    message.post(message.text);
}

void postLanguage(Session& session) {
    const int language = session.dice().between(-1, kLanguageCount);
    session.note("language {}", language);
    natives::doneLangageCode(language);
}

// A video covers the game. Its reward comes before or after the return, or not at all.
void showVideo(Session& session) {
    const int reward = session.dice().between(0, 4);
    session.setInBackground(true);
    if (reward > 1)
        postInt(session, 'd');
    session.setInBackground(false);
    if (reward == 1) {
        session.step(session.dice().between(1, kFramesPerSecond));
        postInt(session, 'd');
    }
    postInt(session, 'c');
}

void answerCommands(Session& session) {
    const std::vector<int> commands = session.driver().commands();
    session.driver().clearRecords();
    for (const int command : commands) {
        if (command == eJni_RewardAd)
            showVideo(session);
        else if (command == eJni_Interstitial && session.dice().oneIn(2))
            visitBackground(session);
        else if (command == eJni_Purchase)
            postInt(session, 'v', session.dice().pick({-1, 500}));
    }
}

struct Deed {
    void (*run)(Session&);
    // By Mood.
    int weights[3];
};

constexpr Deed kDeeds[] = {
    {playOn, {2000, 500, 150}},
    {pressAnyButton, {60, 250, 250}},
    {tapAnywhere, {10, 50, 60}},
    {dragAnywhere, {10, 40, 50}},
    {moveOneFinger, {5, 40, 80}},
    {tapWithTwoFingers, {5, 40, 100}},
    {hammerOneButton, {5, 30, 60}},
    {goBackWhilePressing, {2, 10, 40}},
    {pressDigit, {60, 60, 60}},
    {turnWheel, {2, 10, 20}},
    {[](Session& session) { session.postBack(); }, {5, 30, 60}},
    {[](Session& session) { session.cancelTouches(); }, {2, 5, 10}},
    {visitBackground, {3, 10, 25}},
    {jumpClock, {2, 5, 12}},
    {[](Session& session) { session.restart(); }, {0, 1, 2}},
    {drawFrame, {3, 3, 3}},
    {postLetter, {2, 10, 25}},
    {postReward, {5, 20, 40}},
    {postCloudResult, {1, 3, 10}},
    {postText, {1, 4, 10}},
    {postLanguage, {0, 1, 3}},
};

// ---- The ways into the modes.

// Those that are often locked, or soon over, are tried more often.
constexpr _gameKind kModes[] = {eGameKind_MainMenu,  eGameKind_Classic, eGameKind_Ball100,      eGameKind_Stage,
                                eGameKind_Nonstop,   eGameKind_Nonstop, eGameKind_Nonstop,      eGameKind_Multiplay,
                                eGameKind_Multiplay, eGameKind_Today,   eGameKind_TodayClassic, eGameKind_TodayClassic};

void openTab(Session& session, MenuButton tab) {
    session.press("", tab);
    session.step(kFramesPerSecond / 4);
}

void tapStageCards(Session& session) {
    for (int tries = 0; tries < 15 && session.kind() == eGameKind_MainMenu; ++tries) {
        session.tap(pointIn(session.dice(), 40, 220, 680, 680));
        session.step(10);
    }
}

} // namespace

void act(Session& session, Mood mood) {
    Dice& dice = session.dice();
    dice.pickByWeight(kDeeds, [mood](const Deed& deed) { return deed.weights[static_cast<int>(mood)]; }).run(session);
    session.step(mood == Mood::Wild ? dice.pick({0, 0, 1, 2, 6, 20}) : dice.pick({1, 6, 20, 40}));
    answerCommands(session);
    session.noteScreens();
}

void enterSomeMode(Session& session) {
    Dice& dice = session.dice();
    switch (dice.pick(kModes)) {
    case eGameKind_Classic:
        session.press("mode_", kClassic);
        break;
    case eGameKind_Ball100:
        session.press("mode_", kBall100);
        break;
    case eGameKind_Multiplay:
        session.press("mode_", kMatch);
        session.waitUntil([] { return Session::kind() == eGameKind_Multiplay; }, dice.pick({0, 10, 10, 10}));
        break;
    case eGameKind_Stage:
        openTab(session, kStageTab);
        tapStageCards(session);
        break;
    case eGameKind_Nonstop:
        openTab(session, kLiveTab);
        if (control().m_nTabKind == eTab_Nonstop)
            tapStageCards(session);
        break;
    case eGameKind_Today:
        openTab(session, kTodayTab);
        session.press("", kFirstMission + dice.between(0, kTodayMissionCount - 1));
        break;
    case eGameKind_TodayClassic:
        openTab(session, kTodayTab);
        session.press("", kTodayClassic);
        break;
    default:
        break;
    }
}

} // namespace monkey
