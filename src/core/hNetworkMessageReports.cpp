/*
 * Reports the player's progress to the platform side: analytics events, leaderboard scores and
 * achievements. An analytics event is looked up in kEvents, written as JSON and sent as one
 * string. Achievements go by their index in kAchievementStars, and unlockAchievement uses the
 * states in m_pAchievementArray to skip those already unlocked.
 */
#include "core/hNetworkMessage.h"

#include "core/Parsing.h"
#include "core/hGameControl.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace {

struct AnalyticsEvent {
    _analyticsName id;
    const char* name;
    // In the order in which callers pass the values. Unused places are null, and the first of them
    // ends the list.
    std::array<const char*, 6> members;
    bool omitsEmpty = false;
};

constexpr AnalyticsEvent kEvents[] = {
    {eAnalytics_Stage, "Stage", {"stage", "adcount", "pur", "item", "continue", "ruby"}},
    {eAnalytics_GameEnter, "GameEnter", {"stage"}},
    {eAnalytics_GameResult, "GameResult", {"stage", "ruby"}},
    {eAnalytics_NonstopEnter, "NonstopEnter", {"nonstop"}},
    {eAnalytics_NonstopResult, "NonstopResult", {"nonstop"}},
    {eAnalytics_ModeEnter, "ModeEnter", {"mode"}},
    {eAnalytics_ModeResult, "ModeResult", {"mode"}},
    {eAnalytics_Continue, "Continue", {"stage", "nonstop", "mode", "ad", "ruby"}, true},
    {eAnalytics_ItemUse, "ItemUse", {"stage", "nonstop", "mode", "item", "thunder", "balladd"}, true},
    {eAnalytics_RewardAD, "RewardAD", {"place", "adkind", "adcount", "stage"}},
    {eAnalytics_Stage50, "Stage50"},
    {eAnalytics_Stage100, "Stage100"},
    {eAnalytics_ItemUse10, "ItemUse10"},
    {eAnalytics_ItemUse20, "ItemUse20"},
    {eAnalytics_ItemUse40, "ItemUse40"},
    {eAnalytics_NullEvent, "NullEvent"},
};

// Stars of both tabs, by achievement.
constexpr std::array kAchievementStars{10, 100, 500, 1000, 1500};

std::string toJson(const AnalyticsEvent& event, std::vector<std::string> values) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("eventName");
    writer.String(event.name);
    // Missing values become empty strings and surplus ones are cut off, so each value has a place
    // in members.
    values.resize(event.members.size());
    for (std::size_t i = 0; i < values.size() && event.members[i]; ++i) {
        // ItemUse with the values 7, empty, empty, 2 gives stage 7 and item 2 and nothing more.
        // For an event without omitsEmpty, the empty ones would be written as empty strings.
        if (event.omitsEmpty && values[i].empty())
            continue;
        writer.Key(event.members[i]);
        writer.String(values[i].c_str());
    }
    writer.EndObject();
    return buffer.GetString();
}

} // namespace

const char* modeWord(_gameKind kind) {
    switch (kind) {
    case eGameKind_Classic:
        return "classic";
    case eGameKind_Ball100:
        return "ball100";
    case eGameKind_Multiplay:
        return "multiplay";
    case eGameKind_Today:
        return "today";
    case eGameKind_TodayClassic:
        return "todayclassic";
    default:
        return "";
    }
}

void hNetworkMessage::sendFireBaseEvent(_analyticsName event, const std::vector<std::string>& values) {
    // An id that is not in the table sends nothing.
    if (const auto* known = std::ranges::find(kEvents, event, &AnalyticsEvent::id); known != std::end(kEvents))
        sendStringMessage(eString_Analytics, toJson(*known, values));
}

void hNetworkMessage::setLeaderBoardRecode(_leaderBoardList list, int value) {
    // The list serves as an offset, so the score ids must follow each other in the order of
    // _leaderBoardList.
    if (list >= eLeaderBoard_StageStar && list <= eLeaderBoard_NonstopStar)
        JniMessage(eJni_LeaderBoardScore + int{list}, value);
}

void hNetworkMessage::setAchievementRecode(_achieveType type, int value) {
    if (type != eAchieve_TotalStar)
        return;
    // Goes from the highest goal down: 600 stars try index 2, then 1, then 0.
    for (std::size_t index = kAchievementStars.size(); index-- > 0;)
        if (value >= kAchievementStars[index])
            unlockAchievement(index);
}

// The Java side's state 0 means unlocked.
void hNetworkMessage::RiceiveAchievementList(std::string_view list) {
    // An empty answer leaves the states already held untouched.
    if (list.empty())
        return;
    control().m_pAchievementArray.clear();
    for (const std::string_view state : parse::split(list, '|'))
        control().m_pAchievementArray.push_back(parse::toInt(state) == 0);

    const int stars = control().getTotalStar(eTab_Stage) + control().getTotalStar(eTab_Nonstop);
    for (std::size_t index = 0; index < kAchievementStars.size(); ++index)
        if (stars > kAchievementStars[index])
            unlockAchievement(index);
}

// Ignores an index that the list does not reach, so nothing is reported while the list is empty.
// Marking the entry here keeps later calls from reporting it again before the Java side sends a
// new list.
void hNetworkMessage::unlockAchievement(std::size_t index) {
    std::vector<bool>& unlocked = control().m_pAchievementArray;
    if (index >= unlocked.size() || unlocked[index])
        return;
    JniMessage(eJni_Achievement, static_cast<int>(index));
    unlocked[index] = true;
}
