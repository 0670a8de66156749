/*
 * Plays the game at random: act() does one deed, lets some frames pass and answers the commands
 * the game has sent, while enterSomeMode() tries to get from the main menu into a mode. The deeds
 * are touches, keys, clock jumps, trips to the background and messages from the Java side, drawn
 * from a table whose weights depend on the mood. Every choice comes from the phone's dice. Nothing
 * here checks a result, and a deed that finds nothing to act on simply has no effect or falls back
 * to a random point.
 */
#include "Actions.h"

#include "Phone.h"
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
    // Braces evaluate from left to right, so x is drawn before y with every compiler.
    return {static_cast<float>(dice.between(left, right)), static_cast<float>(dice.between(bottom, top))};
}

// A dragged mouse can leave the window.
Vec2 anywhere(Dice& dice) {
    // Reaches 20 beyond each side of the 720 by 1280 window.
    return pointIn(dice, -20, -20, 740, 1300);
}

Vec2 onBoard(Dice& dice) {
    return pointIn(dice, 0, board::kFloorY, board::kWidth, board::kCeilingY);
}

// Gives a random point if no button is in reach, so callers need not handle an empty screen.
Vec2 onSomeButton(Phone& phone) {
    const std::vector<drive::Button> buttons = phone.driver().buttons();
    return buttons.empty() ? anywhere(phone.dice()) : phone.dice().pick(buttons).position;
}

Vec2 somewhere(Phone& phone) {
    return phone.dice().oneIn(2) ? onSomeButton(phone) : anywhere(phone.dice());
}

// ---- Fingers and keys.

void pressAnyButton(Phone& phone) {
    if (const std::vector<drive::Button> buttons = phone.driver().buttons(); !buttons.empty())
        phone.press(phone.dice().pick(buttons));
}

void tapAnywhere(Phone& phone) {
    phone.tap(anywhere(phone.dice()));
}

// Moves in equal parts and ends exactly at the target: three moves from x 100 to x 400 pass 200,
// 300 and 400. Frames run before each move, so the game sees the touch begin before it moves.
void dragFrom(Phone& phone, Vec2 from, Vec2 to, int framesPerMove) {
    const int moves = phone.dice().between(1, 4);
    phone.touch(TouchPhase::Began, from);
    for (int done = 1; done <= moves; ++done) {
        phone.step(framesPerMove);
        phone.touch(TouchPhase::Moved, from + (to - from) * (static_cast<float>(done) / static_cast<float>(moves)));
    }
    phone.touch(TouchPhase::Ended, to);
    phone.step();
}

void dragAnywhere(Phone& phone) {
    // Drawn in a statement of its own, because the order in which a call's arguments are evaluated
    // is unspecified and each draw changes the dice.
    const Vec2 from = somewhere(phone);
    dragFrom(phone, from, anywhere(phone.dice()), 2);
}

// Shoots if it can, gets out of a pause, and otherwise takes what is on offer.
void playOn(Phone& phone) {
    // Null outside the modes that use this class, so it is tested before each use.
    const KorvaneGame* game = existingGame();
    // Comes first, since a pause or a shop lies over everything the later cases would touch.
    if (phone.driver().find<PauseLayer>() || phone.driver().find<shopLayer>())
        return phone.back();
    // The balls are on their way: aiming would be pointless, so half a second passes. The test
    // relies on the shooting states lying between these two values of the enum.
    if (game && game->m_nGameOrder >= eGameOrder_Shoot && game->m_nGameOrder < eGameOrder_Pause)
        return phone.step(kFramesPerSecond / 2);
    if (phone.kind() <= eGameKind_MainMenu || phone.driver().find<ResultLayer>() || phone.driver().find<NoticeLayer>())
        return pressAnyButton(phone);
    const Vec2 from = onBoard(phone.dice());
    // Without a KorvaneGame another kind of game is running, and the drag is slowed to 25 frames a
    // move.
    dragFrom(phone, from, onBoard(phone.dice()), game ? 2 : 25);
}

// The lift may come much later, or never.
void moveOneFinger(Phone& phone) {
    Dice& dice = phone.dice();
    const TouchPhase phase =
        dice.pick({TouchPhase::Began, TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled});
    const Vec2 at = somewhere(phone);
    phone.touch(phase, at, dice.between(0, 2));
}

void tapWithTwoFingers(Phone& phone) {
    // Both points are fixed beforehand, so each finger lifts where it went down even if the
    // buttons have changed by then.
    const Vec2 places[] = {onSomeButton(phone), somewhere(phone)};
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        // Drawn again for each phase, so the finger that goes down first may be the first or the
        // last to lift.
        const int first = phone.dice().between(0, 1);
        for (const int finger : {first, 1 - first}) {
            phone.touch(phase, places[finger], finger);
            // Zero frames leaves both touches within one frame.
            phone.step(phone.dice().pick({0, 0, 1, 20}));
        }
    }
}

