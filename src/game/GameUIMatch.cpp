/*
 * Draws and drives the on-screen side of a network match, from the wait for an opponent to the end
 * of the clock. multiMsg_Waiting puts up a dimmed message with a time limit; multiMsg_MatchInfo
 * replaces it with the VS card, builds the score panel once and starts a tick every second. When
 * the card has faded, multiGameStart sets the order to Ready. Each tick sends the player's score
 * if it changed and takes one step off the clock until timeUp is called. Both players' figures
 * live in the bridge's info objects, and the nodes are found again by tag, so a node must be added
 * before anything updates it.
 */
#include "game/GameUI.h"

#include "core/PeerFrames.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Files.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "ui/Ui.h"

#include <fmt/core.h>

#include <cmath>

using namespace engine;
using namespace board;

namespace {

enum MatchTag {
    kTagWaiting = 121,
    kTagClock = 123,
    kTagClockTrack = 124,
    kTagMyProgress = 125,
    kTagPanelBall = 126,
    kTagEnemyProgress = 127,
    kTagPanelGlow = 129,
    kTagMessageBand = 130,
};

// Tags an action, not a node, so sharing 124 with kTagClockTrack causes no clash: one is looked up
// among a node's actions, the other among its children.
constexpr int kActionBlink = 124;

constexpr int kZVersus = 10;
constexpr int kZMessage = 101;
constexpr int kZVersusBand = 1000;

constexpr const char* kBandImage = "game/game_img_messagebg.webp";
constexpr const char* kVersusImage = "game/game_text_vsblock.webp";

constexpr float kLongestWaitSeconds = 20;
// The clock takes one step a second, and blinks for the last tenth of them.
constexpr int kClockSteps = 120;
// The blink starts on the first tick that finds fewer than 12 steps, which is the one that reads
// 11.
constexpr int kWarningSteps = 12;

// The VS card, in seconds.
constexpr float kCardIn = 0.3f;
// All three parts of the card share this timing: 0.3 in, 0.8 held and 0.2 out make 1.3 seconds, so
// band, flags and VS picture vanish together.
constexpr float kCardHold = 0.8f;
constexpr float kCardOut = 0.2f;

// The score panel lies this far under the top row. The opponent's half mirrors the player's.
constexpr float kPanelDrop = 12;
constexpr float kFlagInset = 57.6f;
constexpr float kNameInset = 172.8f;
constexpr float kBallInset = 266.4f;
constexpr float kWidestEnemyName = 150;

constexpr _whoIsKind kPlayers[] = {eWhoIs_Me, eWhoIs_Enemy};

// Returns the bridge's own object by reference, so a write here is seen by whatever else reads it.
// Both pointers are dereferenced unchecked and must be set before any match call.
MultiPlayerInfo& player(_whoIsKind who) {
    return who == eWhoIs_Me ? *bridge().m_pMyInfo : *bridge().m_pEnemyInfo;
}

// Mirrors an inset about the middle of the screen: the flag inset of 57.6 stays 57.6 for the
// player and becomes kWidth - 57.6 for the opponent.
float panelX(_whoIsKind who, float inset) {
    return who == eWhoIs_Me ? inset : kWidth - inset;
}

int progressTag(_whoIsKind who) {
    return who == eWhoIs_Me ? kTagMyProgress : kTagEnemyProgress;
}

std::string flagImage(std::string_view country) {
    // The country passes through checkedCountry before it becomes part of a file name. Lower case
    // matches the names in the flag folder.
    std::string code = peer::checkedCountry(country);
    for (char& letter : code)
        letter = static_cast<char>(std::tolower(letter));
    return "flag/" + code + ".webp";
}

// Whatever the entrance, it must last kCardIn seconds, or this part of the card would fade out of
// step with the others.
Action holdAndFade(Action entrance) {
    return act::sequence(std::move(entrance), act::delay(kCardHold), act::fadeOut(kCardOut));
}

// Puts a player's flag and name just outside the band, and returns the way in.
Action enterCard(Node* band, Sprite* card, _whoIsKind who) {
    const bool mine = who == eWhoIs_Me;
    const float halfWidth = card->getContentSize().width / 2;
    // The card starts with its inner edge on the band's edge: a flag 100 wide has its centre at
    // -50 for the player and at kWidth + 50 for the opponent.
    ui::add(band, card, {mine ? -halfWidth : kWidth + halfWidth, 0.4f * band->getContentSize().height});
    // The name is a child of the flag, so without cascading the fade-out would leave the name
    // standing after the flag had gone.
    card->setCascadeOpacityEnabled(true);

    Label* name = ui::addText(card, player(who).m_pName, 24, {halfWidth, 0});
    name->setPositionY(-0.9f * name->getContentSize().height);
    return holdAndFade(act::eased(ease::elasticOut(), act::moveTo(kCardIn, ui::at(band, mine ? 0.25f : 0.75f, 0.5f))));
}

} // namespace

