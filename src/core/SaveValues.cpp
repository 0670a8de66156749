/*
 * Maps between the fields of the game object and the texts of the two save dictionaries, with
 * kSlots giving the file and key of an id. When saving, entries() makes the text of one id, and
 * wholeFile() calls it for each keyed row of a file, with heldValue() supplying the numbers. When
 * loading, readGameFile() and readEtcFile() hand the dictionary to smaller readers, which parse
 * through read(), readIndex() and fill(). Most state lives in m_game, but the win count belongs to
 * the bridge and the sound flag to the sound object. List texts are positional, so writer and
 * reader must agree on the order of their numbers.
 */
#include "core/SaveValues.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"

#include <algorithm>

#include <fmt/core.h>

using engine::Dictionary;

namespace {

using enum SaveValues::File;

// Caps the text that the ruby case of entries() writes, and is the highest amount unseenAmountOf()
// accepts.
constexpr int kMaxSavedRubies = 9'999'999;
// With a count of 1, readIndex() accepts skin 0 and turns any other index into its fallback, 0 as
// well.
constexpr int kSkinCount = 1;
// The first item of the daily quest text is taken for a day from this length on; a shorter one is
// already progress.
constexpr std::size_t kDayLength = 6;

// The defaults are what slotOf() returns for an id outside the table, so such an id has no file
// and no key.
struct SaveSlot {
    SaveValues::File file = None;
    // Null marks an id that is not stored. It has to be tested before it is used as a dictionary
    // key, because a std::string cannot be built from null.
    const char* key = nullptr;
};

// By _saveGameDataKind. Retired ids keep their file and have no key. The two bonus-ball values are only ever read.
constexpr SaveSlot kSlots[] = {
    {Etc, "eSaveKind_SoundOption"},
    {Game, "eSaveKind_Ruby"},
    {Etc, "eSaveKind_Agree"},
    {Etc, "eSaveKind_SaveDay"},
    {Etc, "eSaveKind_UUID"},
    {Game, "eSaveKind_MultiWinCount"},
    {Etc, "eSaveKind_ReviewCount"},
    {Etc},
    {Game, "eSaveKind_ItemNum1"},
    {Game, "eSaveKind_ItemNum2"},
    {Etc},
    {Game, "eSaveKind_ClassicBestScore11"},
    {Etc, "eSaveKind_BonusPoint"},
    {Etc, "eSaveKind_Skin"},
    {Game, "eSaveKind_GetBallList"},
    {Etc, "eSaveKind_TodayBonusCount"},
    {Etc},
    {Etc, "eSaveKind_NowBallKind"},
    {Game},
    {None, "eSaveKind_TempBounsAddBall"},
    {None, "eSaveKind_TempBounsPixBounsBall"},
    {Etc, "eSaveKind_UserState"},
    {None},
    {Etc, "eSaveKind_TabKind"},
    {Etc},
    {Etc, "eSaveKind_TodayMissionClear"},
    {Game, "eSaveKind_NonstopOpenCheck"},
    {Etc, "eSaveKind_TodayMissionBestScore"},
    {Etc},
    {Etc},
    {Etc, "eSaveKind_FirstSub"},
    {Etc, "eSaveKind_SubPaymenu"},
    {Etc},
    {Game, "eSaveKind_TodayQuestInfo"},
    {Game, "eSaveKind_MainQuestInfo"},
    {Game},
    {Etc, "eSaveKind_ClientDate"},
    {Game, "eSaveKind_ClientVer"},
    {Etc, "eSaveKind_Firebase_AccrueInfo"},
    {Etc},
    {Etc, "eSaveKind_RewardOwed"},
    {Game, "eSaveKind_RewardPaid"},
    {Game, "eSaveKind_RewardUnseen"},
    {Etc, "eSaveKind_ResultEarned"},
    {Game, "eSaveKind_ResultApplied"},
};

// The main quests are stored under these two keys and not under the plain key in kSlots, so
// holds() does not find them by their id.
constexpr const char* kMainQuestLevelsKey = "eSaveKind_MainQuestInfo[0]";
constexpr const char* kMainQuestProgressKey = "eSaveKind_MainQuestInfo[1]";
// The computer that paid what the main menu is to show.
constexpr const char* kUnseenOwnerKey = "eSaveKind_RewardUnseenBy";

// The range check lets callers pass ids that lie beyond the table, such as one that stands for
// several keys. Code that indexes kSlots directly does without this check.
SaveSlot slotOf(_saveGameDataKind kind) {
    return kind >= 0 && kind < std::ssize(kSlots) ? kSlots[kind] : SaveSlot();
}

// The number follows the key without a separator: ball 3 is stored as "eSaveKind_GetBallList3".
std::string ballKey(int ballKind) {
    return kSlots[eSaveKind_GetBallList].key + std::to_string(ballKind);
}

// The kind must have a row with a key, as neither is tested here; the default case of entries()
// tests the key before it comes here.
Dictionary::value_type entry(_saveGameDataKind kind, std::string text) {
    return {kSlots[kind].key, std::move(text)};
}

// The wide parameter lets ints, flags and the 64-bit client date share one overload. A flag
// becomes "1" or "0".
Dictionary::value_type entry(_saveGameDataKind kind, std::int64_t number) {
    return entry(kind, std::to_string(number));
}

// Every item ends in a comma.
template <class Records, class Field = std::identity>
std::string listOf(const Records& records, Field field = {}) {
    // The numbers 3, 0 and 7 give "3,0,7,", and no records give an empty text. With the default
    // std::identity the records are the numbers themselves; a member pointer picks one field of
    // each.
    std::string text;
    for (const auto& record : records)
        text += std::to_string(std::invoke(field, record)) + ',';
    return text;
}

// Empty when the key is missing.
std::string_view textOf(const Dictionary& values, const char* key) {
    // The view points into the dictionary's own string, so it must not outlive that entry. A key
    // with an empty text looks the same as a missing one; holds() tells them apart.
    const auto found = values.find(key);
    return found == values.end() ? std::string_view() : found->second;
}

std::string_view textOf(const Dictionary& values, _saveGameDataKind kind) {
    return textOf(values, kSlots[kind].key);
}

// The presence test keeps the current value of the field. Without it, a missing key would be
// parsed as an empty text and the result stored.
void read(const Dictionary& values, _saveGameDataKind kind, int& field) {
    if (SaveValues::holds(values, kind))
        field = parse::toInt(textOf(values, kind));
}

void read(const Dictionary& values, _saveGameDataKind kind, bool& field) {
    if (SaveValues::holds(values, kind))
        field = parse::toFlag(textOf(values, kind));
}

// An index into a table of `count` entries.
int readIndex(const Dictionary& values, _saveGameDataKind kind, int current, int count, int fallback) {
    // `current` is a copy, so the range check covers the value the game already had as well as one
    // just read. With a count of 1, a stored "4" gives the fallback.
    read(values, kind, current);
    return current >= 0 && current < count ? current : fallback;
}

// A short list fills only the leading records.
template <class Records, class Field = std::identity>
void fill(Records& records, const std::vector<std::string_view>& items, Field field = {}) {
    // Surplus items are ignored, and records without an item keep their value: four items for six
    // records leave the last two as they were.
    for (std::size_t i = 0; i < std::min(records.size(), items.size()); ++i)
        std::invoke(field, records[i]) = parse::toInt(items[i]);
}

// What a reward can be: digits alone, and no more than a purse can hold.
std::optional<int> unseenAmountOf(std::string_view item) {
    // The test for empty is needed because all_of() is true for an empty range. A sign fails the
    // digit test, so "-5" is refused.
    const bool isNumber =
        !item.empty() && std::ranges::all_of(item, [](char digit) { return digit >= '0' && digit <= '9'; });
    // Parsed wide and compared before the cast, so an amount too big for an int is refused rather
    // than cut: "9999999" passes, "10000000" does not.
    const std::int64_t amount = parse::toLong(item);
    return isNumber && amount <= kMaxSavedRubies ? std::optional(static_cast<int>(amount)) : std::nullopt;
}

// Five numbers a reward; a reward cut short is dropped.
constexpr std::size_t kOwedFields = 5;

// The order is token, kind, amount, condition, condition value. owedOf() reads by these positions,
// so both must change together, along with kOwedFields.
std::string owedText(const std::vector<tOwedReward>& rewards) {
    std::string text;
    for (const tOwedReward& reward : rewards)
        text += fmt::format("{},{},{},{},{},", reward.nToken, int(reward.nKind), reward.nAmount, int(reward.nCondition),
                            reward.nConditionValue);
    return text;
}

std::vector<tOwedReward> owedOf(std::string_view text) {
    const std::vector<std::string_view> items = parse::closedItems(text);
    std::vector<tOwedReward> rewards;
    // Twelve items make two rewards: at first = 10 the sum 15 exceeds 12, so the last two items
    // are left out.
    for (std::size_t first = 0; first + kOwedFields <= items.size(); first += kOwedFields) {
        const auto number = [&](std::size_t field) { return parse::toInt(items[first + field]); };
        const int kind = number(1);
        const int condition = number(3);
        // Tested before the casts below, so that both enums receive values within their ranges.
        // Skipping a bad reward still advances by five items, which keeps the next ones aligned.
        if (number(0) <= 0 || kind < eOwed_Ruby || kind > eOwed_ItemNum2 || condition < eOwedIf_Always ||
            condition > eOwedIf_RewardTime)
            continue;
        rewards.push_back(
            {number(0), _owedKind(kind), number(2), _owedCondition(condition), parse::toLong(items[first + 4])});
    }
    return rewards;
}

// Anything out of range stands for nothing earned. A record of four items earned no quest progress.
tResultEarned resultEarnedOf(std::string_view text) {
    // Starts as zeros because fill() writes just the leading numbers; a text of four items leaves
    // the old stars and the quest mark at 0.
    std::array<int, 6> numbers{};
    fill(numbers, parse::closedItems(text));
    const auto [best, tab, stage, stars, oldStars, questMark] = numbers;
    // One bad value here discards the whole record, since the result would have no usable tab,
    // stage or score.
    if (best < 0 || (tab != eTab_Stage && tab != eTab_Nonstop) || stage < 0 || stars < 0 || stars > 3)
        return {};
    // A bad quest part costs only itself. Stars 3 over old stars 1 can keep all six values, while
    // 2 over 2 is no gain and keeps the first four.
    if (oldStars < 0 || oldStars >= stars || questMark < 0)
        return {best, _tabKind(tab), stage, stars};
    return {best, _tabKind(tab), stage, stars, oldStars, questMark};
}

// Items "4", "", "7" give just "4". Without a gap, find() returns the end and nothing is erased.
std::vector<std::string_view> itemsBeforeGap(std::string_view text) {
    std::vector<std::string_view> items = parse::closedItems(text);
    items.erase(std::ranges::find(items, std::string_view()), items.end());
    return items;
}

// Returns a reference so that read() can store into it. The bridge's m_pMyInfo must be set before
// anything here saves or loads the win count.
int& winCount() {
    return bridge().m_pMyInfo->m_nWinCount;
}

} // namespace

