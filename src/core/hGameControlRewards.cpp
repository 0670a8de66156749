// A reward that a screen shows is promised first, in the same write as the progress that earned it, and handed over
// at the claim. The rubies and items live in the other file, so handing over takes two writes: the holding together
// with a mark of the promise's token, then the promise's removal. A launch that finds a promise pays it unless its mark
// is there, so an end of the program between any two writes neither loses a reward nor pays it twice.
//
// The launch settles only once its cloud sync is over, since a download replaces the files whole and would take
// along whatever was paid into them before. What it pays is kept on disk, in the write that pays it, until the main
// menu has shown it.

#include "core/hGameControl.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "core/SaveValues.h"

#include <algorithm>
#include <stdexcept>

int hGameControl::newRewardToken() {
    for (const tOwedReward& owed : m_vecOwedRewards)
        m_nLastRewardToken = std::max(m_nLastRewardToken, owed.nToken);
    for (const int paid : m_vecPaidRewards)
        m_nLastRewardToken = std::max(m_nLastRewardToken, paid);
    m_vecTokensOfThisRun.push_back(++m_nLastRewardToken);
    return m_nLastRewardToken;
}

int hGameControl::oweReward(_owedKind kind, int amount, _saveGameDataKind progress) {
    return oweRewards({{0, kind, amount}}, {progress}).front();
}

std::vector<int> hGameControl::oweRewards(std::vector<tOwedReward> rewards,
                                          const std::vector<_saveGameDataKind>& progress) {
    const SaveValues values(*this);
    engine::Dictionary changes;
    for (const _saveGameDataKind kind : progress) {
        if (SaveValues::fileOf(kind) != SaveValues::File::Etc)
            throw std::logic_error("a promise is written with progress of its own file only");
        changes.merge(values.entries(kind));
    }
    std::vector<int> tokens;
    for (tOwedReward& reward : rewards) {
        reward.nToken = newRewardToken();
        tokens.push_back(reward.nToken);
        m_vecOwedRewards.push_back(reward);
    }
    if (!tokens.empty())
        changes.merge(values.entries(eSaveKind_RewardOwed));
    writeEtcFile(std::move(changes));
    return tokens;
}

int hGameControl::oweReward(_owedKind kind, int amount, _owedCondition condition, std::int64_t conditionValue,
                            const std::function<void()>& saveProgress) {
    const int token = newRewardToken();
    m_vecOwedRewards.push_back({token, kind, amount, condition, conditionValue});
    gameData_Save(eSaveKind_RewardOwed);
    saveProgress();
    return token;
}

hGameControl::Payments hGameControl::payments() const {
    return {{m_nRuby, m_nItemNum1, m_nItemNum2}, m_arrUnseenRewards, m_vecPaidRewards};
}

void hGameControl::restore(const Payments& before) {
    m_nRuby = before.arrHoldings[eOwed_Ruby];
    m_nItemNum1 = before.arrHoldings[eOwed_ItemNum1];
    m_nItemNum2 = before.arrHoldings[eOwed_ItemNum2];
    m_arrUnseenRewards = before.arrUnseen;
    m_vecPaidRewards = before.vecMarks;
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
    // Unpaid, the promise stays on disk: should its progress reach the file later, the next launch pays it.
    if (owed == m_vecOwedRewards.end() || !isEarned(*owed))
        return;
    constexpr _saveGameDataKind kHoldingKeys[] = {eSaveKind_Ruby, eSaveKind_ItemNum1, eSaveKind_ItemNum2};
    const Payments before = payments();
    int& held = holding(owed->nKind);
    held = saturatedSum(held, owed->nAmount);
    m_vecPaidRewards.push_back(token);
    const SaveValues values(*this);
    engine::Dictionary changes = values.entries(kHoldingKeys[owed->nKind]);
    changes.merge(values.entries(eSaveKind_RewardPaid));
    // What the main menu is to show is kept in the write that pays it, so that no kill can hide it.
    if (onMainMenu) {
        m_arrUnseenRewards[owed->nKind] = saturatedSum(m_arrUnseenRewards[owed->nKind], owed->nAmount);
        changes.merge(values.entries(eSaveKind_RewardUnseen));
    }
    // Unpaid on disk, the reward stays unpaid here too, and its promise stays for a later launch to pay.
    if (!writeGameFile(changes)) {
        restore(before);
        return;
    }

    m_vecOwedRewards.erase(owed);
    std::erase(m_vecTokensOfThisRun, token);
    gameData_Save(eSaveKind_RewardOwed);
    // The file keeps the mark until the next one is written, which does no harm: a new token is above it.
    std::erase(m_vecPaidRewards, token);
}

