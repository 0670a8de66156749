// The end screens that feed the bonus gauge: classic, stage and 100 balls.

#include "popups/ResultLayer.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "game/KorvaneGame.h"
#include "menus/timeRewardLayer.h"
#include "popups/NoticeLayer.h"
#include "popups/ResultLayout.h"
#include "ui/Ui.h"

using namespace engine;
using namespace result;

namespace {

constexpr int kStarCount = 3;
constexpr float kStarPitch = 0.26f; // of the panel's width
constexpr float kSecondsPerStar = 0.4f;

// Stage 30 counts in the stage game but not in the nonstop one, where 20 and 40 do.
bool isMilestoneStage() {
    const int stage = control().m_nStage;
    return (control().m_nGameKind == eGameKind_Stage && stage % 10 == 0) ||
           (control().m_nGameKind == eGameKind_Nonstop && stage % 20 == 0);
}

void recordClassicScore(int score) {
    // An equal score is no new best, so it is neither saved nor sent.
    if (score <= control().m_nClassicBestScore)
        return;
    control().m_nClassicBestScore = score;
    control().gameData_Save(eSaveKind_ClassicBestScore11, score);
    bridge().setLeaderBoardRecode(eLeaderBoard_ClassicScore, score);
}

// Items in the turn-based game, rubies in the real-time one.
noticeType milestoneBoxOf(bool nonstop) {
    // Both the promise in recordStars and the box in setAddItemLayer ask here, so that they agree
    // on the kind of reward.
    return nonstop ? eNotice_RubyReward : eNotice_ItemReward;
}

} // namespace

// Their buttons start grey, and buttonCreateFun wakes them.
void ResultLayer::beginBonusScreen(bool won) {
    sound().Sound_Effect(won ? sfx::kWon : sfx::kLost);
    initRubyPannel();
    setCommonUI(kTagEndPanel);
    addChild(timeRewardLayer::createwithResultReward(won), kZTimeReward, kTagTimeReward);
    addBonusGauge();
}

// The main button may be null, as it is after the last stage. The ad button and the share button
// can be missing as well, so code that uses them later has to check.
void ResultLayer::addBonusScreenButtons(MenuItem* mainButton, float questY, float closeX) {
    const bool adsEnabled = !bridge().m_bAdsDisabled;
    if (adsEnabled)
        m_pShareBtn = ui::addButton(m_pPanel, "game/result/result_btn_share.webp", eButton_Share, buttonHandler(),
                                    {onPanel(0.05f, 1.05f), 0, kTagShareMenu});
    m_pCloseBtn = addCloseButton(eButton_Close, closeX);
    // Where the player has no ads there is no ad button to leave room for, so the main button sits
    // lower.
    if (mainButton)
        addMainButton(mainButton, control().m_bNoAds ? kLowMainBtnRatio : g_fMainBtnRatio);
    for (MenuItem* button : {m_pShareBtn, m_pCloseBtn, m_pMainBtn})
        ui::setAvailable(button, false);

    if (adsEnabled && !control().m_bNoAds) {
        addVideoButton(eButton_VideoRubies);
        // Hidden, where the others are greyed. buttonCreateFun fades it in.
        m_pAdBtn->setOpacity(0);
        m_pAdBtn->setEnabled(false);
    }

    MenuItem* quests = ui::addButton(m_pPanel, "220112_quest/result_bt_quest.webp", eButton_Quest, buttonHandler(),
                                     onPanel(0.05f, questY));
    if (control().isGetQuestReward())
        ui::addRedDot(quests, {ui::at(quests, 0.75f, 0.75f), 0, eTag_RedDot});
}

// The label starts at 0, and the score is kept as the target of the count-up that the caller
// starts afterwards.
void ResultLayer::addScoreLabel(int score, float shareY) {
    m_nTargetScore = score;
    m_nCurScore = 0;
    ui::addDigits(m_pPanel, kScoreDigits, m_nCurScore, kAnchorCentre, {onPanel(0.5f, shareY), 0, kTagScore});
}

void ResultLayer::initWithClassicMode(int score) {
    bridge().sendFireBaseEvent(eAnalytics_ModeResult, {"classic"});
    // Read before recordClassicScore replaces it, so the trophy first shows the best from before
    // this game.
    m_nBestScore = control().m_nClassicBestScore;
    // Taken before keepPoints, so that the gauge can start from the points held before this game.
    m_nShownPoints = control().m_nBonusPoint;
    // Filled before keepPoints, as it is saved together with the points. It holds the best as it
    // will be: a score of 120 against a best of 150 gives 150.
    control().m_tResultEarned = {.nClassicBest = std::max(score, m_nBestScore)};
    keepPoints(classicBonusPoints(score), {});
    recordClassicScore(score);

    beginBonusScreen(true);
    addWords("result/score", 0.5f, 0.91f);
    addScoreLabel(score, 0.84f);
    ui::addSprite(m_pPanel, "game/result/result_img_trophy.webp", {onPanel(0.5f, 0.69f), 0, kTagTrophy});
    ui::addDigits(m_pPanel, ui::kLargeDigits, m_nBestScore, kAnchorCentre, {onPanel(0.5f, 0.595f), 0, kTagBest});
    addBonusScreenButtons(createMainButton("retry", eButton_RetryClassic), 0.9f);
    runAfter(0.3f, [this] { delayScore(); });
}