// None is the answer both for rows marked so and for ids outside the table. A retired id still
// names its file.
SaveValues::File SaveValues::fileOf(_saveGameDataKind kind) {
    return slotOf(kind).file;
}

bool SaveValues::holds(const Dictionary& values, _saveGameDataKind kind) {
    const char* key = slotOf(kind).key;
    return key && values.contains(key);
}

// `value` matters to the ruby case and the default alone; the other cases build their text from
// m_game and ignore it.
Dictionary SaveValues::entries(_saveGameDataKind kind, int value) const {
    switch (kind) {
    case eSaveKind_Ruby:
        // Only the text is clamped, not the field: -5 is written as "0" and 10000000 as "9999999".
        return {entry(kind, std::clamp(value, 0, kMaxSavedRubies))};
    case eSaveKind_UUID:
        return {entry(kind, m_game.m_pUserID)};
    case eSaveKind_GetBallList: {
        Dictionary owned;
        // Each owned ball has a key of its own, so a kind listed twice still makes one entry, and
        // a kind not owned makes none.
        for (const int ball : m_game.m_pGotBallArray)
            owned[ballKey(ball)] = "get";
        return owned;
    }
    case eSaveKind_TodayBonusCount: {
        // Written as "3,7" without the closing comma that listOf() adds; readCounters() splits it
        // at the comma.
        const auto [day, place] = m_game.m_nTodayBonusCount;
        return {entry(kind, std::to_string(day) + ',' + std::to_string(place))};
    }
    case eSaveKind_ItemAndRuby:
        // One id spreads over three keys, so rubies and items can go out in a single save.
        return {entry(eSaveKind_ItemNum1, m_game.m_nItemNum1), entry(eSaveKind_ItemNum2, m_game.m_nItemNum2),
                entry(eSaveKind_Ruby, m_game.m_nRuby)};
    case eSaveKind_TodayMissionClear:
        return {entry(kind, listOf(m_game.m_arrTodayMission, &tTodayMission::nClear))};
    case eSaveKind_NonstopOpenCheck:
        return {entry(kind, m_game.m_bNonstopOpen)};
    case eSaveKind_TodayQuestInfo:
        // The day goes first, where readDailyQuests() looks for it, and the progress numbers
        // follow.
        return {entry(kind, m_game.m_pQuestDay + ',' + listOf(m_game.m_arrTodayQuest, &tQuestInfo::nProgress))};
    case eSaveKind_MainQuestInfo:
        return {{kMainQuestLevelsKey, listOf(m_game.m_nMainQuestLevel)},
                {kMainQuestProgressKey, listOf(m_game.m_arrMainQuest, &tQuestInfo::nProgress)}};
    case eSaveKind_ClientDate:
        return {entry(kind, m_game.m_nClientDate)};
    case eSaveKind_ClientVer:
        return {entry(kind, m_game.m_nClientVer)};
    case eSaveKind_Firebase_AccrueInfo:
        return {entry(kind, listOf(m_game.m_arrAccrueInfo))};
    case eSaveKind_RewardOwed:
        return {entry(kind, owedText(m_game.m_vecOwedRewards))};
    case eSaveKind_RewardPaid:
        return {entry(kind, listOf(m_game.m_vecPaidRewards))};
    case eSaveKind_RewardUnseen:
        // The owner is written along with the amounts, so that readUnseenRewards() can tell whose
        // they are.
        return {entry(kind, listOf(m_game.m_arrUnseenRewards)), {kUnseenOwnerKey, m_game.m_strComputerId}};
    case eSaveKind_ResultEarned: {
        const tResultEarned& earned = m_game.m_tResultEarned;
        // The order must match the names unpacked in resultEarnedOf(). The tab is cast because
        // std::array deduces a single element type from its arguments.
        return {entry(kind, listOf(std::array{earned.nClassicBest, int(earned.nTab), earned.nStage, earned.nStars,
                                              earned.nOldStars, earned.nQuestMark}))};
    }
    default:
        // For ids whose text is one plain number. An id that needs more than that has to get its
        // own case above, or the caller's argument is what gets written.
        return slotOf(kind).key ? Dictionary{entry(kind, value)} : Dictionary();
    }
}

