/*
 * Pays out the reward of a watched video and reports it to analytics. receiveRewardAd finds the
 * reward for m_nRewardAdKind and adds rubies, gives extra balls or continues the game. On the
 * board, the last two finish in delayed callbacks, which look their screen up again because it may
 * have closed in the meantime.
 */
#include "core/hNetworkMessage.h"

#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "game/KorvaneGame.h"
#include "game/undoSaveGameInfo.h"
#include "popups/PauseLayer.h"
#include "popups/ResultLayer.h"

namespace {

// Lets the game come back from the video before its reward plays out.
constexpr float kRewardDelay = 0.1f;

struct AdReward {
    _rewardAdKind kind;
    const char* word; // for analytics
    int rubies;
};

// The rows with 0 rubies are paid by payExtraBalls and payContinue instead.
constexpr AdReward kAdRewards[] = {
    {eRewardAd_ResultRuby, "resultruby", 30}, {eRewardAd_BallAdd, "balladd", 0},
    {eRewardAd_Bonus5x10, "bonus10", 45},     {eRewardAd_Bonus10x10, "resultruby", 90},
    {eRewardAd_Continue, "continue", 0},      {eRewardAd_ContinueRuby, "continueruby", 30},
    {eRewardAd_MainRuby, "mainruby", 30},
};

AdReward rewardOf(_rewardAdKind kind) {
    for (const AdReward& reward : kAdRewards)
        if (reward.kind == kind)
            return reward;
    // A kind that is not in the table pays nothing but is still reported.
    return {kind, "mainruby", 0};
}

std::string placeWord() {
    // A cleared stage gives stage_clear, a lost game of today gives today_fail.
    const std::string outcome = control().m_bLastStageClear ? "_clear" : "_fail";
    switch (control().m_nGameKind) {
    case eGameKind_Stage:
        return "stage" + outcome;
    case eGameKind_Nonstop:
        return "nonstop" + outcome;
    case eGameKind_Today:
        return "today" + outcome;
    case eGameKind_Classic:
    case eGameKind_Ball100:
    case eGameKind_Multiplay:
    case eGameKind_TodayClassic:
        return modeWord(control().m_nGameKind);
    default:
        return "mainmenu";
    }
}

ResultLayer* openResultLayer() {
    const KorvaneGame* board = existingGame();
    return board ? board->getChildByTag<ResultLayer>(eTag_ResultLayer) : nullptr;
}

void payExtraBalls() {
    const KorvaneGame* board = existingGame();
    if (!board)
        return;
    // An open pause popup is closed as if by the back key before the delayed callback adds the
    // balls.
    if (auto* pause = board->getChildByTag<PauseLayer>(eTag_PauseLayer))
        pause->backKeyEventCallback();
    bridge().scheduleOnce(&hNetworkMessage::delayNextItem2Use, kRewardDelay);
}

void payContinue() {
    // The quest counts each continue paid for, even if no offer accepts it; m_nContinueCount grows
    // only when the result layer does.
    control().setQuestClear(eQuestTab_Main, eMainQuest_Continue, 1);
    if (!existingGame()) {
        // The real-time game's offer has registered what continues it.
        control().rewardCallbackList(0);
    } else if (ResultLayer* offer = openResultLayer(); offer && offer->acceptVideoContinue()) {
        bridge().scheduleOnce(&hNetworkMessage::delayContinue, kRewardDelay);
        ++control().m_nContinueCount;
    }
}

} // namespace

void hNetworkMessage::receiveRewardAd() {
    control().countAccrue(eAccrue_RewardAds);
    // Read before the payout, which may change the state that the word is made from.
    const std::string place = placeWord();
    const AdReward reward = rewardOf(m_nRewardAdKind);

    if (reward.rubies > 0)
        control().addRuby(reward.rubies);
    else if (reward.kind == eRewardAd_BallAdd)
        payExtraBalls();
    else if (reward.kind == eRewardAd_Continue)
        payContinue();

    sendFireBaseEvent(eAnalytics_RewardAD,
                      {place, reward.word, std::to_string(control().m_arrAccrueInfo[eAccrue_RewardAds]),
                       std::to_string(control().getNowPlayStage(eTab_Stage))});
    // Back to the default, so that the kind just paid does not carry over to the next video.
    m_nRewardAdKind = eRewardAd_ResultRuby;
}

void hNetworkMessage::delayNextItem2Use(float) {
    KorvaneGame* board = existingGame();
    if (!board)
        return;
    board->useItem2(true);
    if (board->m_pUndoBtn)
        board->m_pUndoInfo->resetUndoInfo_RewardBall();
}

void hNetworkMessage::delayContinue(float) {
    if (ResultLayer* offer = openResultLayer())
        offer->delayRewardContinue();
}
