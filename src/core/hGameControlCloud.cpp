#include "core/hGameControl.h"

#include "core/Parsing.h"
#include "core/SaveFiles.h"
#include "core/hNetworkMessage.h"
#include "engine/Clock.h"
#include "engine/Log.h"

#include <fmt/core.h>

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kLatestDate = std::numeric_limits<std::int64_t>::max();

struct CloudSlot {
    _savedGameKind kind;
    const char* snapshot;
    const char* file;
};

constexpr CloudSlot kCloudSlots[] = {
    {eSavedGame_StageInfo1, "SavedGame_StageInfo_1", save::kStageFile},
    {eSavedGame_GameInfo, "SavedGame_GameInfo", save::kGameFile},
    {eSavedGame_StageInfo2, "SavedGame_StageInfo_2", save::kNonstopFile},
    {eSavedGame_EtcGameInfo, "SavedGame_EtcGameInfo", save::kEtcFile},
    {eSavedGame_CloudDate, save::kCloudDateSnapshot, save::kCloudDateFile},
};

// Written by the game itself at a launch or a sync, whether or not the player did anything.
constexpr const char* kBookkeepingKeys[] = {"eSaveKind_ClientDate",       "eSaveKind_ClientVer",
                                            "eSaveKind_SaveDay",          "eSaveKind_UUID",
                                            "eSaveKind_NonstopOpenCheck", "eSaveKind_UserState"};

bool isBookkeeping(const std::pair<const std::string, std::string>& entry) {
    return std::ranges::find(kBookkeepingKeys, entry.first) != std::end(kBookkeepingKeys);
}

} // namespace

void hGameControl::setCloudPath() {
    for (const CloudSlot& slot : kCloudSlots)
        bridge().savedGame_SaveInfo(slot.kind, slot.snapshot, m_strWritablePath + slot.file);
}

// ---- Requests.

bool hGameControl::cloudSavedGame(bool toast) {
    if (m_nGpgStep != eGpgStep_Ready || m_bCloudBusy)
        return false;

    // The stamp decides which side wins the next sync, so it must come from a clock that is right.
    if (!isClockTrusted()) {
        if (toast) {
            bridge().setToastMsg(getNationWord(eNationWord_networkError));
            viewLodingLayer(false);
        }
        return !toast;
    }

    // The cloud has all that this computer holds. A newer date would only make these files look newer than what
    // another computer has uploaded since, and the next sync there would load them over its progress. The player's
    // own press of the button uploads all the same.
    if (m_eProgressSent == Sent::All && !toast)
        return false;

    m_bCloudBusy = true;
    if (m_nCloudVer != m_nClientVer) {
        m_nCloudVer = m_nClientVer;
        setCloudPath();
    }
    saveCloudDate(true);
    m_nProgressSavesUploaded = m_nProgressSaves;
    bridge().JniMessage(eJni_CloudSave);
    return false;
}

void hGameControl::cloudLoadGame() {
    if (m_bCloudBusy)
        return;
    m_bCloudBusy = true;
    m_nGpgStep = eGpgStep_CloudLoad;
    bridge().JniMessage(eJni_CloudLoad);
}

void hGameControl::downloadNewerSave() {
    m_bCloudReloadPending = true;
    m_bNewerSaveAsked = !m_bCloudBusy;
    cloudLoadGame();
}

// ---- Results.

void hGameControl::receiveCloudResult(int result, int value2, int value3) {
    switch (result) {
    case eCloudResult_DateFetched:
        compareSaveDate();
        break;
    case eCloudResult_Downloaded:
        receiveDownload();
        break;
    case eCloudResult_Uploaded:
        m_bCloudBusy = false;
        // What was saved while the upload was on its way is for the next one.
        if (m_nProgressSaves == m_nProgressSavesUploaded)
            setProgressSent(Sent::All);
        if (isviewviewLodingLayer())
            bridge().setToastMsg(getLocalizingName15(eNationWord_TimeCheckOk));
        viewLodingLayer(false);
        // An account switch during the upload could not start its download.
        if (m_bAccountSwitched)
            cloudLoadGame();
        break;
    case eCloudResult_TransferFailed:
        if (m_nGpgStep == eGpgStep_CloudLoad)
            setGPGstep(eGpgStep_Failed);
        // What the time-out would have said, had the wait gone on.
        if (isviewviewLodingLayer())
            bridge().setToastMsg(getLocalizingName15(eNationWord_TimeCheckFail));
        endFailedTransfer();
        break;
    case eCloudResult_ServiceFailed:
        setGPGstep(eGpgStep_Failed);
        endFailedTransfer();
        break;
    case eCloudResult_NoSnapshot:
        if (value2 == eSavedGame_CloudDate)
            compareSaveDate();
        else if (value2 == eSavedGame_GameInfo && value3 == 0)
            firstCloudConnent();
        break;
    }
    savedGame_Save(true);
}

void hGameControl::receiveDownload() {
    m_bCloudBusy = false;
    // The files are now the cloud's; what the reload writes on top of them is progress again. The Java side has kept
    // what they held that no upload had carried.
    if (std::exchange(m_bNewerSaveAsked, false))
        setProgressSent(Sent::All);
    // An account switch downloads without comparing first, so this is the first sight of that account's date.
    if (m_bAccountSwitched) {
        readCloudDate();
        if (m_nDataVersion < m_nCloudVer)
            return viewCompulsionUpdateLayer();
    }
    m_nClientDate = m_nCloudDate;
    gameData_Save(eSaveKind_ClientDate);
    gpgCompareStep(eGpgCompare_StoreVersion);
}

