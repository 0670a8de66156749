// A reward that a screen shows is promised first, in the same write as the progress that earned it, and handed over
// at the claim. The rubies and items live in the other file, so handing over takes two writes: the holding together
// with a mark of the promise's token, then the promise's removal. A launch that finds a promise pays it unless its mark
// is there, so an end of the program between any two writes neither loses a reward nor pays it twice.

#include "core/hGameControl.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"

#include <algorithm>

int hGameControl::oweReward(_owedKind kind, int amount, _owedCondition condition, std::int64_t conditionValue) {
    for (const tOwedReward& owed : m_vecOwedRewards)
        m_nLastRewardToken = std::max(m_nLastRewardToken, owed.nToken);
    for (const int paid : m_vecPaidRewards)
        m_nLastRewardToken = std::max(m_nLastRewardToken, paid);
    m_vecOwedRewards.push_back({++m_nLastRewardToken, kind, amount, condition, conditionValue});
    return m_nLastRewardToken;
}

int& hGameControl::holding(_owedKind kind) {
    switch (kind) {
    case eOwed_ItemNum1:
        return m_nItemNum1;
    case eOwed_ItemNum2:
        return m_nItemNum2;
    default:
        return m_nRuby;
    }
}

void hGameControl::payReward(int token, bool onMainMenu) {
    if (token <= 0)
        return;
    const auto owed = std::ranges::find(m_vecOwedRewards, token, &tOwedReward::nToken);
    if (owed == m_vecOwedRewards.end())
        return;
    constexpr _saveGameDataKind kHoldingKeys[] = {eSaveKind_Ruby, eSaveKind_ItemNum1, eSaveKind_ItemNum2};
    int& held = holding(owed->nKind);
    held = saturatedSum(held, owed->nAmount);
    m_vecPaidRewards.push_back(token);
    gameData_SaveWith(kHoldingKeys[owed->nKind], held, eSaveKind_RewardPaid);
    if (onMainMenu)
        m_vecSettledRewards.push_back(*owed);

    m_vecOwedRewards.erase(owed);
    gameData_Save(eSaveKind_RewardOwed);
    // The file keeps the mark until the next one is written, which does no harm: no token comes twice.
    std::erase(m_vecPaidRewards, token);
}

bool hGameControl::isEarned(const tOwedReward& reward) const {
    switch (reward.nCondition) {
    case eOwedIf_StageCleared:
        return getStageState(int(reward.nConditionValue), eTab_Stage) > 0;
    case eOwedIf_NonstopCleared:
        return getStageState(int(reward.nConditionValue), eTab_Nonstop) > 0;
    case eOwedIf_RewardTime: {
        const auto stored = engine::plist::read(rewardTimePath());
        return stored && stored->contains(save::kRewardTimeKey) &&
               parse::toLong(stored->at(save::kRewardTimeKey)) == reward.nConditionValue;
    }
    default:
        return true;
    }
}

void hGameControl::settleOwedRewards() {
    if (m_vecOwedRewards.empty() && m_vecPaidRewards.empty())
        return;
    for (const tOwedReward& owed : m_vecOwedRewards) {
        if (std::ranges::find(m_vecPaidRewards, owed.nToken) != m_vecPaidRewards.end() || !isEarned(owed))
            continue;
        int& held = holding(owed.nKind);
        held = saturatedSum(held, owed.nAmount);
        m_vecPaidRewards.push_back(owed.nToken);
        m_vecSettledRewards.push_back(owed);
    }
    gameData_SaveWith(eSaveKind_ItemAndRuby, 0, eSaveKind_RewardPaid);
    m_vecOwedRewards.clear();
    gameData_Save(eSaveKind_RewardOwed);
    m_vecPaidRewards.clear();
    gameData_Save(eSaveKind_RewardPaid);
}