void hammerOneButton(Phone& phone) {
    // Looked up once. If the first tap closes the screen, the rest land on whatever has taken its
    // place.
    const Vec2 at = onSomeButton(phone);
    for (int taps = phone.dice().between(2, 4); taps > 0; --taps) {
        phone.touch(TouchPhase::Began, at);
        phone.touch(TouchPhase::Ended, at);
        phone.step(phone.dice().pick({0, 1, 5}));
    }
}

void goBackWhilePressing(Phone& phone) {
    const Vec2 at = somewhere(phone);
    phone.touch(TouchPhase::Began, at);
    // The key arrives while the finger is still down, so the screen that got the touch may be gone
    // before the lift.
    phone.postBack();
    phone.step(phone.dice().pick({0, 1, 15}));
    phone.touch(TouchPhase::Ended, at);
}

// With the debug keys on, a digit ends a real-time game at once: the quick way to many results.
void pressDigit(Phone& phone) {
    phone.pressDigit(phone.dice().between(0, 9));
}

void turnWheel(Phone& phone) {
    const Vec2 at = anywhere(phone.dice());
    const float notches = phone.dice().pick({-400.0f, -3.0f, -1.0f, 0.3f, 1.0f, 3.0f, 400.0f});
    // The note is made before the deed here and in the functions below, so a deed that brings the
    // game down has already been noted.
    phone.note("wheel {:.0f} {:.0f} {}", at.x, at.y, notches);
    engine::Director::getInstance()->postWheel(at, notches);
}

// ---- The device.

void jumpClock(Phone& phone) {
    Dice& dice = phone.dice();
    const int distance =
        dice.pick({2, 4 * kMinute, 6 * kMinute, kHour, drive::kDay, drive::kDay, 8 * drive::kDay, 400 * drive::kDay});
    // One jump in three goes backwards.
    const int seconds = dice.oneIn(3) ? -distance : distance;
    phone.moveClock(seconds, dice.oneIn(3));
}

void visitBackground(Phone& phone) {
    phone.setInBackground(true);
    phone.step(phone.dice().pick({0, 1, 30}));
    // The clock moves while the game is away, so it meets the new time only on its return.
    if (phone.dice().oneIn(3))
        jumpClock(phone);
    phone.setInBackground(false);
}

void drawFrame(Phone& phone) {
    phone.note("draw");
    // The picture itself is dropped; what matters is that drawing runs in whatever state the game
    // is in.
    phone.driver().picture();
}

// ---- The Java side.

void postInt(Phone& phone, char letter, int value1 = 0, int value2 = 0) {
    phone.note("int {} {} {}", letter, value1, value2);
    phone.driver().postInt(letter, value1, value2);
}

void postLetter(Phone& phone) {
    // A repeated letter is drawn more often: 'n' has 3 chances in 17, 'p' has 2, and the others 1
    // each.
    const char letter = phone.dice().pick(std::string_view("eghijkmnnnopptuyz"));
    const int data = phone.dice().between(0, 1);
    phone.note("bytes {} {}", letter, data);
    phone.driver().postBytes(letter, data);
}

void postReward(Phone& phone) {
    const char letter = phone.dice().pick(std::string_view("cccddvvw"));
    // Only 'v' carries an amount. Zero, negative numbers and INT_MAX are among them, to try the
    // sums at their limits.
    postInt(phone, letter, letter == 'v' ? phone.dice().pick({-1, -1, 0, 100, 5000, INT_MAX, -1000}) : 0);
}

void postCloudResult(Phone& phone) {
    const int result = phone.dice().between(eCloudResult_DateFetched, eCloudResult_NoSnapshot);
    postInt(phone, 'r', result, phone.dice().pick({eSavedGame_GameInfo, eSavedGame_CloudDate}));
}

void postText(Phone& phone) {
    struct Text {
        const char* name;
        void (*post)(std::string);
        const char* text;
    };
    // Well-formed texts stand beside ones that are empty, too short, too long or not numbers, as
    // each receiver has to cope with all of them.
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
    const Text message = phone.dice().pick(kTexts);
    phone.note("{} \"{}\"", message.name, message.text);
    message.post(message.text);
}

void postLanguage(Phone& phone) {
    // Both ends lie one outside the valid codes, which run from 0 to kLanguageCount - 1.
    const int language = phone.dice().between(-1, kLanguageCount);
    phone.note("language {}", language);
    natives::doneLangageCode(language);
}

