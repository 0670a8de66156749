/*
 * Writes the game's values into two save files, etc and game, and loads them back, under names
 * that belong to the signed-in account. SaveValues decides which file a kind belongs to and turns
 * members into entries; both kinds of write end in writeSaveFile. Kinds that saveTogether could
 * not write wait in m_setUnsaved and go along with the next write of their file. A launch loads
 * the account first, then the stages, the game file and the etc file, and finishes the last end
 * screen's saves after them. A change of account resets the members and repeats those loads from
 * the new account's files.
 */
#include "core/hGameControl.h"

#include "core/Days.h"
#include "core/Parsing.h"
#include "core/PlayerId.h"
#include "core/ReviewCounter.h"
#include "core/SaveFiles.h"
#include "core/SaveValues.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <fmt/core.h>

#include <stdexcept>

namespace files = engine::files;
using engine::Dictionary;

namespace {

constexpr const char* kSavedGameKey = "bSavedGame";
// The flag file stays on this computer.
constexpr const char* kComputerKey = "computer";

// Reaching this stage opens the real-time tab.
constexpr int kNonstopOpeningStage = 51;

// Values of m_nUserState.
enum UserState { eUser_New, eUser_OldReviewScale, eUser_ReviewRescaled };

} // namespace

std::string hGameControl::accountPath(const char* file) const {
    return save::withAccount(m_strWritablePath + file, m_strAccountId);
}

// Falls back to the plain name while the account has no file of its own. Writes go to accountPath
// instead, so the two can differ until the first write.
std::string hGameControl::pathToLoad(const char* file) const {
    const std::string path = accountPath(file);
    return files::exists(path) ? path : m_strWritablePath + file;
}

std::string hGameControl::rewardTimePath() const {
    return save::withAccount(m_strWritablePath + save::kEtcFile, m_strAccountId, save::kWholeAccountPiece);
}

// ---- Saving.

void hGameControl::gameData_Save(_saveGameDataKind kind, int value, float unused) {
    // A kind that belongs to neither file is ignored.
    const SaveValues::File file = SaveValues::fileOf(kind);
    if (file == SaveValues::File::Etc)
        etcGameData_Save(kind, value, unused);
    else if (file == SaveValues::File::Game)
        savedGameData_Save(kind, value, unused);
}

// For these three kinds the new value arrives as the argument, so memory is brought in line here
// before the entries are collected.
void hGameControl::etcGameData_Save(_saveGameDataKind kind, int value, float) {
    if (kind == eSaveKind_SoundOption)
        sound().m_bSoundOn = value != 0;
    else if (kind == eSaveKind_Agree)
        m_bAgree = value != 0;
    else if (kind == eSaveKind_SaveDay)
        m_pSaveDay = std::to_string(value);

    writeEtcFile(SaveValues(*this).entries(kind, value));
}

bool hGameControl::writeEtcFile(Dictionary changes) {
    // The very first etc file also records a new player, which keeps etcGameData_Load from
    // rescaling the review count later. A plain-named file counts as existing, so a player who
    // signs in for the first time is not taken for new.
    if (!files::exists(pathToLoad(save::kEtcFile))) {
        m_nUserState = eUser_New;
        changes.merge(SaveValues(*this).entries(eSaveKind_UserState, m_nUserState));
    }
    return writeSaveFile(SaveValues::File::Etc, std::move(changes));
}

void hGameControl::savedGameData_Save(_saveGameDataKind kind, int value, float) {
    writeGameFile(SaveValues(*this).entries(kind, value));
}

bool hGameControl::writeGameFile(Dictionary changes) {
    return writeSaveFile(SaveValues::File::Game, std::move(changes));
}

// The one place where a save file is written. What a failed write left behind comes along from memory, where the
// changes do not hold it already.
bool hGameControl::writeSaveFile(SaveValues::File file, Dictionary changes) {
    noteProgress(changes);
    const SaveValues values(*this);
    const auto isOfTheFile = [file](_saveGameDataKind kind) { return SaveValues::fileOf(kind) == file; };
    for (const _saveGameDataKind kind : m_setUnsaved)
        if (isOfTheFile(kind))
            changes.merge(values.entries(kind));
    const char* name = file == SaveValues::File::Etc ? save::kEtcFile : save::kGameFile;
    const std::string path = accountPath(name);
    const files::Outcome written = save::updateDictionary(path, changes, m_strWritablePath + name,
                                                          [&values, file] { return values.wholeFile(file); });
    if (written) {
        // Only this file's kinds are done; those of the other file wait for a write of their own.
        std::erase_if(m_setUnsaved, isOfTheFile);
        return true;
    }
    engine::log::warning("cannot write {}: {}", path, written.reason());
    return false;
}