// Asks the files, not the game: a record that could not be written is still held in memory.
bool hGameControl::isEarned(const tOwedReward& reward) const {
    switch (reward.nCondition) {
    case eOwedIf_StageCleared:
        return storedStageState(int(reward.nConditionValue), eTab_Stage) > 0;
    case eOwedIf_NonstopCleared:
        return storedStageState(int(reward.nConditionValue), eTab_Nonstop) > 0;
    case eOwedIf_RewardTime: {
        const auto stored = engine::plist::read(rewardTimePath());
        return stored && stored->contains(save::kRewardTimeKey) &&
               parse::toLong(stored->at(save::kRewardTimeKey)) == reward.nConditionValue;
    }
    default:
        return true;
    }
}

void hGameControl::setGPGstep(_gpgProcessStep step) {
    m_nGpgStep = step;
    if (step == eGpgStep_Ready || step == eGpgStep_Failed)
        settleOwedRewards();
}

void hGameControl::settleWithoutSync() {
    if (m_nGpgStep == eGpgStep_Start)
        settleOwedRewards();
}

// Pays, in one write, every promise found on disk that has neither a mark nor a missing condition, and drops them
// all. Promises made since the files were loaded belong to screens that may still be claimed.
void hGameControl::settleOwedRewards() {
    if (!m_bLoaded || std::exchange(m_bRewardsSettled, true))
        return;
    const auto isOfThisRun = [this](const tOwedReward& owed) {
        return std::ranges::find(m_vecTokensOfThisRun, owed.nToken) != m_vecTokensOfThisRun.end();
    };
    const Payments before = payments();
    bool found = false;
    bool paid = false;
    for (const tOwedReward& owed : m_vecOwedRewards) {
        m_nLastRewardToken = std::max(m_nLastRewardToken, owed.nToken);
        if (isOfThisRun(owed))
            continue;
        found = true;
        if (std::ranges::find(m_vecPaidRewards, owed.nToken) != m_vecPaidRewards.end() || !isEarned(owed))
            continue;
        int& held = holding(owed.nKind);
        held = saturatedSum(held, owed.nAmount);
        m_arrUnseenRewards[owed.nKind] = saturatedSum(m_arrUnseenRewards[owed.nKind], owed.nAmount);
        m_vecPaidRewards.push_back(owed.nToken);
        paid = true;
    }
    for (const int mark : m_vecPaidRewards)
        m_nLastRewardToken = std::max(m_nLastRewardToken, mark);

    if (paid) {
        const SaveValues values(*this);
        engine::Dictionary changes = values.entries(eSaveKind_ItemAndRuby);
        changes.merge(values.entries(eSaveKind_RewardPaid));
        changes.merge(values.entries(eSaveKind_RewardUnseen));
        // The promises stay, so that a later launch pays them.
        if (!writeGameFile(changes)) {
            restore(before);
            return;
        }
    }
    if (found) {
        std::erase_if(m_vecOwedRewards, [&](const tOwedReward& owed) { return !isOfThisRun(owed); });
        gameData_Save(eSaveKind_RewardOwed);
    }
    // The promises that the marks tell about are gone from disk now.
    if (!m_vecPaidRewards.empty()) {
        m_vecPaidRewards.clear();
        gameData_Save(eSaveKind_RewardPaid);
    }
}

void hGameControl::forgetUnseenReward(_owedKind kind) {
    if (m_arrUnseenRewards[kind] == 0)
        return;
    m_arrUnseenRewards[kind] = 0;
    gameData_Save(eSaveKind_RewardUnseen);
}
