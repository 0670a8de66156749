/*
 * Turns a stage number and a game kind into map cells and ball rules, and keeps one list of star
 * records for eTab_Stage and one for the other tabs. In such a list, entry stage - 1 holds the
 * stars of a stage, and the first 0 marks the stage that is open now. Maps and rules fall back to
 * a fixed entry when the one asked for gives nothing. Records are loaded from a save file, changed
 * in memory by saveStageClearInfo and then written back whole.
 */
#include "core/hGameControl.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "core/hNetworkMessage.h"
#include "engine/Files.h"

#include <fmt/core.h>

#include <algorithm>

namespace files = engine::files;

namespace {

constexpr const char* kStageFolder = "map/";
constexpr const char* kTodayFolder = "map/210805_todaymission/";
constexpr const char* kRuleTable = "gamedata_savelv.txt";

constexpr int kFallbackMap = 100;
constexpr int kFallbackRuleStage = 1000;

// Stages beyond the last map play earlier ones again.
constexpr int kLastStageMap = 9000;
constexpr int kRepeatedMaps = 8000;

// Every map below these is known to exist, so counting starts here.
constexpr int kFirstProbedNonstopMap = 4998;
constexpr int kFirstProbedTodayMap = 598;

// Today missions give extra balls, and more of them up to this stage.
constexpr int kLastBeginnerStage = 500;
constexpr int kBeginnerExtraBalls = 15;
constexpr int kExtraBalls = 10;

// Stage 9000 plays its own map and 9001 plays map 1001. The subtraction is made once, so results
// stay within the last map up to stage 17000.
int mapOfStage(int stage) {
    return stage > kLastStageMap ? stage - kRepeatedMaps : stage;
}

std::string todayMapPath(int map) {
    return fmt::format("{}mapdata{}.txt", kTodayFolder, map);
}

std::string nonstopMapPath(int map) {
    return fmt::format("LiveRes/mapData/mapData_N{}.txt", map);
}

std::string mapPath(int map, _gameKind kind) {
    if (kind == eGameKind_Today)
        return todayMapPath(map);
    if (kind == eGameKind_Ball100)
        return fmt::format("{}mapdata100ball_{}.txt", kStageFolder, map);
    return fmt::format("{}mapdata{}.txt", kStageFolder, mapOfStage(map));
}

// Stops at the first missing file, so a gap in the numbering ends the count. From 598, with 598
// and 599 present and 600 missing, the result is 599. If 598 itself is missing, it is 597.
int countMaps(std::string (*pathOf)(int), int firstProbed) {
    int map = firstProbed;
    while (files::exists(pathOf(map)))
        ++map;
    return map - 1;
}

std::optional<std::vector<loadMapDataStack>> readMap(int map, _gameKind kind) {
    return parse::mapCells(files::read(mapPath(map, kind)).value_or(""));
}

std::size_t listIndex(_tabKind tab) {
    return tab == eTab_Stage ? 0 : 1;
}

const char* recordFile(_tabKind tab) {
    return tab == eTab_Stage ? save::kStageFile : save::kNonstopFile;
}

bool writeRecords(const std::string& path, const std::vector<int>& records) {
    // A file that cannot be read was not loaded either, and may hold far more than these.
    if (files::exists(path) && !files::read(path))
        return false;
    // The records are joined without a separator: {3, 2, 0} becomes "320". Each must therefore be
    // a single digit, or it would look like two records.
    std::string text;
    for (const int record : records)
        text += std::to_string(record);
    return save::writeText(path, text);
}

} // namespace

// ---- Maps and rules.

int hGameControl::getMaxStage(_tabKind tab) {
    switch (tab) {
    case eTab_Nonstop:
        // 0 means not counted yet. The count probes the files one by one, so it is kept for later
        // calls, while the today missions are counted anew at each call.
        if (m_nMaxStage[tab] == 0)
            m_nMaxStage[tab] = countMaps(nonstopMapPath, kFirstProbedNonstopMap);
        [[fallthrough]];
    case eTab_Stage:
        return m_nMaxStage[tab];
    case eTab_TodayMission:
        return countMaps(todayMapPath, kFirstProbedTodayMap);
    }
    return 0;
}

void hGameControl::loadMapData(int map, _gameKind kind) {
    if (kind == eGameKind_None)
        kind = m_nGameKind;
    auto cells = readMap(map, kind);
    // The fallback map is read for the same game kind. If that fails too, the block array ends up
    // empty, not left over from the previous map.
    if (!cells)
        cells = readMap(kFallbackMap, kind);
    m_pMapBlockArray = std::move(cells).value_or(std::vector<loadMapDataStack>());
}