// A video covers the game. Its reward comes before or after the return, or not at all.
void showVideo(Phone& phone) {
    // 0 brings no reward, 1 brings it up to a second after the return, and 2 to 4 bring it before
    // the return. The 'c' at the end is posted in each case.
    const int reward = phone.dice().between(0, 4);
    phone.setInBackground(true);
    if (reward > 1)
        postInt(phone, 'd');
    phone.setInBackground(false);
    if (reward == 1) {
        phone.step(phone.dice().between(1, kFramesPerSecond));
        postInt(phone, 'd');
    }
    postInt(phone, 'c');
}

void answerCommands(Phone& phone) {
    // Copied and cleared before anything is answered, so commands that the answers cause stay
    // recorded for the next round.
    const std::vector<int> commands = phone.driver().commands();
    phone.driver().clearRecords();
    for (const int command : commands) {
        if (command == eJni_RewardAd)
            showVideo(phone);
        else if (command == eJni_Interstitial && phone.dice().oneIn(2))
            visitBackground(phone);
        else if (command == eJni_Purchase)
            postInt(phone, 'v', phone.dice().pick({-1, 500}));
    }
}

struct Deed {
    // A plain function pointer, so a lambda in the table below cannot capture anything.
    void (*run)(Phone&);
    // By Mood.
    int weights[3];
};

// Weights count against the sum of their column. In the first, playOn has 2000 of 2183, about 92
// in 100; in the third, 150 of 1070, about 14. A weight of 0 keeps a deed out of that mood.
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
    {[](Phone& phone) { phone.postBack(); }, {5, 30, 60}},
    {[](Phone& phone) { phone.cancelTouches(); }, {2, 5, 10}},
    {visitBackground, {3, 10, 25}},
    {jumpClock, {2, 5, 12}},
    {[](Phone& phone) { phone.restart(); }, {0, 1, 2}},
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

void openTab(Phone& phone, MenuButton tab) {
    phone.press("", tab);
    // Gives the tab a quarter of a second to change before anything on it is looked for.
    phone.step(kFramesPerSecond / 4);
}

// Taps at random because a card may be locked or lie elsewhere after scrolling. It stops once a
// mode has started and gives up after 15 tries, so the caller may still be in the menu afterwards.
void tapStageCards(Phone& phone) {
    for (int tries = 0; tries < 15 && phone.kind() == eGameKind_MainMenu; ++tries) {
        phone.tap(pointIn(phone.dice(), 40, 220, 680, 680));
        phone.step(10);
    }
}

} // namespace

void act(Phone& phone, Mood mood) {
    Dice& dice = phone.dice();
    dice.pickByWeight(kDeeds, [mood](const Deed& deed) { return deed.weights[static_cast<int>(mood)]; }).run(phone);
    // Only the wild mood may let no frame pass, so that its next deed meets a game that has not
    // yet dealt with this one.
    phone.step(mood == Mood::Wild ? dice.pick({0, 0, 1, 2, 6, 20}) : dice.pick({1, 6, 20, 40}));
    // Comes after the frames, so commands sent during them are answered in the same round.
    answerCommands(phone);
    phone.noteScreens();
}

// Only tries: a locked tab or a missing button leaves the game in the menu, and so does drawing
// eGameKind_MainMenu, which ends in the default case.
void enterSomeMode(Phone& phone) {
    Dice& dice = phone.dice();
    switch (dice.pick(kModes)) {
    case eGameKind_Classic:
        phone.press("mode_", kClassic);
        break;
    case eGameKind_Ball100:
        phone.press("mode_", kBall100);
        break;
    case eGameKind_Multiplay:
        phone.press("mode_", kMatch);
        // One time in four the wait is zero, which leaves the search open for the deeds that
        // follow.
        phone.waitUntil([] { return Phone::kind() == eGameKind_Multiplay; }, dice.pick({0, 10, 10, 10}));
        break;
    case eGameKind_Stage:
        openTab(phone, kStageTab);
        tapStageCards(phone);
        break;
    case eGameKind_Nonstop:
        openTab(phone, kLiveTab);
        // A locked live tab leaves another tab open, where tapping cards would start a mode that
        // was not drawn.
        if (control().m_nTabKind == eTab_Nonstop)
            tapStageCards(phone);
        break;
    case eGameKind_Today:
        openTab(phone, kTodayTab);
        // The missions' numbers run on from 500, one for each mission of the day.
        phone.press("", kFirstMission + dice.between(0, kTodayMissionCount - 1));
        break;
    case eGameKind_TodayClassic:
        openTab(phone, kTodayTab);
        phone.press("", kTodayClassic);
        break;
    default:
        break;
    }
}

} // namespace monkey
