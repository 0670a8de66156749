/*
 * Turns taps on the result layer's buttons, and the back key, into actions. A tap is dispatched by
 * the number in its sender's user data. Steps that leave the screen go through
 * runAfterInterstitial, which raises m_bBusy and hands the step to delayEventAction once a due
 * interstitial has had its time, while rewards, popups and the continue offer are dealt with at
 * once. The back key closes a popup if one is open and otherwise stands in for the button that
 * suits the panel in view.
 */
#include "popups/ResultLayer.h"

#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Random.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "menus/questLayer.h"
#include "menus/shopLayer.h"
#include "menus/timeRewardLayer.h"
#include "popups/NoticeLayer.h"
#include "popups/ResultLayout.h"
#include "popups/Shared.h"

using namespace engine;
using namespace popups;
using namespace result;

namespace {

// Draws again until the map differs from the current one, so there must be at least two maps to
// draw from. With 3 as the current map, a drawn 3 is thrown away and a drawn 5 is returned.
int otherBall100Map(int current) {
    int map = current;
    while (map == current)
        map = random::between(0, board::kLastDrawn100BallMap);
    return map;
}

} // namespace

// Sends a press made in code down the same path as a tap, so it meets the same busy check and
// click sound. The node is not added to the scene and just carries the number.
void ResultLayer::press(int button) {
    Node* sender = Node::create();
    sender->setUserData(button);
    buttonCallback(sender);
}

void ResultLayer::buttonCallback(Node* sender) {
    // Raised once a leaving step or a settled continue is under way, so that a second tap cannot
    // start another during the delay.
    if (m_bBusy)
        return;
    ui::playClick();

    switch (sender->getUserData()) {
    case eButton_Close:
    case eButton_MatchHome:
        // Sent ahead of the interstitial, so that leaving the match does not wait for the ad.
        if (control().m_nGameKind == eGameKind_Multiplay)
            bridge().JniMessage(eJni_PeerLeave);
        bridge().JniMessage(eJni_AdMidHide);
        return runAfterInterstitial(eStep_Home);
    case eButton_TodayHome:
        return runAfterInterstitial(eStep_TodayHome);
    case eButton_NextStage:
        return runAfterInterstitial(eStep_NextStage);
    case eButton_OtherMap:
        // The retry step takes no map of its own, so the choice is left in m_nStage before falling
        // through.
        control().m_nStage = otherBall100Map(control().m_nStage);
        [[fallthrough]];
    case eButton_RetryStage:
    case eButton_RetryClassic:
        return runAfterInterstitial(eStep_Retry);
    case eButton_RetryToday:
        return runAfterInterstitial(eStep_RetryToday);
    case eButton_Rematch:
        KorvaneGame::getInstance()->resetMultiGame();
        return removeFromParent();

    case eButton_GiveUp:
        return giveUp();
    case eButton_Continue:
        return buyContinue();
    case eButton_VideoContinue:
        return watchForContinue();
    case eButton_FreeContinue:
        return takeFreeContinue();

    case eButton_Share:
        return bridge().JniMessage(eJni_Share);
    case eButton_Quest:
        addChild(questLayer::createWithQuestLayer(eQuestTab_Daily, sender), kZQuests, kTagQuests);
        return;
    case eButton_Shop:
        // Holds the offer's countdown, where there is one, so that it does not run out behind the
        // shop.
        if (m_pGaugeTimer)
            m_pGaugeTimer->pause();
        return openShop();

    default:
        return pressRewardButton(sender->getUserData());
    }
}

// Takes the numbers that buttonCallback has no case for. One unknown here too does nothing beyond
// the click already played.
void ResultLayer::pressRewardButton(int button) {
    switch (button) {
    case eButton_VideoRubies:
        return showVideo(eRewardAd_ResultRuby);
    case eButton_VideoHalf:
        // The plain reward is taken right after the video is asked for, without waiting for its
        // outcome.
        showVideo(eRewardAd_Bonus5x10);
        [[fallthrough]];
    case eButton_TakeHalf:
        return takeReward(eItemGauge_Half);
    case eButton_VideoFull:
        showVideo(eRewardAd_Bonus10x10);
        [[fallthrough]];
    case eButton_TakeFull:
        return takeReward(eItemGauge_Full);
    case eButton_ClaimMission:
        return claimMission();
    case eButton_ClaimLadder:
        return claimLadder();
    }
}

