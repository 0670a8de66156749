#include "core/hGameControl.h"

#include "core/Days.h"
#include "core/GameSettings.h"
#include "core/Parsing.h"
#include "core/RunningScreens.h"
#include "engine/Clock.h"
#include "engine/Http.h"
#include "menus/MainMenuScene.h"

#include <algorithm>

namespace {

// Seconds that the device clock may be off: to be trusted, and for the daily quests to be reset.
constexpr std::int64_t kTrustedSkewLimit = 300;
constexpr std::int64_t kQuestSkewLimit = days::kSecondsPerDay;

// There is no map 0; this one takes its turn.
constexpr int kMapInPlaceOfZero = 100;
// Beyond every reward of today classic, so a locked day pays nothing.
constexpr int kLockedBestScore = 1000;

bool isWithin(std::int64_t skew, std::int64_t limit) {
    return skew != kUnknownTimeSkew && skew < limit;
}

} // namespace

// ---- The time server.

void hGameControl::checkTimeServer() {
    m_nTimeServerState = eTimeServer_Pending;
    const auto onReply = [self = engine::WeakRef(this)](const engine::http::Response& reply) {
        if (!self)
            return;
        if (const auto time = reply.succeeded ? parse::serverTime(reply.body) : std::nullopt) {
            self->receiveServerTime(*time);
        } else {
            self->m_nTimeServerState = eTimeServer_Failed;
            self->m_nTimeSkew = kUnknownTimeSkew;
        }
    };
    engine::http::get(httpsUrl(GameSettings::current().timeHost, "/ts"), onReply);
}

void hGameControl::receiveServerTime(std::int64_t serverTime) {
    m_nTimeServerState = eTimeServer_Answered;
    m_nTimeSkew = std::abs(serverTime - engine::clock::now());

    if (const int serverDay = days::of(serverTime); serverDay > parse::toInt(m_pQuestDay)) {
        moveQuestDay(serverDay);
        if (MainMenuScene* menu = runningMainMenu())
            menu->setChangeDate();
    }
    sendPendingUpload();
}

bool hGameControl::isTimeServerCheck() const {
    return m_pSaveDay != m_pQuestDay &&
           (m_nTimeServerState == eTimeServer_NotSent || m_nTimeServerState == eTimeServer_Failed);
}

bool hGameControl::isClockTrusted() const {
    return isWithin(m_nTimeSkew, kTrustedSkewLimit);
}

// ---- The day change.

bool hGameControl::getCheckToday() const {
    return parse::toInt(m_pSaveDay) < days::today();
}

void hGameControl::setTodayChangeDate(_checkToday change) {
    if (change == eCheckToday_ClientDate && getCheckToday())
        change = eCheckToday_NewDay;
    checkAbusing_ClientInfo(change);
    checkAbusing_TimeSeverInfo(change);
}

void hGameControl::checkAbusing_ClientInfo(_checkToday change) {
    const Upkeep upkeep(*this);
    if (change == eCheckToday_NewDay || (change == eCheckToday_ClientDate && getCheckToday())) {
        pickTodayMissions();
        m_nTodayMissionBestScore = 0;
        gameData_Save(eSaveKind_TodayMissionClear);
        gameData_Save(eSaveKind_TodayMissionBestScore, m_nTodayMissionBestScore);
        // Last, so that an interrupted renewal is done again.
        gameData_Save(eSaveKind_SaveDay, days::today());
    } else if (change == eCheckToday_Lock) {
        // The stored day stays, so the missions are renewed once the clock is trusted.
        m_bTodayMissionNew = false;
        for (tTodayMission& mission : m_arrTodayMission)
            mission = {.nClear = 1, .nStage = mission.nStage};
        m_nTodayMissionBestScore = kLockedBestScore;
        gameData_Save(eSaveKind_TodayMissionBestScore, m_nTodayMissionBestScore);
    }
}

void hGameControl::checkAbusing_TimeSeverInfo(_checkToday change) {
    if (change == eCheckToday_NewDay)
        moveQuestDay(days::today());
}

// The day and the progress change together and share one key, which makes it exactly one reset a day.
void hGameControl::moveQuestDay(int day) {
    if (!isWithin(m_nTimeSkew, kQuestSkewLimit) || day <= parse::toInt(m_pQuestDay))
        return;
    const Upkeep upkeep(*this);
    m_pQuestDay = days::text(day);
    initQuestInfo(false);
    gameData_Save(eSaveKind_TodayQuestInfo);
    if (MainMenuScene* menu = runningMainMenu())
        menu->refreshQuests();
}

// ---- Today's missions.

// Three consecutive maps a day, in rotation.
void hGameControl::pickTodayMissions() {
    const std::tm date = engine::clock::localTime(engine::clock::now());
    const int dayNumber = date.tm_year * 365 + date.tm_yday;
    const int rotationDays = getMaxStage(eTab_TodayMission) / kTodayMissionCount;
    int map = kTodayMissionCount * (rotationDays > 0 ? dayNumber % rotationDays : dayNumber);
    for (tTodayMission& mission : m_arrTodayMission) {
        mission = {.nStage = map == 0 ? kMapInPlaceOfZero : map};
        ++map;
    }
    m_bTodayMissionNew = true;
}

bool hGameControl::isMissionClear(int index) const {
    const auto isClear = [](const tTodayMission& mission) { return mission.nClear == 1; };
    if (index >= 0 && index < kTodayMissionCount)
        return isClear(m_arrTodayMission[index]);
    return std::ranges::all_of(m_arrTodayMission, isClear);
}

bool hGameControl::markMissionClear(int stage) {
    const auto mission = std::ranges::find(m_arrTodayMission, stage, &tTodayMission::nStage);
    if (mission == m_arrTodayMission.end())
        return false;
    mission->nClear = 1;
    mission->bNewClear = true;
    return true;
}

void hGameControl::setMissionClear(int index) {
    if (index < 0 || index >= kTodayMissionCount)
        return;
    m_arrTodayMission[index].nClear = 1;
    m_arrTodayMission[index].bNewClear = true;
    gameData_Save(eSaveKind_TodayMissionClear);
}