// ---- Before the match.

void GameUI::multiMsg_Waiting() {
    setGameOrder(eGameOrder_MatchWait);
    // Here m_nTime holds the last score sent, not a time. sendChangedScore compares the two to
    // decide whether there is news.
    player(eWhoIs_Me).m_nScore = player(eWhoIs_Me).m_nTime = player(eWhoIs_Enemy).m_nScore = 0;
    showWaitingMessage();
    // multiMsg_MatchInfo cancels this when the opponent's details arrive; otherwise delayTimeOver
    // reports the timeout after 20 seconds, unless the game has ended.
    scheduleOnce(&GameUI::delayTimeOver, kLongestWaitSeconds);
}

void GameUI::showWaitingMessage() {
    const Vec2 centre = ui::windowCentre();
    ui::addDoubleDimmer(this, {centre, kZCurtain, kTagCurtain});
    ui::addSprite(this, kBandImage, {centre, kZMessage, kTagMessageBand});
    const Label* text =
        ui::addText(this, control().getNationWord(eNationWord_enemyWaiting), 32, {centre, kZMessage, kTagWaiting});
    // The spinner shares the label's tag, so removing that tag takes both. It stands 30 beyond the
    // end of the text, whatever the length of the translation.
    ui::addSpinner(this, {centre + Vec2(text->getContentSize().width / 2 + 30, 0), kZMessage, kTagWaiting});
}

void GameUI::delayTimeOver(float /*seconds*/) {
    if (m_nGameOrder != eGameOrder_End)
        bridge().JniMessage(eJni_PeerTimeOut);
}

void GameUI::multiMsg_MatchInfo() {
    unschedule(&GameUI::delayTimeOver);
    // The message band is left in place on purpose: showVersusCard reuses it as the backing of the
    // card. The curtain also stays until removeMatchMessage.
    removeChildrenByTag(kTagWaiting);
    showVersusCard();
    // The player's progress label doubles as the sign that the panel exists, so a second call does
    // not stack another panel on the first.
    if (!getChildByTag(kTagMyProgress))
        initMultiPannelInfo();

    // Anything but the score, so that the first tick sends it.
    player(eWhoIs_Me).m_nTime = m_nStageBlockTotal;
    schedule(&GameUI::updateMulti_TimeGauge, 1);
}

void GameUI::showVersusCard() {
    Node* band = getChildByTag(kTagMessageBand);
    if (!band)
        band = ui::addSprite(this, kBandImage, {ui::windowCentre(), kZVersusBand, kTagMessageBand});
    // The band is already in view, so its entrance is a plain delay of kCardIn that keeps its fade
    // in step with the flags.
    band->runAction(holdAndFade(act::delay(kCardIn)));

    Sprite* versus = ui::addSprite(band, kVersusImage, {ui::centreOf(band), kZVersus});
    versus->setOpacity(0);
    versus->runAction(holdAndFade(act::fadeIn(kCardIn)));

    Sprite* mine = getMultiInfoImg(eWhoIs_Me);
    mine->runAction(enterCard(band, mine, eWhoIs_Me));
    Sprite* theirs = getMultiInfoImg(eWhoIs_Enemy);
    // Play starts from the end of this one action. If it were stopped early, multiGameStart would
    // not be called from here.
    theirs->runAction(act::sequence(enterCard(band, theirs, eWhoIs_Enemy), act::call([this] { multiGameStart(); })));
}

void GameUI::multiGameStart() {
    removeMatchMessage();
    setGameOrder(eGameOrder_Ready);
}

void GameUI::removeMatchMessage() {
    // The tags come from different types, and a braced list in a range-for needs a single one,
    // hence the conversions to int.
    for (const int tag : {int{kTagCurtain}, int{kTagWaiting}, int{kTagMessageBand}})
        removeChildrenByTag(tag);
}

void GameUI::sendChangedScore() {
    MultiPlayerInfo& me = player(eWhoIs_Me);
    // std::exchange stores the current score as sent and hands back the previous one. With 7 sent
    // and a score of 9 it yields 7, so 9 goes out; on the next tick it yields 9 and nothing is
    // sent.
    if (std::exchange(me.m_nTime, me.m_nScore) != me.m_nScore)
        bridge().JniMessage(eJni_PeerScore, me.m_nScore);
}

bool GameUI::isMatchUnderWay() const {
    // Relies on the order of the enumerators: whatever comes before Ready counts as not yet
    // started, and End is excluded by name.
    return isMatch() && turnState() >= eGameOrder_Ready && turnState() != eGameOrder_End;
}

// ---- The score panel.