// The list must not be empty, as its first kind chooses the file. A kind of the other file throws
// before anything is written.
bool hGameControl::saveTogether(std::initializer_list<_saveGameDataKind> kinds) {
    const SaveValues values(*this);
    const SaveValues::File file = SaveValues::fileOf(*kinds.begin());
    Dictionary changes;
    for (const _saveGameDataKind kind : kinds) {
        if (SaveValues::fileOf(kind) != file)
            throw std::logic_error("values of two files cannot be saved in one write");
        changes.merge(values.entries(kind));
    }
    if (file == SaveValues::File::Etc ? writeEtcFile(std::move(changes)) : writeGameFile(std::move(changes)))
        return true;
    // Kinds are remembered, not values: the next write of this file takes whatever the members
    // hold by then.
    m_setUnsaved.insert(kinds);
    return false;
}

// The path carries no account, so the flag holds for every account on this computer.
void hGameControl::savedGame_Save(bool saved) {
    m_bSavedGame = saved;
    save::updateDictionary(m_strWritablePath + save::kFlagFile, {{kSavedGameKey, saved ? "1" : "0"}});
}

// ---- Loading.

void hGameControl::savedGame_Load() {
    // A missing or unreadable file counts as empty, which leaves the computer id empty until
    // provideComputerId makes one.
    Dictionary values = engine::plist::read(m_strWritablePath + save::kFlagFile).value_or(Dictionary());
    m_bSavedGame = parse::toFlag(values[kSavedGameKey]);
    m_strComputerId = values[kComputerKey];
}

// Made when this computer first pays what the main menu is to show. Should it not reach the disk, the next launch
// takes that box for another computer's, and shows none.
void hGameControl::provideComputerId() {
    if (!m_strComputerId.empty())
        return;
    std::uint64_t id = 0;
    engine::random::fromSystem(&id, sizeof id);
    // Zero-padded to 16 hex digits, so an id of 255 becomes 00000000000000ff.
    m_strComputerId = fmt::format("{:016x}", id);
    if (!save::updateDictionary(m_strWritablePath + save::kFlagFile, {{kComputerKey, m_strComputerId}}))
        engine::log::warning("cannot save the id of this computer");
}

// The order matters. The account id goes into the file names, the game file's load may ask for a
// stage's state, and finishResultSaves compares its record with the best score, stars and quests
// loaded before it.
void hGameControl::gameData_Load() {
    loadUserNameData();
    loadUnsentProgress();
    loadStageClearInfo(eTab_Stage);
    loadStageClearInfo(eTab_Nonstop);
    savedGameData_Load();
    etcGameData_Load();
    finishResultSaves();
    setCloudPath();
}

void hGameControl::savedGameData_Load() {
    const std::string path = pathToLoad(save::kGameFile);
    if (!files::exists(path)) {
        reSavedGameData();
        m_bNonstopOpen = false;
        m_nClientVer = 0;
        gameData_Save(eSaveKind_NonstopOpenCheck);
        return;
    }
    const std::optional<Dictionary> values = engine::plist::read(path);
    // The file is there but cannot be read: the members keep their values and nothing is written
    // over it here.
    if (!values)
        return;

    SaveValues(*this).readGameFile(*values);
    if (!SaveValues::holds(*values, eSaveKind_NonstopOpenCheck)) {
        // A file without this entry gets it from the stages: the tab is open once stage 51 has
        // been reached, even if it is not cleared.
        m_bNonstopOpen = getStageState(kNonstopOpeningStage, eTab_Stage) >= 0;
        gameData_Save(eSaveKind_NonstopOpenCheck);
    }
}

void hGameControl::etcGameData_Load() {
    const std::string path = pathToLoad(save::kEtcFile);
    const std::optional<Dictionary> values = engine::plist::read(path);
    if (!values) {
        // Only a missing file is started with a day. One that exists but cannot be read is left as
        // it is, and the day check below is skipped too.
        if (!files::exists(path))
            gameData_Save(eSaveKind_SaveDay, parse::toInt(m_pSaveDay));
        return;
    }

    SaveValues(*this).readEtcFile(*values);
    if (!SaveValues::holds(*values, eSaveKind_SaveDay))
        gameData_Save(eSaveKind_SaveDay, parse::toInt(m_pSaveDay));
    // Counts at or above kAdsStart are set back to it. The new user state is saved so that the
    // next launch does not do this again.
    if (m_nUserState == eUser_OldReviewScale && m_nReviewCount >= review::kAdsStart) {
        setReviewCount(review::kAdsStart);
        m_nUserState = eUser_ReviewRescaled;
        gameData_Save(eSaveKind_UserState, m_nUserState);
    }
    // Needs the stored day, so it comes after the read: with today's day the missions stay, with
    // an earlier one they are renewed.
    checkAbusing_ClientInfo(eCheckToday_ClientDate);
}

// Older builds had only the etc file.
void hGameControl::reSavedGameData() {
    const std::optional<Dictionary> older = engine::plist::read(accountPath(save::kEtcFile));
    if (!older)
        return;
    SaveValues values(*this);
    values.readHoldings(*older);
    values.readSaveDay(*older);
    if (!SaveValues::holds(*older, eSaveKind_SaveDay))
        gameData_Save(eSaveKind_SaveDay, parse::toInt(m_pSaveDay));
    save::updateDictionary(accountPath(save::kGameFile), values.holdings());
}

