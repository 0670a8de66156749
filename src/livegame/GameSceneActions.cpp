/*
 * Carries out what a running stage is asked to do, from shooting and collecting balls to items,
 * continues, results and the change to another scene. RunGameAction passes a request and its
 * optional integers to the matching method, and popup buttons come back through callbacks stored
 * in m_vecPopupCallback before the popup opens. Purchases take the payment first and turn to the
 * shop when it is refused. Once EndStage has set m_bEnded, item clicks, continue offers and
 * further results are ignored.
 */
#include "core/Parsing.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "livegame/GameScene.h"
#include "livegame/MyUtil.h"
#include "livegame/Resources.h"
#include "livegame/TextManager.h"
#include "ui/Ui.h"

#include <algorithm>

namespace LiveGame {

using namespace engine;
using MyUtil::IntToString;

namespace {

struct ItemShow {
    const char* usageWord;
    Sound sound;
    const char* animation;
    EffectTag tag;
};

// Indexed by item number, so the rows must stay in the order of the item constants.
constexpr ItemShow kItemShows[kItemCount] = {
    {"thunder_endless", kSoundThunder, "item_thunder", kTagThunder},
    {"time", kSoundItem, "item_back", kTagFreeze},
    {"power", kSoundItem, "item_power1", kTagPower1},
    {"power2", kSoundItem, "item_power2", kTagPower2},
};

// Positions in MetaInfo::m_vecStageReward.
enum StageReward { kRewardPerStar, kRewardFirstStage, kRewardFirstClear };

constexpr int kContinueBlastRows = 3;
constexpr float kThunderDelay = 0.3f;
constexpr float kSceneFade = 0.2f;

} // namespace

bool GameScene::RunGameAction(GameAction action, const std::vector<int>& arguments) {
    // Missing arguments count as 0: a bare Retry restarts at once, without the interstitial, and a
    // bare GoMain passes false.
    const int argument = arguments.empty() ? 0 : arguments.front();
    switch (action) {
    case GameAction::Shoot:
        ShotBall();
        break;
    case GameAction::CollectBalls:
        CollectBalls();
        break;
    case GameAction::UseItem:
        return UseItem(argument);
    case GameAction::GameOver:
        OfferContinue();
        break;
    case GameAction::GameResult:
        ShowResult(argument);
        break;
    case GameAction::Retry:
        if (argument == 0)
            StartStage(m_nStage);
        else
            LeaveAfterInterstitial([this] { StartStage(m_nStage); });
        break;
    case GameAction::NextStage:
        LeaveAfterInterstitial([this] { StartStage(m_nStage + 1); });
        break;
    case GameAction::GoMain:
        LeaveAfterInterstitial([this, argument] { m_pListener->ChangeScene_Main(argument != 0); });
        break;
    }
    // A refused item purchase is the one case that gives false; a continue offer or result ignored
    // after the end still counts as done.
    return true;
}

void GameScene::CollectBalls() {
    if (m_nBonusBall > 0)
        FloatAway(TextLabel::create("+" + IntToString(m_nBonusBall), kSystemFont, kBonusFontSize),
                  m_pBallCountLabel->getPosition() + m_pBallCountLabel->getAnchorPointInPoints(),
                  m_pMetaInfo->m_fBonusLabelTime, 0, kTagBonusLabel);

    for (Node* effect : childrenOf<Node>(*m_pEffectLayer)) {
        // A falling ball that still runs an action is left alone, so collecting twice can't give
        // it a second flight.
        if (effect->getTag() == kTagFallenBall) {
            effect->removeFromParent();
        } else if (effect->getTag() == kTagFallingBall && effect->getNumberOfRunningActions() == 0) {
            Action flight = act::eased(ease::out(5), act::moveTo(m_pMetaInfo->m_fBonusFlyTime, m_vNextLaunchPos));
            effect->runAction(act::sequence(std::move(flight), act::removeSelf()));
        }
    }
    // With 10 balls and 3 bonus balls this gives 13 and resets the bonus to 0, so a repeated call
    // adds nothing. The label above has to read the bonus before that.
    m_nBallCount += std::exchange(m_nBonusBall, 0);
    RecycleBall();
    Refresh();
}

void GameScene::OnClick_Item(Ref*, int item) {
    // A finger that was already down can lift after a popup has opened or another item has been bought.
    if (!IsPaused() && !m_bEnded && GetRunningItem() == kItemCount)
        RunGameAction(GameAction::UseItem, {item});
}

bool GameScene::UseItem(int item) {
    // On a refusal no item time starts and nothing is reported; the player has to choose the item
    // again after the shop closes.
    if (!m_pListener->Main_UseGold(m_pMetaInfo->m_vecItemPrice.at(item))) {
        OnPause();
        SendToShop([] {});
        return false;
    }
    // Set rather than added, so a purchase starts the full duration and never stacks on time left
    // over.
    m_vecItemTime[item] = m_pMetaInfo->m_vecItemDuration[item];
    ApplyItem(item);
    ReportItemUse(item);
    RefreshItemButtons();
    return true;
}

void GameScene::ApplyItem(int item) {
    const ItemShow& show = kItemShows[item];
    const bool onBoard = item == kItemThunder || item == kItemFreeze;
    m_pListener->Audio_PlayEff(show.sound);
    ui::playOnce(onBoard ? m_pEffectLayer : m_pScoreLayer, kEffectSkeleton, show.animation,
                 {onBoard ? ui::windowCentre() : m_pController->getPosition(), kEffectZ, show.tag});

    // The strike lands 0.3 seconds after the animation starts. The power items leave the blocks
    // alone; queueing the balls lets Refresh_BallList show the damage that GetContactDamage now
    // yields.
    if (item == kItemThunder)
        runAfter(kThunderDelay, [this] { StrikeThunder(); });
    else if (item == kItemFreeze)
        FreezeBlock(true);
    else
        QueueAllBalls();
}

void GameScene::StrikeThunder() {
    for (BlockSprite* block : GetBlockSprites()) {
        BlockData& data = block->m_data;
        // The cast drops the fraction: at a rate of 0.5, a block with 7 points keeps 3 before the
        // fixed damage is dealt on top.
        data.m_nHp = static_cast<int>(m_pMetaInfo->m_fThunderHpRate * static_cast<float>(data.m_nHp));
        DamageBlock(data.m_vCell, m_pMetaInfo->m_nThunderDamage);
    }
}

void GameScene::ReportItemUse(int item) {
    bridge().sendFireBaseEvent(eAnalytics_ItemUse,
                               {"", IntToString(control().m_nStage), "", kItemShows[item].usageWord,
                                IntToString(control().m_nItemNum1), IntToString(control().m_nItemNum2)});
    control().setQuestClear(eQuestTab_Main, eMainQuest_UseItem, 1);

    SendFireBaseEvent(fbEventName::RubySpend, GetFireBaseItem(item), IntToString(m_pMetaInfo->m_vecItemPrice[item]),
                      "InGame");
    // Outside multiplayer, kItemPlusBalls2 is reported through RubySpend alone.
    if (item != kItemPlusBalls2 || m_eMode == GameMode::Multiplay)
        SendFireBaseEvent(fbEventName::ItemsUse, GetFireBaseStageMode(), GetFireBaseStageNum(), GetFireBaseItem(item));
}

// For a paused scene whose player is short of rubies. Play resumes when the shop closes.
void GameScene::SendToShop(Callback closed) {
    m_pListener->Jni_ToastMessage(TextManager::getInstance()->GetText(GlobalTextList::NotEnoughGold));
    // Replaces the callbacks of an earlier popup. The scene resumes before closed runs, so closed
    // may open another popup and pause again.
    m_vecPopupCallback = {[this, closed = std::move(closed)] {
        ResumeAfterShopping();
        closed();
    }};
    m_pListener->Popup_Shop();
}

void GameScene::OfferContinue() {
    if (m_bEnded)
        return;
    OnPause();
    // ShowResult pauses the scene itself, so the pause made for this offer is lifted first.
    const auto giveUp = [this] {
        OnResume();
        RunGameAction(GameAction::GameResult, {kResultFailed});
    };
    m_vecPopupCallback = {[this] { BuyContinue(); }, giveUp};
    m_pListener->Popup_Continue(m_pMetaInfo->m_vecContinuePrice[m_nContinueCount], m_nContinueCount, GetStarCount());
}

void GameScene::BuyContinue() {
    const auto& prices = m_pMetaInfo->m_vecContinuePrice;
    const int price = prices[m_nContinueCount];
    // The scene is still paused by OfferContinue, as SendToShop expects. Closing the shop brings
    // the offer back, so a player who was short of rubies can still continue.
    if (!m_pListener->Main_UseGold(price))
        return SendToShop([this] { RunGameAction(GameAction::GameOver); });

    SendFireBaseEvent(fbEventName::ItemsUse, GetFireBaseStageMode(), GetFireBaseStageNum(),
                      GetFireBaseItem(kItemCount));
    SendFireBaseEvent(fbEventName::RubySpend, GetFireBaseItem(kItemCount), IntToString(price), "Result");
    ResumeAfterShopping();
    // The last price repeats: with prices 10, 20 and 30, the third and all later continues cost
    // 30.
    m_nContinueCount = std::min(m_nContinueCount + 1, static_cast<int>(prices.size()) - 1);
    for (int row = 0; row < kContinueBlastRows; ++row) {
        PlayRowEffect("boom_horizontal", {0, row}, kTagRowBlast);
        // Sweeps each column of rows 0 to 2 without checking first whether a block stands there.
        for (int column = 0; column < kColumns; ++column)
            DamageBlock({column, row}, m_pMetaInfo->m_nBombDamage);
    }
}

// Counts the ratios reached, in whatever order they are listed. With a base of 1000 and ratios
// 0.3, 0.6 and 1, a score of 700 earns 2 stars.
int GameScene::GetStarCount() const {
    const auto isReached = [this](float ratio) {
        return static_cast<float>(m_nScore) >= ratio * static_cast<float>(m_nStarScoreBase);
    };
    return static_cast<int>(std::ranges::count_if(m_pMetaInfo->m_vecStarRatio, isReached));
}

// Returns the bonus points that the clear earns.
int GameScene::RecordStars(int stars) {
    const auto& rewards = m_pMetaInfo->m_vecStageReward;
    int reward = rewards[kRewardPerStar] * stars;
    // Must be read before Main_SetStar below, or a first clear would no longer look like one. With
    // rewards of 10, 50 and 20, three stars on a first clear of stage 1 earn 30 + 20 + 50 = 100,
    // and a replay earns 30. Stages count from 1, the listener's star index from 0.
    if (m_pListener->Main_GetStar(m_nStage - 1) == 0)
        reward += rewards[kRewardFirstClear] + (m_nStage == 1 ? rewards[kRewardFirstStage] : 0);
    m_pListener->Main_SetStar(m_nStage - 1, stars);
    return reward;
}

void GameScene::ShowResult(int result) {
    if (m_bEnded)
        return;
    // Closes the stage before anything is recorded, so a second result can't pay the reward again.
    EndStage();
    const int stars = result == kResultCleared ? GetStarCount() : 0;
    const int reward = stars > 0 ? RecordStars(stars) : 0;
    // Taken before the reward is added, because the popup needs the points from both before and
    // after.
    const int bonusBefore = m_pListener->Main_GetRewardPresentScore();
    m_pListener->Main_AddRewardPresentScore(reward);

    OnPause();
    const auto retry = [this] {
        SendFireBaseEvent(fbEventName::Game_Retry_Popup, GetFireBaseStageMode(), GetFireBaseStageNum(), m_strStartTime);
        RunGameAction(GameAction::Retry, {1});
    };
    m_vecPopupCallback = {retry, [this] { RunGameAction(GameAction::NextStage); },
                          [this] { RunGameAction(GameAction::GoMain, {1}); }};
    const bool lastStage = m_nStage == m_pListener->Main_GetStageSize();
    m_pListener->Popup_GameResult({result, lastStage, m_nStage, stars, bonusBefore, saturatedSum(bonusBefore, reward)});
    SendFireBaseEvent(fbEventName::Game_Result, GetFireBaseStageMode(), GetFireBaseStageNum(),
                      result != kResultFailed ? "Success" : "False", m_strStartTime);
}

void GameScene::EndStage() {
    m_bEnded = true;
    // The time scale belongs to the shared scheduler and would otherwise carry over into the next
    // scene.
    Director::getInstance()->getScheduler().setTimeScale(1);
}

void GameScene::LeaveAfterInterstitial(Callback leave) {
    // Leaving can also happen in mid-play, without a result, so the stage is ended here too;
    // repeating it after ShowResult changes nothing.
    EndStage();
    OnPause();
    m_pListener->Main_ShowInterstitialAd();
    // This node alone runs on, to count the delay down.
    resume();
    runAfter(m_pMetaInfo->m_fResultDelay, std::move(leave));
}

void GameScene::StartStage(int stage) {
    EndStage();
    // A restart builds a whole new scene instead of resetting this one, so only mode, stage and
    // listener carry over.
    Director::getInstance()->replaceScene(createScene(m_eMode, stage, m_pListener), kSceneFade);
}

} // namespace LiveGame