void ResultLayer::initWith100BallMode(int score) {
    bridge().sendFireBaseEvent(eAnalytics_ModeResult, {"ball100"});
    m_nShownPoints = control().m_nBonusPoint;
    // Replaces the record of an earlier result, so that its stars or best score are not kept again
    // with these points.
    control().m_tResultEarned = {};
    keepPoints(ball100BonusPoints(score), {});

    beginBonusScreen(true);
    addWords("result/100balls", 0.5f, 0.8f);
    addScoreLabel(score, 0.71f);
    addBonusScreenButtons(createMainButton("retry", eButton_OtherMap), 0.88f);
    // Visible from the start on this screen, but still disabled until buttonCreateFun.
    if (m_pAdBtn)
        m_pAdBtn->setOpacity(255);
    schedule(&ResultLayer::updateScore_100Ball);
}

void ResultLayer::initWithStageMode(int stars, _gameResult result) {
    m_nStar = stars;
    m_nGameResult = result;
    m_nShownPoints = control().m_nBonusPoint;
    const bool cleared = result != eGameResult_Fail;
    // Read before recordStars overwrites it. The milestone, the points and the stars already lit
    // are all judged against this count.
    const int oldStars = control().getNowStageStar(stageTab());
    // The last stage stays the open one for good, so being there does not prove a first clear.
    m_bMilestone =
        cleared && oldStars == 0 && isMilestoneStage() && control().m_nStage == control().getNowPlayStage(stageTab());

    beginBonusScreen(cleared);
    addStageTitle();
    announceStageResult();
    addStarSlots(oldStars);

    // Clearing a stage again with 2 stars over an old 2 gains nothing, and neither does a failed
    // game.
    const bool improved = cleared && stars > oldStars;
    // The points first: they are what the next launch cannot make up for. New stars bring the quests' progress into
    // their record; without them it is a single write.
    if (improved)
        recordStars(oldStars);
    else
        control().setQuestClear(eQuestTab_Daily, eDailyQuest_StageResult, 1);
    // After the quests have moved on, which decides whether their button has a dot.
    addBonusScreenButtons(createStageButton(), 0.88f, 0.96f);
    // Without new stars there is no animation to wait for, so the buttons wake at once.
    if (improved)
        celebrateStars(oldStars);
    else
        buttonCreateFun();
}

void ResultLayer::addStageTitle() {
    Node* title = addWords("result/result_stage", 0.45f, 0.925f);
    // Moves the title left from stage 1000 on, to make room for a fourth digit.
    if (control().m_nStage > 999)
        title->setPositionX(title->getPosition().x - 50);
    // Worked out after the shift, so that the number follows the title. A title 200 wide at x 300
    // has its number start at 405.
    const Vec2 afterTitle = title->getPosition() + Vec2{title->getContentSize().width / 2 + 5, 0};
    ui::addDigits(m_pPanel, ui::kLargeDigits, control().m_nStage, kAnchorLeft, afterTitle);
}

void ResultLayer::announceStageResult() {
    control().m_bLastStageClear = m_nGameResult != eGameResult_Fail;
    // A failed stage sends no result event and gets no banner.
    if (!control().m_bLastStageClear) {
        addWords("result/result_fail", 0.5f, 0.62f);
        return;
    }

    const std::string stage = std::to_string(control().m_nStage);
    if (m_bNonstop)
        bridge().sendFireBaseEvent(eAnalytics_NonstopResult, {stage});
    else
        bridge().sendFireBaseEvent(eAnalytics_GameResult, {stage, std::to_string(control().m_nRuby)});
    addClearBanner(0.65f);
}

void ResultLayer::addClearBanner(float shareY) {
    ui::addLoop(m_pPanel, "spine/210729_featured/clear", "clear", onPanel(0.5f, shareY))
        ->setSkin(getlanguageWithSpineAniName_11("clear"));
}

// Null after the last stage, where the ad button moves up into its place.
MenuItem* ResultLayer::createStageButton() {
    if (m_nGameResult == eGameResult_Fail)
        return createMainButton("retry", eButton_RetryStage);
    if (control().m_nStage < control().getMaxStage(stageTab()))
        return createMainButton("next", eButton_NextStage);
    // Runs while the arguments of addBonusScreenButtons are worked out, and so before that method
    // adds the ad button.
    g_fAdBtnRatio = kHighAdBtnRatio;
    return nullptr;
}