Dictionary SaveValues::holdings() const {
    // The 0 is a filler, as this case takes its three numbers from m_game.
    Dictionary values = entries(eSaveKind_ItemAndRuby, 0);
    values.insert(entry(eSaveKind_MultiWinCount, winCount()));
    values.insert(entry(eSaveKind_ClassicBestScore11, m_game.m_nClassicBestScore));
    return values;
}

Dictionary SaveValues::wholeFile(File file) const {
    Dictionary values;
    for (int id = 0; id < std::ssize(kSlots); ++id) {
        const auto kind = static_cast<_saveGameDataKind>(id);
        // Rows without a key have nothing to write. merge() moves the new entries over and would
        // keep the existing one if a key came twice.
        if (kSlots[id].file == file && kSlots[id].key)
            values.merge(entries(kind, heldValue(kind)));
    }
    // The reward time has no row in kSlots, so the loop cannot reach it. It is added for the etc
    // file alone, when it is set and belongs there for this account.
    if (file == Etc && m_game.m_nRewardTime != 0 && save::isRewardTimeInEtcFile(m_game.m_strAccountId))
        values[save::kRewardTimeKey] = std::to_string(m_game.m_nRewardTime);
    return values;
}

int SaveValues::heldValue(_saveGameDataKind kind) const {
    switch (kind) {
    case eSaveKind_SoundOption:
        return sound().m_bSoundOn;
    case eSaveKind_Ruby:
        return m_game.m_nRuby;
    case eSaveKind_Agree:
        return m_game.m_bAgree;
    case eSaveKind_SaveDay:
        // The day is held as text but travels as an int argument, so it is parsed here and turned
        // back into text by entries().
        return parse::toInt(m_game.m_pSaveDay);
    case eSaveKind_MultiWinCount:
        return winCount();
    case eSaveKind_ReviewCount:
        return m_game.m_nReviewCount;
    case eSaveKind_ItemNum1:
        return m_game.m_nItemNum1;
    case eSaveKind_ItemNum2:
        return m_game.m_nItemNum2;
    case eSaveKind_ClassicBestScore11:
        return m_game.m_nClassicBestScore;
    case eSaveKind_BonusPoint:
        return m_game.m_nBonusPoint;
    case eSaveKind_Skin:
        return m_game.m_nSkin;
    case eSaveKind_NowBallKind:
        return m_game.m_nBallKind;
    case eSaveKind_UserState:
        return m_game.m_nUserState;
    case eSaveKind_TabKind:
        return m_game.m_nTabKind;
    case eSaveKind_TodayMissionBestScore:
        return m_game.m_nTodayMissionBestScore;
    case eSaveKind_FirstSub:
        return m_game.m_bTodayTabUnlocked;
    case eSaveKind_SubPaymenu:
        return m_game.m_bVipOfferFlag;
    case eSaveKind_ResultApplied:
        return m_game.m_nResultApplied;
    default:
        // An id that uses the argument but is missing above would be written as "0" by
        // wholeFile().
        return 0;
    }
}