void hGameControl::endFailedTransfer() {
    m_bCloudBusy = false;
    m_bNewerSaveAsked = false;
    viewLodingLayer(false);
    // The new account plays on with what this device has of it.
    if (m_bAccountSwitched)
        reloadAfterSync();
}

// ---- The date file.

void hGameControl::saveCloudDate(bool stamp) {
    if (stamp) {
        // Another device's clock may be ahead, and a save must not look older than the one it builds on.
        const std::int64_t now = engine::clock::now();
        m_nClientDate = m_nCloudDate = now < m_nCloudDate ? std::min(m_nCloudDate, kLatestDate - 1) + 1 : now;
        gameData_Save(eSaveKind_ClientDate);
    }
    save::writeText(accountPath(save::kCloudDateFile), fmt::format("{},{}", m_nCloudVer, m_nCloudDate));
}

void hGameControl::readCloudDate() {
    const std::string text = save::readText(accountPath(save::kCloudDateFile));
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return;
    m_nCloudVer = parse::toInt(text);
    m_nCloudDate = parse::toLong(text.substr(comma + 1));
    if (m_nCloudVer > 1)
        setCloudPath();
}

// ---- Deciding which side wins.

void hGameControl::compareSaveDate() {
    readCloudDate();
    gpgCompareStep(eGpgCompare_DataVersion);
}

void hGameControl::firstCloudConnent() {
    m_nCloudVer = 0;
    m_nCloudDate = m_nClientDate;
    m_bCloudUploadPending = true;
}

void hGameControl::gpgCompareStep(_gpgCompareStep step) {
    switch (step) {
    case eGpgCompare_DataVersion:
        return m_nDataVersion < m_nCloudVer ? viewCompulsionUpdateLayer() : gpgCompareStep(eGpgCompare_SaveTime);
    case eGpgCompare_SaveTime:
        if (m_nCloudDate == m_nClientDate)
            return gpgCompareStep(eGpgCompare_ClientVer);
        if (m_nCloudDate > m_nClientDate)
            return downloadNewerSave();
        m_bCloudUploadPending = true;
        return saveMigrationClient();
    case eGpgCompare_ClientVer:
        if (m_nCloudVer > m_nClientVer)
            return downloadNewerSave();
        if (m_nCloudVer == m_nClientVer && m_nCloudDate == 0)
            m_bCloudUploadPending = true;
        return saveMigrationClient();
    case eGpgCompare_StoreVersion:
        m_nClientVer = m_nCloudVer;
        gameData_Save(eSaveKind_ClientVer);
        return saveMigrationClient();
    case eGpgCompare_Migrate:
        return saveMigrationClient();
    case eGpgCompare_MigrateNoUpload:
        m_bCloudUploadPending = m_bCloudReloadPending = false;
        return saveMigrationClient();
    }
}

void hGameControl::saveMigrationClient() {
    // The wait is over, and its time-out must not fail a sync that has ended.
    viewLodingLayer(false);
    if (m_bCloudReloadPending)
        reloadAfterSync();

    m_nClientVer = m_nDataVersion;
    gameData_Save(eSaveKind_ClientVer);
    setGPGstep(eGpgStep_Ready);
    // Progress that a kill kept from its upload goes now, and not only at the next change.
    m_bCloudUploadPending = m_bCloudUploadPending || m_eProgressSent == Sent::NotAll;
    sendPendingUpload();
}

// The sync can end before the time server has answered; the upload then stays pending until it has.
void hGameControl::sendPendingUpload() {
    if (m_bCloudUploadPending && m_nGpgStep == eGpgStep_Ready)
        m_bCloudUploadPending = cloudSavedGame(false);
}

void hGameControl::reloadAfterSync() {
    m_bCloudReloadPending = m_bAccountSwitched = false;
    reloadSaveFiles();
    // A menu or a game that is up was built from the old values.
    if (m_nGameKind >= eGameKind_MainMenu)
        viewRestartLayer(true);
}

// ---- Progress that no upload has carried.

void hGameControl::loadUnsentProgress() {
    engine::Dictionary flags = engine::plist::read(m_strWritablePath + save::kFlagFile).value_or(engine::Dictionary());
    const std::string& unsent = flags[save::unsentProgressKey(m_strAccountId)];
    m_eProgressSent = unsent.empty() ? Sent::Unknown : parse::toFlag(unsent) ? Sent::NotAll : Sent::All;
}

void hGameControl::noteProgress(const engine::Dictionary& changes) {
    if (!std::ranges::all_of(changes, isBookkeeping))
        noteProgress();
}

// Marked before the write, so that a kill between the two leaves at most an upload too many.
void hGameControl::noteProgress() {
    if (m_bUpkeep)
        return;
    ++m_nProgressSaves;
    if (m_eProgressSent == Sent::All)
        setProgressSent(Sent::NotAll);
}

void hGameControl::setProgressSent(Sent sent) {
    if (m_eProgressSent == sent)
        return;
    m_eProgressSent = sent;
    if (!save::updateDictionary(m_strWritablePath + save::kFlagFile,
                                {{save::unsentProgressKey(m_strAccountId), sent == Sent::NotAll ? "1" : "0"}}))
        engine::log::warning("cannot note whether the save files hold progress that no upload carried");
}