// Has to run after the files are loaded, or it would replace a stored id and ball list with new
// ones.
void hGameControl::provideBallAndUserId() {
    if (m_pGotBallArray.empty()) {
        m_pGotBallArray.push_back(m_nBallKind);
        gameData_Save(eSaveKind_GetBallList);
    }
    if (m_pUserID.empty()) {
        m_pUserID = createPlayerId();
        gameData_Save(eSaveKind_UUID);
    }
}

// ---- Reloading. A load changes only what its file holds, so everything goes back to its start value first.

void hGameControl::reloadSaveFiles() {
    // Memory goes back to what the files hold.
    m_setUnsaved.clear();
    // The promises come with the files, and none of them is a screen's of this run.
    m_vecTokensOfThisRun.clear();
    // Lets settleOwedRewards run once more, for the promises of the files loaded now.
    m_bRewardsSettled = false;
    m_pStageClearArray.fill({0});
    loadStageClearInfo(eTab_Stage);
    loadStageClearInfo(eTab_Nonstop);
    resetGameData_Cloud();
    savedGameData_Load();
    resetGameData_Etc();
    etcGameData_Load();
    finishResultSaves();
    provideBallAndUserId();
    // The time server may have answered before these quests, of an earlier day, arrived.
    if (isClockTrusted())
        checkAbusing_TimeSeverInfo(eCheckToday_NewDay);
}

void hGameControl::resetGameData_Cloud() {
    m_pGotBallArray.clear();
    m_nRuby = kStartRubies;
    m_nItemNum1 = m_nItemNum2 = kStartItems;
    m_nClassicBestScore = 0;
    m_bNonstopOpen = false;
    bridge().m_pMyInfo->m_nWinCount = 0;
    m_vecPaidRewards.clear();
    m_arrUnseenRewards = {};

    m_nMainQuestLevel = {};
    m_arrMainQuest = {};
    m_nResultApplied = 0;
    initQuestInfo(true);
    // The reset puts m_pSaveDay on today as well, and while the two are equal isTimeServerCheck
    // asks for no check.
    m_pQuestDay = days::text(days::today());
}

void hGameControl::resetGameData_Etc() {
    sound().m_bSoundOn = true;
    m_bAgree = false;
    m_pUserID.clear();
    m_nReviewCount = kNeverPlayed;
    // Without a stored user state the review count is taken to be on the old scale; writeEtcFile
    // stores another state for new players.
    m_nUserState = eUser_OldReviewScale;
    m_nTodayBonusCount = {};
    m_arrAccrueInfo = {};
    m_nBonusPoint = 0;
    m_nSkin = 0;
    m_nBallKind = kDefaultBallKind;
    m_nTempBonusBallMode = kStartBonusBallMode;
    m_nTempBonusBallRate = kStartBonusBallRate;
    m_nTabKind = eTab_Stage;
    m_bTodayTabUnlocked = false;
    m_bVipOfferFlag = false;
    m_nClientDate = 0;
    // Drops the promises from memory only; those on disk come back with the file they belong to.
    m_vecOwedRewards.clear();
    m_tResultEarned = {};

    m_nBackgroundTime = engine::clock::now();
    m_pSaveDay = days::text(days::today());
    m_nTodayMissionBestScore = 0;
    pickTodayMissions();
}

// ---- The account.

void hGameControl::loadUserNameData() {
    // With a missing or empty account file the current id stays.
    if (std::string id = save::readText(m_strWritablePath + save::kAccountFile); !id.empty())
        m_strAccountId = std::move(id);
}

void hGameControl::saveUserNameData(const std::string& accountId, bool reload) {
    if (accountId.empty())
        return;
    // Set before the calls below, since accountPath builds the file names from it. The account
    // file is written last, so a launch after an interruption still starts with the former
    // account.
    m_strAccountId = accountId;
    loadUnsentProgress();
    rePathSaveAll(reload);
    setCloudPath();
    save::writeText(m_strWritablePath + save::kAccountFile, m_strAccountId);
}

void hGameControl::rePathSaveAll(bool reload) {
    // The plain-named files date from before the first sign-in, so an account's own files always win.
    for (const char* file : {save::kStageFile, save::kNonstopFile, save::kGameFile, save::kEtcFile}) {
        if (files::exists(accountPath(file)))
            continue;
        // A missing or empty plain file is not copied, so the account gets no empty save file.
        if (const std::string text = save::readText(m_strWritablePath + file); !text.empty())
            save::writeText(accountPath(file), text);
    }
    if (!reload)
        return;

    // Saves go to the new account's files from here on, so the previous player's values cannot wait for the download.
    reloadSaveFiles();
    m_nRewardTime = 0;
    // Read after the reload, which set m_nClientDate to 0 before loading the etc file, so the
    // previous player's date cannot get in here.
    m_nCloudDate = m_nClientDate;
    m_bAccountSwitched = true;
    m_bCloudReloadPending = true;
}