// Reads the same keys that holdings() writes, each on its own, so a dictionary with only some of
// them updates just those fields.
void SaveValues::readHoldings(const Dictionary& values) {
    read(values, eSaveKind_Ruby, m_game.m_nRuby);
    read(values, eSaveKind_MultiWinCount, winCount());
    read(values, eSaveKind_ItemNum1, m_game.m_nItemNum1);
    read(values, eSaveKind_ItemNum2, m_game.m_nItemNum2);
    read(values, eSaveKind_ClassicBestScore11, m_game.m_nClassicBestScore);
}

void SaveValues::readSaveDay(const Dictionary& values) {
    if (holds(values, eSaveKind_SaveDay))
        m_game.m_pSaveDay = std::to_string(parse::toInt(textOf(values, eSaveKind_SaveDay)));
}

void SaveValues::readGameFile(const Dictionary& values) {
    // Having the key is what counts; its text is not looked at. The balls are appended in
    // ascending order to what the array already holds.
    for (int ball = 0; ball < kBallKindCount; ++ball)
        if (values.contains(ballKey(ball)))
            m_game.m_pGotBallArray.push_back(ball);
    readHoldings(values);
    read(values, eSaveKind_NonstopOpenCheck, m_game.m_bNonstopOpen);
    read(values, eSaveKind_ClientVer, m_game.m_nClientVer);
    read(values, eSaveKind_ResultApplied, m_game.m_nResultApplied);
    readMainQuests(values);
    readDailyQuests(values);
    // The list has no fixed length, so it is cleared and rebuilt instead of going through fill().
    // A missing key keeps the current list.
    if (holds(values, eSaveKind_RewardPaid)) {
        m_game.m_vecPaidRewards.clear();
        for (const std::string_view token : parse::closedItems(textOf(values, eSaveKind_RewardPaid)))
            m_game.m_vecPaidRewards.push_back(parse::toInt(token));
    }
    readUnseenRewards(values);
}

