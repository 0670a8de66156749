/*
 * Holds the game's saved state together with the rules for rubies, interstitial ads, milestone
 * events and deferred callbacks. The constructor sets up today's defaults, then init() loads the
 * saves over them and opens the way for the sync. Later changes to saved fields go through small
 * methods that update the field and call gameData_Save() at once. The review count links the ad
 * methods: checkFullAdCount_Add() raises it, isFullAd() tests it and viewFullAd() may set it back.
 */
#include "core/hGameControl.h"

#include "core/Days.h"
#include "core/Parsing.h"
#include "core/ReviewCounter.h"
#include "core/hNetworkMessage.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/TextTable.h"

#include <algorithm>

namespace {

// Below this stage an interstitial comes at most every third game.
constexpr int kFirstStageWithEveryAd = 50;

struct Milestone {
    _adJustEvent kind;
    int value;
    int attribution; // the Java side's index of the event
    std::optional<_analyticsName> analytics;
};

// Rows without a fourth value have no analytics event. Values are matched exactly, so a count that
// jumps from 9 to 11 does not trigger the row for 10.
constexpr Milestone kMilestones[] = {
    {eAdjust_StageClear, 5, 22},
    {eAdjust_StageClear, 10, 4},
    {eAdjust_StageClear, 20, 23},
    {eAdjust_StageClear, 30, 24},
    {eAdjust_StageClear, 50, 5},
    {eAdjust_StageClear, 60, 25},
    {eAdjust_StageClear, 80, 26},
    {eAdjust_StageClear, 100, 6},
    {eAdjust_StageClear, 150, 7},
    {eAdjust_StageClear, 250, 8},
    {eAdjust_StageClear, 350, 9},
    {eAdjust_StageClear, 450, 10},
    {eAdjust_StageClear, 500, 20},
    {eAdjust_StageClear, 600, 11},
    {eAdjust_StageClear, 700, 21},
    {eAdjust_StageClear, 800, 12},
    {eAdjust_StageClear, 1500, 13},
    {eAdjust_StageClear, 2000, 19},
    {eAdjust_StageClear, 3000, 14},
    {eAdjust_ItemUse, 10, 15, eAnalytics_ItemUse10},
    {eAdjust_ItemUse, 20, 16, eAnalytics_ItemUse20},
    {eAdjust_ItemUse, 40, 17, eAnalytics_ItemUse40},
};

// The list is emptied first, so the action may register new ones.
void runAndForget(std::vector<std::function<void()>>& actions, int index) {
    if (index < 0 || index >= std::ssize(actions))
        return;
    // Moved out before the clear, which would otherwise destroy the action about to run. The other
    // actions in the list are dropped unrun.
    const std::function<void()> action = std::move(actions[index]);
    actions.clear();
    if (action)
        action();
}

} // namespace

// m_pQuestDay copies m_pSaveDay, so m_pSaveDay must be declared before it: members are initialized
// in the order of their declaration.
hGameControl::hGameControl()
    : m_nBackgroundTime(engine::clock::now()), m_pSaveDay(days::text(days::today())), m_pQuestDay(m_pSaveDay) {
    pickTodayMissions();
}

hGameControl::~hGameControl() = default;

bool hGameControl::init() {
    m_strWritablePath = engine::files::writablePath();
    savedGame_Load();
    initQuestInfo(true);
    gameData_Load();
    provideBallAndUserId();
    // The sync may have failed while the files were loading.
    m_bLoaded = true;
    // Passes the step it already has, this time with m_bLoaded true, for a sync that came too
    // early.
    setGPGstep(m_nGpgStep);
    return true;
}

void hGameControl::addRuby(int amount) {
    m_nRuby = saturatedSum(m_nRuby, amount);
    gameData_Save(eSaveKind_Ruby, m_nRuby);
}

bool hGameControl::spendRuby(int price) {
    // A price equal to the balance is accepted: 100 rubies pay for 100 and leave 0. On false
    // nothing is changed or saved.
    if (m_nRuby < price)
        return false;
    addRuby(-price);
    return true;
}

void hGameControl::setReviewCount(int count) {
    m_nReviewCount = count;
    gameData_Save(eSaveKind_ReviewCount, count);
}

void hGameControl::checkFullAdCount_Add() {
    if (isReviewLayer())
        return;
    // The count stops at kAdDue. At a review prompt it is not raised at all, so it stays there
    // until setReviewCount() moves it on.
    setReviewCount(std::min(saturatedSum(m_nReviewCount, 1), review::kAdDue));
}

bool hGameControl::isReviewLayer() const {
    return m_nReviewCount == review::kFirstPrompt || m_nReviewCount == review::kSecondPrompt;
}

bool hGameControl::isFullAd() const {
    if (m_bNoAds || isVipActive())
        return false;
    switch (m_nGameKind) {
    case eGameKind_Classic:
    case eGameKind_Ball100:
    case eGameKind_Nonstop:
    case eGameKind_Multiplay:
        // These modes allow an ad over a whole range of counts, while stage games wait for exactly
        // kAdDue.
        return m_nReviewCount >= review::kAdsStart && m_nReviewCount <= review::kAdDue;
    case eGameKind_Stage:
        return m_nReviewCount == review::kAdDue;
    default:
        return false;
    }
}

void hGameControl::viewFullAd() {
    bridge().JniMessage(eJni_Interstitial);
    // Setting the count back makes early stages climb to kAdDue again. From stage 50 on it is left
    // there, so the next stage game is due as well.
    if (m_nGameKind == eGameKind_Stage && m_nStage < kFirstStageWithEveryAd)
        setReviewCount(review::kAdsStart);
}

void hGameControl::setAdjustEvent(_adJustEvent kind, int value) {
    const auto* milestone = std::ranges::find_if(
        kMilestones, [=](const Milestone& candidate) { return candidate.kind == kind && candidate.value == value; });
    if (milestone == std::end(kMilestones))
        return;
    bridge().JniMessage(eJni_Attribution, milestone->attribution);
    if (milestone->analytics)
        bridge().sendFireBaseEvent(*milestone->analytics);
}

void hGameControl::countAccrue(_accrueKind kind) {
    // The kind is used directly as an index, so it must lie within m_arrAccrueInfo. The save needs
    // no value, because the text is made from the whole array.
    m_arrAccrueInfo[kind] = saturatedSum(m_arrAccrueInfo[kind], 1);
    gameData_Save(eSaveKind_Firebase_AccrueInfo);
}

void hGameControl::rewardCallbackList(int index) {
    runAndForget(m_vecRewardCallback, index);
}

void hGameControl::pausePopupCallback() {
    // Only the first registered pause action runs; with an empty list this does nothing.
    runAndForget(m_vecPauseCallback, 0);
}
