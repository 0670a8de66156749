/*
 * Judges the running game from outside. One check inspects the layers for contradictions; the
 * other two play until a goal is met or a deadline, counted in played frames, has passed. Those
 * two first cancel held touches, then alternate one try with a short wait. They ask for the game
 * anew each round, since a try may have ended it. A failure goes through fail(), which throws.
 */
#include "Checks.h"

#include "Phone.h"
#include "core/RunningScreens.h"
#include "drive/TurnGame.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "livegame/GameScene.h"
#include "menus/GameExitLayer.h"
#include "menus/MainMenuScene.h"
#include "menus/ReviewLayer.h"
#include "menus/helpLayer.h"
#include "menus/questLayer.h"
#include "menus/shopLayer.h"
#include "popups/NoticeLayer.h"
#include "popups/PauseLayer.h"
#include "popups/ResultLayer.h"

#include <algorithm>

using engine::Director;

namespace monkey {
namespace {

// In game time: at 60 frames a second this allows 18,000 played frames, however fast the machine
// runs them.
constexpr int kLongestTurnSeconds = 300;
// A match cannot be left, and lasts two minutes; each tap may start another.
constexpr int kLongestWayOutSeconds = 400;
// A third of a second, in which a popup or scene can react before the next try.
constexpr int kFramesBetweenTries = 20;

// Collects the turn's state and the buttons before throwing, while the game is still as it was
// when the check failed.
[[noreturn]] void fail(Phone& phone, const std::string& what) {
    std::string message = what;
    if (const KorvaneGame* game = existingGame())
        message += fmt::format("; the turn is in state {}", static_cast<int>(game->m_nGameOrder));
    if (Director::getInstance()->isPaused())
        message += "; the director is paused";
    message += "; buttons:";
    for (const drive::Button& button : phone.driver().buttons())
        message += fmt::format(" {}#{}", button.image, button.userData);
    throw std::runtime_error(message);
}

// Ends the turn check, and makes tryWayOut() tap instead of going back.
bool isCovered() {
    return control().isLoadingLayer() || control().isCompulsionUpdateLayer() ||
           Director::getInstance()->isChangingScene();
}

bool hasChild(const KorvaneGame& game, std::initializer_list<_childTag> tags) {
    return std::ranges::any_of(tags, [&game](_childTag tag) { return game.getChildByTag(tag) != nullptr; });
}

// The null test comes first because hasChild() needs a game. A game that is gone counts as over.
bool isOver(const KorvaneGame* game) {
    return !game || isCovered() || hasChild(*game, {eTag_ResultLayer, eTag_MatchNotice});
}

// The tap runs two frames, so the state is read after the finger is lifted. False means that no
// shot left, and the caller tries again with a new angle.
bool tryShot(Phone& phone) {
    phone.tap(drive::aimPoint(static_cast<float>(phone.dice().between(-60, 60))));
    return !existingGame() || existingGame()->m_nGameOrder != eGameOrder_Ready;
}

// Shows that the menu answers: the shop must be up right after the tap, and is closed again. On
// false the caller keeps trying until its deadline.
bool opensShop(Phone& phone) {
    const std::optional<drive::Button> shop = phone.driver().findButton("mode_shop");
    if (!shop)
        return false;
    phone.press(*shop);
    if (!phone.driver().find<shopLayer>())
        return false;
    phone.back();
    return true;
}

// Presses at most one button per call. A question's yes button goes first, so that a later round
// answers what the main menu button may have raised.
bool leavePause(Phone& phone) {
    return phone.driver().find<PauseLayer>() &&
           (phone.press("btn_yes", NoticeLayer::eButton_Yes) || phone.press("pause", PauseLayer::eButton_MainMenu));
}

// Makes one move per call and leaves the waiting to the caller. The random button keeps repeated
// calls from being stuck on one that leads nowhere.
void tryWayOut(Phone& phone) {
    if (leavePause(phone))
        return;
    // Back would close the program on the agreement, and the sync's popups ignore it.
    const bool needsTap = phone.kind() == eGameKind_Agree || isCovered();
    if (!needsTap)
        return phone.back();
    // pick() needs at least one item; without buttons this round just waits.
    if (const std::vector<drive::Button> buttons = phone.driver().buttons(); !buttons.empty())
        phone.press(phone.dice().pick(buttons));
}

// The cast also counts classes derived from Class.
template <class Class>
std::ptrdiff_t countOf(const std::vector<engine::Node*>& layers) {
    return std::ranges::count_if(layers, [](engine::Node* layer) { return dynamic_cast<Class*>(layer) != nullptr; });
}

template <class... Classes>
bool hasAny(const std::vector<engine::Node*>& layers) {
    return ((countOf<Classes>(layers) > 0) || ...);
}

// Two of the same class are needed: a PauseLayer together with a shopLayer is not twice.
template <class... Classes>
bool hasTwice(const std::vector<engine::Node*>& layers) {
    return ((countOf<Classes>(layers) > 1) || ...);
}

// Null when all is well.
const char* faultOf(const std::vector<engine::Node*>& layers, const LiveGame::GameScene* live) {
    const KorvaneGame* game = existingGame();
    // The tests run in order and the first fault found is the one reported.
    if (hasTwice<PauseLayer, ResultLayer, shopLayer, questLayer, helpLayer, ReviewLayer, GameExitLayer>(layers))
        return "a popup is up twice";
    if (hasAny<MainMenuScene>(layers) && Phone::kind() != eGameKind_MainMenu)
        return "the game kind is not that of the screen";
    // Catches both cases: a game without its layer and a layer without its game.
    if (hasAny<KorvaneGame>(layers) != (game != nullptr))
        return "the turn-based game is not the one on the screen";
    if (Director::getInstance()->isPaused() && !(game && hasAny<PauseLayer>(layers)))
        return "the director is paused without a pause popup";
    // Comparing the two truths catches a held turn without a popup as well as a popup over a
    // running turn. A turn at its end is exempt.
    if (game && game->m_nGameOrder != eGameOrder_End &&
        (game->m_nGameOrder == eGameOrder_Pause) != hasAny<PauseLayer, shopLayer>(layers))
        return "the turn and its popups disagree";
    // Here results and notices hold the game too, unlike in the turn-based one.
    if (live && !live->IsEnded() && live->IsPaused() != hasAny<PauseLayer, shopLayer, ResultLayer, NoticeLayer>(layers))
        return "the real-time game and its popups disagree";
    return nullptr;
}

} // namespace

void checkScreen(Phone& phone) {
    if (Director::getInstance()->isChangingScene())
        return;
    const std::vector<engine::Node*> layers = phone.layers();
    // In other modes the null pointer skips the real-time test.
    const bool live = Phone::kind() == eGameKind_Nonstop;
    if (const char* fault = faultOf(layers, live ? phone.driver().find<LiveGame::GameScene>() : nullptr))
        fail(phone, fault);
}

void checkTurnEnds(Phone& phone) {
    phone.note("-- does the turn end?");
    phone.cancelTouches();
    const std::int64_t deadline = phone.framesPlayed() + kLongestTurnSeconds * kFramesPerSecond;
    // isOver() has ruled out null when the body runs, and the wait comes after the last use of the
    // game.
    for (; !isOver(existingGame()); phone.step(kFramesBetweenTries)) {
        const KorvaneGame& game = *existingGame();
        if (phone.framesPlayed() > deadline)
            fail(phone, "the turn does not end");
        // One popup is closed per round. In states other than Ready the loop just waits for the
        // turn to move on.
        if (hasChild(game, {eTag_PauseLayer, eTag_ShopLayer, eTag_ReviewLayer}))
            phone.back();
        else if (game.m_nGameOrder == eGameOrder_Ready && tryShot(phone))
            return;
    }
}

void checkWayToMenu(Phone& phone) {
    phone.note("-- is there a way to the menu?");
    phone.cancelTouches();
    const std::int64_t deadline = phone.framesPlayed() + kLongestWayOutSeconds * kFramesPerSecond;
    // Being on the menu is not enough; the shop must open as well, and it is tried only there.
    while (!runningMainMenu() || !opensShop(phone)) {
        if (phone.framesPlayed() > deadline)
            fail(phone, "no way leads to the main menu");
        tryWayOut(phone);
        phone.step(kFramesBetweenTries);
        phone.noteScreens();
    }
    // Catches a pause or a changed speed that a game left behind.
    if (Director::getInstance()->isPaused() || Director::getInstance()->getScheduler().getTimeScale() != 1)
        fail(phone, "the main menu does not run at its normal speed");
}

} // namespace monkey