void ResultLayer::addStarSlots(int lit) {
    for (int slot = 0; slot < kStarCount; ++slot) {
        // The three slots stand at 0.24, 0.50 and 0.76 of the panel's width.
        const Vec2 position = onPanel(0.24f + kStarPitch * slot, 0.81f);
        ui::addSprite(m_pPanel, "game/result/result_img_gaugedisstar.webp", {position, 0, kTagFirstStarSlot + slot});
        // Stars from earlier games are drawn as already lit. The new ones are left to
        // celebrateStars.
        if (slot < lit)
            ui::add(m_pPanel, ui::animation("spine/result_star_still", "result_star", false), position);
    }
}

// The stars and then the quests' progress go to their own files after the points and the promises, which are saved
// with a record of both: what does not reach its file, the next launch writes. Until the stars are there, the box is
// not paid.
void ResultLayer::recordStars(int oldStars) {
    // Stays empty unless this clear is a milestone, and then holds the one promise.
    std::vector<tOwedReward> box;
    if (m_bMilestone) {
        const tOwedReward reward = NoticeLayer::milestoneReward(milestoneBoxOf(m_bNonstop), control().m_nStage);
        // The debt is tied to this stage being cleared, and its amount is settled now by the same
        // box kind that is shown later.
        box.push_back({0, reward.nKind, reward.nAmount, m_bNonstop ? eOwedIf_NonstopCleared : eOwedIf_StageCleared,
                       control().m_nStage});
    }
    control().m_tResultEarned = {.nTab = stageTab(),
                                 .nStage = control().m_nStage,
                                 .nStars = m_nStar,
                                 .nOldStars = oldStars,
                                 .nQuestMark = control().m_nResultApplied + 1};
    // Points are given for the gain alone: 3 stars over an old 1 make 2. The tokens are read just
    // for a milestone, when a promise was handed in and the first token is its own.
    if (const std::vector<int> tokens = keepPoints(m_nStar - oldStars, std::move(box)); m_bMilestone)
        m_nRewardToken = tokens.front();
    control().saveStageClearInfo_Now(m_nStar, stageTab());
    // The totals are asked for after the stage is saved, so that they include the new stars.
    bridge().setAchievementRecode(eAchieve_TotalStar,
                                  control().getTotalStar(eTab_Stage) + control().getTotalStar(eTab_Nonstop));
    bridge().setLeaderBoardRecode(m_bNonstop ? eLeaderBoard_NonstopStar : eLeaderBoard_StageStar,
                                  control().getTotalStar(stageTab()));
    control().keepResultQuests();
}

void ResultLayer::celebrateStars(int oldStars) {
    // Going from 1 star to 3, the second lights up after 0.4 seconds and the third after 0.8. Each
    // brings one point to the gauge, which adds up to the gain that recordStars handed to
    // keepPoints.
    for (int slot = oldStars; slot < m_nStar; ++slot)
        runAfter(kSecondsPerStar * (slot - oldStars + 1), [this, slot] {
            viewStarBustEffect(slot);
            addBounsPoint(1);
        });
}

// The animation is drawn up and to the left of its origin, and its last pose is the lit star.
void ResultLayer::viewStarBustEffect(int slot) {
    // Sits 0.26 to the right of its slot and 0.09 below it: slot 0 is at 0.24 and 0.81, its
    // animation at 0.50 and 0.72. A change to the slots' places has to be made here too.
    ui::add(m_pPanel, ui::animation("spine/result_star", "star", false), onPanel(0.5f + kStarPitch * slot, 0.72f));
}

void ResultLayer::buttonCreateFun() {
    // Both the back key and the end of the show can lead here, and a second run would put up a
    // second box.
    if (std::exchange(m_bButtonsShown, true))
        return;

    if (m_pAdBtn) {
        m_pAdBtn->runAction(act::fadeIn(0.1f));
        // Stays disabled if no video is ready, even though it fades in.
        m_pAdBtn->setEnabled(bridge().m_bRewardAdReady);
    }
    // The milestone's box comes before the review prompt, so the two do not show together.
    if (m_bMilestone)
        setAddItemLayer();
    else if (control().isReviewLayer() && !m_bNonstop && m_nGameResult != eGameResult_Fail)
        runAfter(0, [this] { setRiviewLayer(); });
    runAfter(0, [this] { gaugeAniEndAction(); });
}

void ResultLayer::gaugeAniEndAction() {
    for (MenuItem* button : {m_pCloseBtn, m_pShareBtn, m_pMainBtn}) {
        // There is no share button when ads are disabled and no main button after the last stage.
        if (!button)
            continue;
        // Takes off the grey that the buttons were given when they were added.
        button->runAction(act::tintTo(0.3f, kWhite));
        button->setEnabled(true);
    }
}

void ResultLayer::setAddItemLayer() {
    // The token passes to the box, which pays it when claimed. The zero left behind keeps this
    // layer from paying it as well.
    addChild(NoticeLayer::createWithPromisedReward(milestoneBoxOf(m_bNonstop), std::exchange(m_nRewardToken, 0)),
             kZPopup, kTagMilestone);
}

void ResultLayer::setRiviewLayer() {
    KorvaneGame::getInstance()->setReviewLayer();
}
