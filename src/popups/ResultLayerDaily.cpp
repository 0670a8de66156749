/*
 * Builds the end screens of the daily mission and of its classic variant, and pays their rubies.
 * Both book the reward as owed when the screen opens and keep the token they get for it; the claim
 * button later hands that token to payReward and leaves zero behind. An undo given along with the
 * debt puts the old record back. A mission's claim leads home, while the classic variant's claim
 * closes a panel laid over a score screen that stays.
 */
#include "popups/ResultLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "game/KorvaneGame.h"
#include "game/Medals.h"
#include "menus/widgets/MYLabelPerChar.h"
#include "popups/ResultLayout.h"
#include "popups/Shared.h"

#include <fmt/core.h>

#include <utility>

using namespace engine;
using namespace popups;
using namespace result;

namespace {

// The panel shows this amount as a fixed picture, result_ruby200.webp, so the two have to change
// together.
constexpr int kMissionRubies = 200;
constexpr float kButtonY = 0.15f;

void addOpeningChest(Node* panel) {
    auto* chest = ui::animation("spine/210805_todaymission/today_reward", "today_reward1", false);
    // The first animation plays once, and the second is queued behind it as a loop.
    ui::add(panel, chest, {ui::at(panel, 0.5f, 0.8f), 1})->addAnimation("today_reward2", true);
}

Node* createAmountLabel(int rubies) {
    std::vector<std::string> digits;
    // A picture's place in the list must match its character's place in the string below, so they
    // are added from 0 to 9.
    for (int digit = 0; digit <= 9; ++digit)
        digits.push_back(fmt::format("210931_todaymission/result/result_ruby_num{}.webp", digit));
    return MYLabelPerChar::create(std::to_string(rubies), digits, "0123456789", kAnchorCentre);
}

} // namespace

void ResultLayer::initWithtTodayMission(_gameResult result) {
    m_nNextResult = eEnd_TodayMission;
    initRubyPannel();
    setCommonUI(kTagEndPanel);
    bridge().sendFireBaseEvent(eAnalytics_ModeResult, {"today"});

    control().m_bLastStageClear = result == eGameResult_Clear;
    if (control().m_bLastStageClear)
        showMissionCleared();
    else
        showMissionFailed();
}

void ResultLayer::showMissionCleared() {
    sound().Sound_Effect(sfx::kWon);
    addOpeningChest(m_pPanel);
    ui::addSprite(m_pPanel, "210805_todaymission/result/result_ruby200.webp", onPanel(0.5f, 0.65f));
    addClearBanner(0.4f);
    addMainButton(claimButton(eButton_ClaimMission, buttonHandler()), kButtonY);
    // Copied before markMissionClear changes the array. The undo holds its own copy, as it may run
    // after this method has returned.
    const std::array<tTodayMission, kTodayMissionCount> before = control().m_arrTodayMission;
    control().markMissionClear(control().m_nStage);
    m_nRewardToken = control().oweReward(eOwed_Ruby, kMissionRubies, eSaveKind_TodayMissionClear,
                                         [before] { control().m_arrTodayMission = before; });
    scheduleOnce(&ResultLayer::checkFirework, kFirstFireworkDelay);
}

void ResultLayer::showMissionFailed() {
    sound().Sound_Effect(sfx::kLost);
    m_pCloseBtn = addCloseButton(eButton_TodayHome);
    ui::addSprite(m_pPanel, "210805_todaymission/result/result_fail.webp", onPanel(0.5f, 0.8f));
    addWords("result/result_fail", 0.5f, 0.52f);
    addMainButton(createMainButton("retry", eButton_RetryToday), kButtonY);
}

// Raising m_bBusy comes first and keeps a second tap out. The rubies are paid without waiting for
// the interstitial.
void ResultLayer::claimMission() {
    runAfterInterstitial(eStep_MissionHome);
    control().payReward(std::exchange(m_nRewardToken, 0));
    // checkFirework keeps booking its own next run until it is taken off the schedule.
    unschedule(&ResultLayer::checkFirework);
}