// The game file travels with the cloud: a box that another computer paid is that computer's to show. Files of older
// builds name no computer.
void SaveValues::readUnseenRewards(const Dictionary& values) {
    const std::string_view owner = textOf(values, kUnseenOwnerKey);
    const bool isOwn = owner.empty() || owner == m_game.m_strComputerId;
    const std::vector<std::string_view> items = parse::closedItems(textOf(values, eSaveKind_RewardUnseen));
    for (std::size_t kind = 0; kind < m_game.m_arrUnseenRewards.size(); ++kind) {
        // A kind without an item counts as a valid 0, so a missing key clears the amounts and
        // marks nothing unsaved. With "5,x," of this computer, the first kind gets 5, the second
        // gets 0 and the id is marked for saving.
        const std::optional<int> amount = kind < items.size() ? unseenAmountOf(items[kind]) : 0;
        m_game.m_arrUnseenRewards[kind] = isOwn ? amount.value_or(0) : 0;
        // Dropped, and written so with the next save of the file.
        if (isOwn && !amount)
            m_game.m_setUnsaved.insert(eSaveKind_RewardUnseen);
    }
}

void SaveValues::readMainQuests(const Dictionary& values) {
    // The levels must be in place before applyMainQuestLevels() uses them. The saved progress is
    // filled in last, so it stands over anything that call puts there.
    fill(m_game.m_nMainQuestLevel, parse::closedItems(textOf(values, kMainQuestLevelsKey)));
    m_game.applyMainQuestLevels();
    fill(m_game.m_arrMainQuest, parse::closedItems(textOf(values, kMainQuestProgressKey)), &tQuestInfo::nProgress);
}