void ResultLayer::runAfterInterstitial(Step step) {
    // Closing the claim panel is the one step that the layer outlives.
    m_bBusy = step != eStep_CloseClaim;
    if (m_bBusy)
        addUncountedPoints(true);
    // The ad starts first, and the value it returns is the delay before the step runs.
    runAfter(showDueInterstitial(), [this, step] { delayEventAction(step); });
}

void ResultLayer::delayEventAction(Step step) {
    switch (step) {
    case eStep_Home:
        // Going home ends the run of continues, so the next game is offered its first price again.
        control().m_nContinueCount = 0;
        return m_bNonstop ? callIfSet(m_fnHome) : leaveForMainMenu();
    case eStep_MissionHome:
    case eStep_TodayHome:
        return leaveForMainMenu();
    case eStep_Retry:
    case eStep_RetryToday:
        if (m_bNonstop)
            return callIfSet(m_fnRetry);
        KorvaneGame::getInstance()->resetGameUI();
        return removeFromParent();
    case eStep_NextStage:
        if (m_bNonstop) {
            callIfSet(m_fnNext);
        } else {
            // Here the turn-based game moves the stage on itself, before the blocks are reset. The
            // real-time game gets just its callback.
            ++control().m_nStage;
            KorvaneGame::getInstance()->resetBlock();
            control().checkFullAdCount_Add();
        }
        return removeFromParent();
    case eStep_CloseClaim:
        // Undoes setTodayMissionRewardLayer: the blocker has to go together with the panel it was
        // put up for.
        removeChildrenByTag(kTagClaimPanel);
        return removeChildrenByTag(kTagBlocker);
    }
}

void ResultLayer::openShop() {
    addChild(shopLayer::createWithShop(shopLayer::eShopTab_Ruby), kZPopup, kTagShop);
}

void ResultLayer::showVideo(_rewardAdKind kind) {
    // The message names no kind, so the kind has to be in place before it is sent.
    bridge().m_nRewardAdKind = kind;
    // buttonCreateFun reads this flag to decide whether the ad button may be pressed.
    bridge().m_bRewardAdReady = false;
    bridge().JniMessage(eJni_RewardAd);
    disableAdButton();
}

// The first match wins, so the order runs from what lies on top down to the panel itself. On a
// reward board the key takes the plain reward, without the video. A cleared mission has no close
// button, so there the key claims instead.
void ResultLayer::backKeyCallback() {
    if (closeTopPopup())
        ui::playClick();
    else if (getChildByTag(kTagClaimPanel))
        press(eButton_ClaimLadder);
    else if (getChildByTag(kTagHalfBoard))
        takeReward(eItemGauge_Half);
    else if (getChildByTag(kTagFullBoard))
        takeReward(eItemGauge_Full);
    else if (m_pPanel->getTag() == kTagOfferPanel)
        press(eButton_GiveUp);
    else if (m_bMilestone && !m_bButtonsShown)
        buttonCreateFun(); // brings up the box, which would otherwise be left behind
    else if (m_pMainBtn && m_pMainBtn->getUserData() == eButton_ClaimMission)
        press(eButton_ClaimMission);
    else
        press(eButton_Close);
}

bool ResultLayer::closeTopPopup() {
    // The layer may have nothing of its own to close. The search then goes on to the next popup.
    if (auto* timeReward = getChildByTag<timeRewardLayer>(kTagTimeReward);
        timeReward && timeReward->destroyPopupLayer())
        return true;
    // Back claims the box instead of just removing it, so that its reward is not lost.
    if (auto* box = getChildByTag<NoticeLayer>(kTagMilestone)) {
        box->claimReward();
        return true;
    }
    if (removeChildByTag(kTagShop))
        return true;
    if (auto* quests = getChildByTag<questLayer>(kTagQuests)) {
        quests->backKeyEvent();
        return true;
    }
    return false;
}