// Adds up the medals above the old best, up to and including the turns reached. If medals stood at
// 10, 20 and 30 turns, a best of 10 and a game of 30 would pay the last two. A game no better than
// the best pays 0.
int ResultLayer::ladderReward(int best, int reached) {
    int rubies = 0;
    for (const board::Medal& medal : board::kMedals)
        if (best < medal.turns && medal.turns <= reached)
            rubies += medal.rubies;
    return rubies;
}

void ResultLayer::initWithtTodayMission_Classic() {
    m_nNextResult = eEnd_TodayClassic;
    initRubyPannel();
    setCommonUI(kTagEndPanel);
    bridge().sendFireBaseEvent(eAnalytics_ModeResult, {"todayclassic"});

    // A reference to the stored record, so the label further down shows the new best once it has
    // been replaced.
    int& best = control().m_nTodayMissionBestScore;
    const int reached = KorvaneGame::getInstance()->m_nTurnCount;
    // Has to be worked out before the best is overwritten, or no medal would lie between the two.
    m_nTodayReward = ladderReward(best, reached);
    // Only a new best earns rubies.
    if (reached > best) {
        const int before = std::exchange(best, reached);
        // With a medal reached, the best is saved along with the debt. Without one there is no
        // debt, and it is saved on its own.
        if (m_nTodayReward != 0)
            m_nRewardToken =
                control().oweReward(eOwed_Ruby, m_nTodayReward, eSaveKind_TodayMissionBestScore, [this, &best, before] {
                    best = before;
                    // At zero, claimLadder turns a tap away.
                    m_nTodayReward = 0;
                });
        else
            control().gameData_Save(eSaveKind_TodayMissionBestScore, best);
    }

    sound().Sound_Effect(sfx::kWon);
    m_pCloseBtn = addCloseButton(eButton_TodayHome);
    ui::addSprite(m_pPanel, "210931_todaymission/result/result_best.webp", onPanel(0.5f, 0.88f));
    ui::addText(m_pPanel, std::to_string(best), 28, onPanel(0.5f, 0.77f));
    ui::addSprite(m_pPanel, "210931_todaymission/result/result_now.webp", onPanel(0.5f, 0.59f));
    ui::addText(m_pPanel, std::to_string(reached), 58, onPanel(0.5f, 0.5f));
    addMainButton(createMainButton("retry", eButton_RetryToday), kButtonY);
    // Also zero if the undo has already run, and then there is nothing to claim.
    if (m_nTodayReward != 0)
        setTodayMissionRewardLayer();
}

void ResultLayer::setTodayMissionRewardLayer() {
    addBlocker();
    Node* panel = ui::addSprite(this, kDailyPanel, {Vec2{}, kZReward, kTagClaimPanel});
    // Starts without size at the origin and grows while it moves to the middle, both in 0.2
    // seconds.
    panel->setScale(0);
    panel->runAction(act::together(act::scaleTo(0.2f, 1), act::moveTo(0.2f, ui::windowCentre())));

    addOpeningChest(panel);
    ui::add(panel, createAmountLabel(m_nTodayReward), ui::centreOf(panel));
    ui::addItem(panel, claimButton(eButton_ClaimLadder, buttonHandler()), ui::at(panel, 0.5f, kButtonY));
    scheduleOnce(&ResultLayer::checkFirework, kFirstFireworkDelay);
}

// The panel stays up, and takes taps, while an interstitial starts.
void ResultLayer::claimLadder() {
    if (m_nTodayReward == 0)
        return;
    runAfterInterstitial(eStep_CloseClaim);
    // eStep_CloseClaim leaves m_bBusy down, so this zero is what turns away a second tap on the
    // panel.
    m_nTodayReward = 0;
    control().payReward(std::exchange(m_nRewardToken, 0));
    unschedule(&ResultLayer::checkFirework);
}

void ResultLayer::checkFirework() {
    // Launching one firework returns the wait until the next.
    scheduleOnce(&ResultLayer::checkFirework, launchFirework(this, kTagFirework));
}
