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

#include "engine/Log.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace {

// Where each _owedKind is held, and the value that saves it.
struct Holding {
    int hGameControl::*field;
    _saveGameDataKind saveKind;
};

constexpr std::array<Holding, kOwedKindCount> kHoldings{{
    {&hGameControl::m_nRuby, eSaveKind_Ruby},
    {&hGameControl::m_nItemNum1, eSaveKind_ItemNum1},
    {&hGameControl::m_nItemNum2, eSaveKind_ItemNum2},
}};

} // namespace

// Tokens are never reused, also not those of promises and marks that came from the files.
void hGameControl::noteTokens() {
    for (const tOwedReward& owed : m_vecOwedRewards)
        m_nLastRewardToken = std::max(m_nLastRewardToken, owed.nToken);
    for (const int paid : m_vecPaidRewards)
        m_nLastRewardToken = std::max(m_nLastRewardToken, paid);
}

int hGameControl::newRewardToken() {
    noteTokens();
    m_vecTokensOfThisRun.push_back(++m_nLastRewardToken);
    return m_nLastRewardToken;
}

bool hGameControl::isMarked(int token) const {
    return std::ranges::find(m_vecPaidRewards, token) != m_vecPaidRewards.end();
}

bool hGameControl::isPromised(int token) const {
    return std::ranges::find(m_vecOwedRewards, token, &tOwedReward::nToken) != m_vecOwedRewards.end();
}

int hGameControl::oweReward(_owedKind kind, int amount, _saveGameDataKind progress,
                            const std::function<void()>& undoProgress) {
    return oweRewards({{0, kind, amount}}, {progress}, undoProgress).front();
}

std::vector<int> hGameControl::oweRewards(std::vector<tOwedReward> rewards,
                                          const std::vector<_saveGameDataKind>& progress,
                                          const std::function<void()>& undoProgress) {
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
    if (writeEtcFile(std::move(changes)))
        return tokens;
    // The progress is not on disk either, so the player can earn those rewards again; paid now, they would be paid
    // twice. Held in memory, it would reach the file with a later write and without them. A reward with a condition
    // of its own is kept, as in the overload below: its claim checks the disk.
    undoProgress();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        if (rewards[i].nCondition != eOwedIf_Always)
            continue;
        const int token = std::exchange(tokens[i], 0);
        std::erase_if(m_vecOwedRewards, [token](const tOwedReward& owed) { return owed.nToken == token; });
        std::erase(m_vecTokensOfThisRun, token);
    }
    return tokens;
}

// Should the promise not reach the disk, the claim still pays once its condition is there; only a kill before the
// claim then loses the reward, where otherwise the progress would be lost.
int hGameControl::oweReward(_owedKind kind, int amount, _owedCondition condition, std::int64_t conditionValue,
                            const std::function<void()>& saveProgress) {
    const int token = newRewardToken();
    m_vecOwedRewards.push_back({token, kind, amount, condition, conditionValue});
    if (!writeEtcFile(SaveValues(*this).entries(eSaveKind_RewardOwed)))
        engine::log::warning("cannot save the promise of reward {}", token);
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

void hGameControl::credit(const tOwedReward& owed, bool shown) {
    int& held = this->*kHoldings[owed.nKind].field;
    held = saturatedSum(held, owed.nAmount);
    if (shown)
        m_arrUnseenRewards[owed.nKind] = saturatedSum(m_arrUnseenRewards[owed.nKind], owed.nAmount);
    m_vecPaidRewards.push_back(owed.nToken);
}

// One write holds the rewards with their marks, and with what the main menu is to show of them, so that no kill can
// part them. Unpaid on disk, they stay unpaid here too.
bool hGameControl::pay(const std::vector<tOwedReward>& rewards, _saveGameDataKind holdings, bool shown) {
    if (shown)
        provideComputerId();
    const Payments before = payments();
    for (const tOwedReward& owed : rewards)
        credit(owed, shown);
    const SaveValues values(*this);
    engine::Dictionary changes = values.entries(holdings);
    changes.merge(values.entries(eSaveKind_RewardPaid));
    if (shown)
        changes.merge(values.entries(eSaveKind_RewardUnseen));
    if (writeGameFile(changes))
        return true;
    restore(before);
    return false;
}

// The promises stay here as long as they stay on disk, and their marks with them.
bool hGameControl::dropPromises(const std::function<bool(const tOwedReward&)>& isDropped) {
    std::vector<tOwedReward> kept = m_vecOwedRewards;
    std::erase_if(kept, isDropped);
    std::swap(m_vecOwedRewards, kept);
    if (writeEtcFile(SaveValues(*this).entries(eSaveKind_RewardOwed)))
        return true;
    std::swap(m_vecOwedRewards, kept);
    return false;
}

void hGameControl::payReward(int token, bool onMainMenu) {
    if (token <= 0 || isMarked(token))
        return;
    const auto owed = std::ranges::find(m_vecOwedRewards, token, &tOwedReward::nToken);
    // Unpaid, the promise stays on disk: should its progress reach the file later, the next launch pays it.
    if (owed == m_vecOwedRewards.end() || !isEarned(*owed) ||
        !pay({*owed}, kHoldings[owed->nKind].saveKind, onMainMenu))
        return;
    std::erase(m_vecTokensOfThisRun, token);
    // The file keeps the mark until the next one is written, which does no harm: a new token is above it.
    if (dropPromises([token](const tOwedReward& promise) { return promise.nToken == token; }))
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

// A stage's box whose stars the last end screen could not write yet: a later launch writes them from the screen's
// record and then pays the box.
bool hGameControl::awaitsItsStars(const tOwedReward& reward) const {
    const tResultEarned& earned = m_tResultEarned;
    const bool stage = reward.nCondition == eOwedIf_StageCleared || reward.nCondition == eOwedIf_NonstopCleared;
    const _tabKind tab = reward.nCondition == eOwedIf_NonstopCleared ? eTab_Nonstop : eTab_Stage;
    return stage && !isEarned(reward) && earned.nStage == reward.nConditionValue && earned.nTab == tab &&
           storedStageState(earned.nStage, tab) < earned.nStars;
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
    noteTokens();
    const auto isOfThisRun = [this](const tOwedReward& owed) {
        return std::ranges::find(m_vecTokensOfThisRun, owed.nToken) != m_vecTokensOfThisRun.end();
    };
    std::vector<tOwedReward> due;
    bool found = false;
    for (const tOwedReward& owed : m_vecOwedRewards) {
        found = found || !isOfThisRun(owed);
        if (!isOfThisRun(owed) && !isMarked(owed.nToken) && isEarned(owed))
            due.push_back(owed);
    }
    // The promises stay, so that a later launch pays them.
    if (!due.empty() && !pay(due, eSaveKind_ItemAndRuby, true))
        return;
    if (found && !dropPromises([&](const tOwedReward& owed) { return !isOfThisRun(owed) && !awaitsItsStars(owed); }))
        return;
    // Only the marks whose promises are gone from disk.
    if (std::erase_if(m_vecPaidRewards, [this](int token) { return !isPromised(token); }) > 0)
        gameData_Save(eSaveKind_RewardPaid);
}

void hGameControl::forgetUnseenReward(_owedKind kind) {
    if (m_arrUnseenRewards[kind] == 0)
        return;
    m_arrUnseenRewards[kind] = 0;
    saveTogether({eSaveKind_RewardUnseen});
}