Sprite* GameUI::getMultiInfoImg(_whoIsKind who) {
    const std::string flag = flagImage(player(who).m_pNation);
    // A country without a picture of its own gets the flag for kUnknownCountry.
    return Sprite::create(files::exists(flag) ? flag : flagImage(peer::kUnknownCountry));
}

void GameUI::initMultiPannelInfo() {
    for (const _whoIsKind who : kPlayers) {
        ui::add(this, getMultiInfoImg(who), {panelX(who, kFlagInset), m_fTopRowY - kPanelDrop});

        const bool mine = who == eWhoIs_Me;
        const Vec2 namePosition{panelX(who, kNameInset), m_fTopRowY + 3};
        TextLabel* name =
            ui::add(this, TextLabel::create(player(who).m_pName, mine ? "Arial" : "Helvetica", 26), namePosition);
        // Just the opponent's name is held to a width, because its length is not under this
        // player's control. The height stays that of the name as first laid out.
        if (const Size size = name->getContentSize(); !mine && size.width > kWidestEnemyName)
            name->setDimensions({kWidestEnemyName, size.height});

        ui::addText(this, "", 28, {namePosition - Vec2(0, 25), kZBoard, progressTag(who)});
        // The label was added empty, and setMultipannelInfo finds it by tag, so this must follow
        // the line above.
        setMultipannelInfo(who, 0);
    }
    ui::addSprite(this, kVersusImage, {{kCentreX, m_fTopRowY - kPanelDrop}, kZVersus});
    setPannelBall();
}

void GameUI::setMultipannelInfo(_whoIsKind who, int value) {
    if (auto* progress = getChildByTag<Label>(progressTag(who)))
        progress->setString(fmt::format("{}/{}", value, m_nStageBlockTotal));
}

void GameUI::setPannelBall() {
    // Clearing the old balls first lets this be called again after a change of skin. Each glow is
    // a child of its ball and goes with it.
    removeChildrenByTag(kTagPanelBall);
    for (const _whoIsKind who : kPlayers) {
        // The player's own ball is read from the game control, where the current choice is kept;
        // the opponent's is known just from the match info.
        const int kind = who == eWhoIs_Me ? control().m_nBallKind : player(who).m_nBallKind;
        Sprite* ball = ui::add(this, Sprite::createWithSpriteFrameName(control().getBallName(kind, 1)),
                               {{panelX(who, kBallInset), m_fTopRowY - kPanelDrop}, kZBoard, kTagPanelBall});
        ui::add(ball, Sprite::createWithSpriteFrameName(control().getBallGlowName(kind, 0)),
                {ui::centreOf(ball), 1, kTagPanelGlow});
    }
}

// ---- The clock.

void GameUI::initMulti_TimeGauge() {
    const Vec2 middle{374.4f, m_fTopRowY + 32};
    ui::addSprite(this, "game/game_img_multitimer.webp", {21.6f, middle.y});
    ui::addSprite(this, "game/game_img_multigaugebg.webp", {middle, kZBoard, kTagClockTrack});
    ui::addBar(this, "game/game_img_multigauge.webp", {middle, kZBoard, kTagClock})
        ->runAction(act::progressTo(0.5f, 100));
}

void GameUI::refillClock() {
    auto* clock = getChildByTag<ProgressTimer>(kTagClock);
    // Stops both a step in progress and the blink. The colour is then set back by hand, since a
    // blink may be cut off halfway to red.
    clock->stopAllActions();
    clock->setColor(kWhite);
    clock->setPercentage(100);
}

void GameUI::updateMulti_TimeGauge(float /*seconds*/) {
    if (turnState() == eGameOrder_End)
        return stopMulti_Timer();

    // Whole steps, so that rounding cannot add a second to the match.
    auto* clock = getChildByTag<ProgressTimer>(kTagClock);
    const long stepsLeft = std::lround(clock->getPercentage() * kClockSteps / 100);
    // Sent before the check for the end, so that points made in the last second still go out ahead
    // of timeUp.
    sendChangedScore();
    if (stepsLeft <= 0) {
        clock->setPercentage(0);
        return game().timeUp();
    }

    // The move takes 0.9 seconds so that it is over before the next tick reads the bar. From a
    // full bar, 120 steps become 119, or about 99.17 percent, which rounds back to 119 next time.
    clock->runAction(act::progressTo(0.9f, 100.0f * (stepsLeft - 1) / kClockSteps));
    // The blink repeats forever, so it is started once; its tag shows that it is already running.
    if (stepsLeft < kWarningSteps && !clock->hasActionWithTag(kActionBlink))
        clock->runAction(act::forever(act::sequence(act::tintTo(0.45f, kRed), act::tintTo(0.45f, kWhite))),
                         kActionBlink);
}

void GameUI::stopMulti_Timer() {
    unschedule(&GameUI::updateMulti_TimeGauge);
}
