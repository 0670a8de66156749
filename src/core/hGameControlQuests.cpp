/*
 * Moves quests through their life: progress is added up to the target, a full quest can be
 * claimed, and a claim adds rubies and saves them together with the quest's new state. A claimed
 * daily quest stays taken until initQuestInfo sets the daily quests up again, while a main quest
 * starts over at once, the levelled ones a level higher. The level picks target and reward from a
 * table, so applyMainQuestLevels has to run after a level changes.
 */
#include "core/hGameControl.h"

#include "core/Parsing.h"

#include <algorithm>
#include <span>

namespace {

// The first quest's target of 4 is the number of quests after it, which recountFinished counts.
constexpr std::array<tQuestInfo, kQuestCount> kDailyQuests{
    {{0, 4, 50}, {0, 30, 10}, {0, 1, 10}, {0, 1, 10}, {0, 30, 10}}};

struct QuestLevel {
    int target;
    int reward;
};

constexpr QuestLevel kStageLevels[] = {{10, 10},   {20, 30},   {20, 50},   {20, 70},   {30, 100},  {50, 150},
                                       {50, 200},  {50, 250},  {50, 300},  {100, 400}, {100, 500}, {100, 600},
                                       {100, 700}, {100, 800}, {100, 900}, {100, 1000}};
constexpr QuestLevel kNonstopLevels[] = {{20, 20},   {40, 60},   {40, 80},   {100, 100},
                                         {100, 150}, {100, 200}, {100, 250}, {100, 300}};
constexpr QuestLevel kStarLevels[] = {{30, 10},   {60, 30},   {60, 50},   {60, 70},   {90, 100}, {150, 150},
                                      {150, 200}, {150, 250}, {150, 300}, {300, 400}, {300, 500}};
constexpr std::span<const QuestLevel> kMainQuestLevels[kLevelledQuestCount] = {kStageLevels, kNonstopLevels,
                                                                               kStarLevels};

// The main quests without levels.
constexpr tQuestInfo kRepeatingQuest{0, 30, 20};

bool isQuest(tQuestTabKind tab, int index) {
    return (tab == eQuestTab_Daily || tab == eQuestTab_Main) && index >= 0 && index < kQuestCount;
}

// Counts afresh instead of adding one, so repeated calls cannot count a quest twice. A summary
// that is already taken keeps its mark.
void recountFinished(std::array<tQuestInfo, kQuestCount>& daily) {
    tQuestInfo& summary = daily[eDailyQuest_FinishOthers];
    if (!summary.isTaken())
        summary.nProgress = static_cast<int>(std::count_if(daily.begin() + 1, daily.end(), [](const tQuestInfo& quest) {
            // A taken quest still counts, or claiming it would lower the summary again.
            return quest.isTaken() || quest.isClaimable();
        }));
}

} // namespace

void hGameControl::initQuestInfo(bool withMain) {
    m_arrTodayQuest = kDailyQuests;
    if (!withMain)
        return;
    applyMainQuestLevels();
    std::fill(m_arrMainQuest.begin() + kLevelledQuestCount, m_arrMainQuest.end(), kRepeatingQuest);
}

// Also brings the levels into the range of their tables.
void hGameControl::applyMainQuestLevels() {
    for (int index = 0; index < kLevelledQuestCount; ++index) {
        const std::span<const QuestLevel> levels = kMainQuestLevels[index];
        int& level = m_nMainQuestLevel[index];
        level = std::clamp(level, 0, static_cast<int>(levels.size()) - 1);
        m_arrMainQuest[index].nTarget = levels[level].target;
        m_arrMainQuest[index].nReward = levels[level].reward;
    }
}

bool hGameControl::addQuestProgress(tQuestTabKind tab, int index, int amount) {
    if (!isQuest(tab, index))
        return false;
    const bool daily = tab == eQuestTab_Daily;
    tQuestInfo& quest = (daily ? m_arrTodayQuest : m_arrMainQuest)[index];
    if (quest.isTaken())
        return false;
    // With progress 28, amount 5 and target 30 this gives 30; the surplus is not carried over.
    quest.nProgress = std::min(saturatedSum(quest.nProgress, amount), quest.nTarget);
    if (daily && quest.isClaimable())
        recountFinished(m_arrTodayQuest);
    // True means that the progress was accepted, not that it is on disk: saving is left to the
    // caller.
    return true;
}

void hGameControl::setQuestClear(tQuestTabKind tab, int index, int amount) {
    if (addQuestProgress(tab, index, amount))
        gameData_Save(tab == eQuestTab_Daily ? eSaveKind_TodayQuestInfo : eSaveKind_MainQuestInfo, index);
}

void hGameControl::getQuestRewardInfo(tQuestTabKind tab, int index, int rubies) {
    if (!isQuest(tab, index))
        return;
    if (tab == eQuestTab_Main) {
        m_arrMainQuest[index].nProgress = 0;
        // Claiming the last stage level, 15, makes this 16, and applyMainQuestLevels brings it
        // back to 15, so the last level repeats.
        if (index < kLevelledQuestCount)
            ++m_nMainQuestLevel[index];
        applyMainQuestLevels();
    } else if (!m_arrTodayQuest[index].isTaken()) {
        m_arrTodayQuest[index].nProgress = tQuestInfo::kTaken;
    } else {
        // A second claim of a daily quest pays nothing.
        return;
    }
    // The quest's new state marks its reward as paid, so the rubies are saved with it, or neither is.
    m_nRuby = saturatedSum(m_nRuby, rubies);
    saveTogether({eSaveKind_Ruby, tab == eQuestTab_Main ? eSaveKind_MainQuestInfo : eSaveKind_TodayQuestInfo});
}

bool hGameControl::isGetQuestReward() const {
    return std::ranges::any_of(m_arrTodayQuest, &tQuestInfo::isClaimable) ||
           std::ranges::any_of(m_arrMainQuest, &tQuestInfo::isClaimable);
}