std::optional<mapRuleInfo> hGameControl::loadStageLv(int stage, _gameKind kind) {
    const bool today = kind == eGameKind_Today;
    const std::string table = files::read(std::string(today ? kTodayFolder : kStageFolder) + kRuleTable).value_or("");
    // Only eGameKind_Stage folds the number, as mapPath does for the map, so stage 9001 takes both
    // map and rules of 1001.
    auto line = parse::ruleLine(table, kind == eGameKind_Stage ? mapOfStage(stage) : stage);
    if (!line)
        line = parse::ruleLine(table, kFallbackRuleStage);
    if (!line)
        return std::nullopt;

    int extraBalls = 0;
    // The limit is compared with the open stage of the normal list, not with the number of the
    // today mission. A line with 40 balls gives 55 while stage 500 is open and 50 from stage 501
    // on.
    if (today)
        extraBalls = getNowPlayStage(eTab_Stage) <= kLastBeginnerStage ? kBeginnerExtraBalls : kExtraBalls;
    mapRuleInfo rules = mapRuleInfo::create();
    // A table line with zero or negative balls still leaves one ball to play with.
    rules.m_nBallNum = std::max(saturatedSum(line->balls, extraBalls), 1);
    rules.m_nDurability = line->durability;
    return rules;
}

// ---- Stage records.

const std::vector<int>& hGameControl::stageRecords(_tabKind tab) const {
    return m_pStageClearArray[listIndex(tab)];
}

// Stage numbers start at 1: {3, 2, 0} gives 3. Without a 0 the last recorded stage is returned, so
// {3, 2} gives 2, and an empty list gives 0.
int hGameControl::getNowPlayStage(_tabKind tab) const {
    const std::vector<int>& records = stageRecords(tab);
    const auto open = std::ranges::find(records, 0);
    return static_cast<int>(open == records.end() ? std::ssize(records) : open - records.begin() + 1);
}

int hGameControl::getNowStageStar(_tabKind tab) const {
    return std::max(getStageState(m_nStage, tab), 0);
}

// Returns -1 for a stage outside the list, which callers must tell apart from 0, a stage without
// stars.
int hGameControl::getStageState(int stage, _tabKind tab) const {
    const std::vector<int>& records = stageRecords(tab);
    return stage >= 1 && stage <= std::ssize(records) ? records[stage - 1] : -1;
}

// Answers from the save file and leaves the list in memory alone. It takes m_nMaxStage as it
// stands, without the count that getMaxStage may make.
int hGameControl::storedStageState(int stage, _tabKind tab) const {
    const std::string text = save::readText(pathToLoad(recordFile(tab)));
    // Without a file only the first stage is open, as at a first start.
    const std::vector<int> records = text.empty() ? std::vector<int>{0} : parse::stageRecords(text, m_nMaxStage[tab]);
    return stage >= 1 && stage <= std::ssize(records) ? records[stage - 1] : -1;
}

int hGameControl::getTotalStar(_tabKind tab) const {
    int total = 0;
    for (const int stars : stageRecords(tab))
        total += std::max(stars, 0);
    return total;
}

void hGameControl::loadStageClearInfo(_tabKind tab) {
    if (const std::string text = save::readText(pathToLoad(recordFile(tab))); !text.empty())
        m_pStageClearArray[listIndex(tab)] = parse::stageRecords(text, getMaxStage(tab));
}

void hGameControl::saveStageClearInfo(int stage, int stars, _tabKind tab) {
    if (stage < 1)
        return;
    std::vector<int>& records = m_pStageClearArray[listIndex(tab)];
    // A replay can only raise a record: 1 star on a stage that has 3 leaves 3.
    if (std::ssize(records) < stage)
        records.push_back(stars);
    else
        records[stage - 1] = std::max(records[stage - 1], stars);

    // True when the stage is the last in the list. With {3, 0}, clearing stage 2 with 2 stars
    // gives {3, 2}, and the 0 pushed below opens stage 3. Replaying stage 1 of that list adds
    // nothing.
    if (std::ssize(records) == stage) {
        if (tab == eTab_Stage)
            reportFirstClear(stage);
        if (stage < getMaxStage(tab))
            records.push_back(0);
    }

    noteProgress();
    // The cloud save is called only after the local file was written.
    if (writeRecords(accountPath(recordFile(tab)), records))
        cloudSavedGame(false);
}

void hGameControl::reportFirstClear(int stage) {
    using std::to_string;
    // The names bind by position, so they must keep the order of the elements in m_arrAccrueInfo.
    // The order of the values sent matters in the same way.
    const auto [interstitials, rewardAds, purchases, itemsUsed] = m_arrAccrueInfo;
    bridge().sendFireBaseEvent(eAnalytics_Stage, {to_string(stage), to_string(saturatedSum(interstitials, rewardAds)),
                                                  to_string(purchases), to_string(itemsUsed),
                                                  m_nContinueCount != 0 ? "1" : "0", to_string(m_nRuby)});
    if (stage == 50)
        bridge().sendFireBaseEvent(eAnalytics_Stage50);
    if (stage == 100)
        bridge().sendFireBaseEvent(eAnalytics_Stage100);
    setAdjustEvent(eAdjust_StageClear, stage);
}