void SaveValues::readDailyQuests(const Dictionary& values) {
    std::vector<std::string_view> items = parse::closedItems(textOf(values, eSaveKind_TodayQuestInfo));
    // Older builds stored the progress without its day.
    if (!items.empty() && items.front().size() >= kDayLength) {
        // The day is copied before its item is erased, which moves the progress to the front.
        // "123456,2,0," gives that day and progress 2 and 0; "2,0," gives the same progress and
        // leaves the day alone.
        m_game.m_pQuestDay = items.front();
        items.erase(items.begin());
    }
    fill(m_game.m_arrTodayQuest, items, &tQuestInfo::nProgress);
}

void SaveValues::readEtcFile(const Dictionary& values) {
    readOptions(values);
    readCounters(values);
    // The saved day has to be in m_pSaveDay before getCheckToday() is asked. If that returns true,
    // the stored missions are not read.
    readSaveDay(values);
    if (!m_game.getCheckToday())
        readTodayMissions(values);
    if (holds(values, eSaveKind_UUID))
        m_game.m_pUserID = textOf(values, eSaveKind_UUID);
    // Read apart from the others because the read() overloads take an int or a flag, and this
    // field needs the wider number.
    if (holds(values, eSaveKind_ClientDate))
        m_game.m_nClientDate = parse::toLong(textOf(values, eSaveKind_ClientDate));
    if (holds(values, eSaveKind_RewardOwed))
        m_game.m_vecOwedRewards = owedOf(textOf(values, eSaveKind_RewardOwed));
    if (holds(values, eSaveKind_ResultEarned))
        m_game.m_tResultEarned = resultEarnedOf(textOf(values, eSaveKind_ResultEarned));
}

void SaveValues::readOptions(const Dictionary& values) {
    read(values, eSaveKind_SoundOption, sound().m_bSoundOn);
    read(values, eSaveKind_Agree, m_game.m_bAgree);
    read(values, eSaveKind_TempBounsAddBall, m_game.m_nTempBonusBallRate);
    read(values, eSaveKind_TempBounsPixBounsBall, m_game.m_nTempBonusBallMode);
    read(values, eSaveKind_FirstSub, m_game.m_bTodayTabUnlocked);
    read(values, eSaveKind_SubPaymenu, m_game.m_bVipOfferFlag);
    m_game.m_nSkin = readIndex(values, eSaveKind_Skin, m_game.m_nSkin, kSkinCount, 0);
    m_game.m_nBallKind = readIndex(values, eSaveKind_NowBallKind, m_game.m_nBallKind, kBallKindCount, kDefaultBallKind);
    // eTab_TodayMission is the last index accepted, hence the + 1 for the count. The cast comes
    // after the range check.
    m_game.m_nTabKind =
        _tabKind(readIndex(values, eSaveKind_TabKind, m_game.m_nTabKind, eTab_TodayMission + 1, eTab_Stage));
}

void SaveValues::readCounters(const Dictionary& values) {
    // Counters from the first gap on keep their current value.
    fill(m_game.m_arrAccrueInfo, itemsBeforeGap(textOf(values, eSaveKind_Firebase_AccrueInfo)));
    read(values, eSaveKind_UserState, m_game.m_nUserState);
    read(values, eSaveKind_ReviewCount, m_game.m_nReviewCount);
    read(values, eSaveKind_BonusPoint, m_game.m_nBonusPoint);

    if (holds(values, eSaveKind_TodayBonusCount)) {
        std::string_view pair = textOf(values, eSaveKind_TodayBonusCount);
        // For "3,7" the first toInt() gets the whole text and has to stop at the comma; then two
        // characters are removed and "7" is left. A lone number without a comma goes to the second
        // element, and the first stays as it is.
        if (const std::size_t comma = pair.find(','); comma != std::string_view::npos) {
            m_game.m_nTodayBonusCount[0] = parse::toInt(pair);
            pair.remove_prefix(comma + 1);
        }
        m_game.m_nTodayBonusCount[1] = parse::toInt(pair);
    }
}

// The clear marks are stored by position, so they apply to the missions that m_arrTodayMission
// holds at the time of the call.
void SaveValues::readTodayMissions(const Dictionary& values) {
    m_game.m_bTodayMissionNew = false;
    fill(m_game.m_arrTodayMission, itemsBeforeGap(textOf(values, eSaveKind_TodayMissionClear)), &tTodayMission::nClear);
    read(values, eSaveKind_TodayMissionBestScore, m_game.m_nTodayMissionBestScore);
}
