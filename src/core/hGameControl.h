#pragma once

#include "core/GameTypes.h"
#include "core/Manager.h"
#include "core/SaveValues.h"
#include "core/loadMapDataStack.h"
#include "core/mapRuleInfo.h"
#include "engine/PropertyList.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class TextTable;
}

// The player's state and the choices of the current play. Screens change the fields directly and persist them with
// gameData_Save.
class hGameControl : public Manager<hGameControl> {
public:
    static constexpr int kStartRubies = 300;
    static constexpr int kStartItems = 3;
    static constexpr int kStartBonusBallMode = 1;
    static constexpr int kStartBonusBallRate = 80;
    static constexpr int kNeverPlayed = -1; // of m_nReviewCount

    hGameControl();
    bool init() override;

    bool isVipActive() const { return m_nVipState == eVipState_Active || m_nVipState == eVipState_Renewed; }
    // Changes the rubies by the amount, which may be negative, and saves them.
    void addRuby(int amount);
    // Takes the price and saves; false when the player cannot afford it.
    bool spendRuby(int price);

    // ---- Maps and stage records. Stages count from 1.

    int getMaxStage(_tabKind tab);
    // Fills m_pMapBlockArray.
    void loadMapData(int map, _gameKind kind = eGameKind_None);
    // Nothing when the rule table is missing, or has neither the stage's line nor the fallback line.
    std::optional<mapRuleInfo> loadStageLv(int stage, _gameKind kind);

    int getNowPlayStage(_tabKind tab) const;
    int getNowStageStar(_tabKind tab) const;
    // The stars; 0 for the open stage and -1 beyond it.
    int getStageState(int stage, _tabKind tab) const;
    int getTotalStar(_tabKind tab) const;

    void loadStageClearInfo(_tabKind tab);
    void saveStageClearInfo(int stage, int stars, _tabKind tab);
    void saveStageClearInfo_Now(int stars, _tabKind tab) { saveStageClearInfo(m_nStage, stars, tab); }

    // ---- Days. The device clock decides the day, the time server whether that clock can be trusted.

    void checkTimeServer();
    // The daily quests still wait for the server's day, and no query is under way.
    bool isTimeServerCheck() const;
    // The server has answered and the device clock is less than five minutes off.
    bool isClockTrusted() const;
    // The stored day is earlier than the device's.
    bool getCheckToday() const;
    void setTodayChangeDate(_checkToday change);
    void checkAbusing_ClientInfo(_checkToday change);
    void checkAbusing_TimeSeverInfo(_checkToday change);
    void setToday() {}

    // Any index but 0 to 2 asks for all three.
    bool isMissionClear(int index) const;
    // Marks the mission of this map cleared, without saving; false when none is today's.
    bool markMissionClear(int stage);
    // Marks it and saves the flags.
    void setMissionClear(int index);

    // ---- Quests.

    void initQuestInfo(bool withMain);
    void setQuestClear(tQuestTabKind tab, int index, int amount);
    // The quest progress of m_tResultEarned, saved in one write with its mark, once: a record whose mark the game file
    // holds already adds nothing.
    void keepResultQuests();
    // Marks the reward as taken and adds its rubies, in one write.
    void getQuestRewardInfo(tQuestTabKind tab, int index, int rubies = 0);
    bool isGetQuestReward() const;

    // ---- Balls. A kind outside the catalogue stands for the default ball.

    std::string getBallName(int kind, int variant) const;
    std::string getBallGlowName(int kind, int variant) const;
    int getBallSize(int kind) const;
    int getNowBallSize() const { return getBallSize(m_nBallKind); }
    int getBallPrice(int kind) const;
    _ballState getHaveGotBallState(int kind) const;
    // The real-time game's shape code for the ball in use.
    int getNonStopBall() const;

    // ---- Texts, in the current language.

    // Null for an id without a table.
    const char* getNationWord(_nationWord id) const;
    std::string getLocalizingName15(_nationWord id);

    // ---- The review prompt, ads and deferred actions.

    // Also saves it.
    void setReviewCount(int count);
    void checkFullAdCount_Add();
    bool isReviewLayer() const;
    bool isFullAd() const;
    void viewFullAd();
    void setAdjustEvent(_adJustEvent kind, int value);
    // Adds one to a running count and saves the counts.
    void countAccrue(_accrueKind kind);

    void rewardCallbackList(int index);
    void destroyRewardCallbackList() { m_vecRewardCallback.clear(); }
    void pausePopupCallback();

    // ---- Rewards that a screen has promised. The promise is written with the progress that earned it and paid at the
    // claim; what no claim paid, a later launch pays once its cloud sync is over, and the main menu shows it.

    // Promises a reward and saves it in one write with `progress`, a value of the etc file that the caller has just
    // changed, so that neither is kept without the other. Returns the token for payReward. Should the write fail,
    // `undoProgress` takes the change back out of memory too, and the token is 0: nothing is promised.
    int oweReward(_owedKind kind, int amount, _saveGameDataKind progress, const std::function<void()>& undoProgress);
    // The same for several rewards and several values of the etc file, all in one write; the tokens are in the order
    // of `rewards`, whose own tokens are not read. A reward with a condition is bound to progress that the caller
    // saves afterwards, and is kept should the write fail, while the others get the token 0.
    std::vector<int> oweRewards(std::vector<tOwedReward> rewards, const std::vector<_saveGameDataKind>& progress,
                                const std::function<void()>& undoProgress);
    // For progress kept in another file: the promise is saved first, bound to `condition`, and then `saveProgress`
    // writes the progress. A promise whose condition is not on disk is never paid, so the player can earn it again.
    int oweReward(_owedKind kind, int amount, _owedCondition condition, std::int64_t conditionValue,
                  const std::function<void()>& saveProgress);
    // Hands the reward over and saves it; nothing when it was paid already, or while its condition is not on disk.
    // With `onMainMenu` the screen that promised it is gone, and the main menu tells of it as of what a launch paid.
    void payReward(int token, bool onMainMenu = false);
    // By _owedKind: what a launch handed over and the main menu has still to show.
    const std::array<int, kOwedKindCount>& unseenRewards() const { return m_arrUnseenRewards; }
    // The main menu has shown what was handed over of this kind.
    void forgetUnseenReward(_owedKind kind);

    // ---- Save files.

    // Writes one value at once. Kinds that hold a list or a text take their fields and ignore `value`.
    void gameData_Save(_saveGameDataKind kind, int value = 0, float unused = 0);
    // Writes what the kinds hold now in one write, so that no end of the program can keep one without another: a mark
    // together with what it marks. All must belong to the same file. Should the write fail, memory keeps them and the
    // next write of that file that works takes them along; until then, the file holds neither.
    bool saveTogether(std::initializer_list<_saveGameDataKind> kinds);
    void gameData_Load();
    void savedGame_Load();
    void savedGame_Save(bool saved);

    // Where the play-time reward keeps its time: for an account id of up to eight characters the etc file itself.
    std::string rewardTimePath() const;

    void loadUserNameData();
    void saveUserNameData(const std::string& accountId, bool reload);

    // ---- The cloud.

    // A step that ends the sync also settles the promises that the launch found.
    void setGPGstep(_gpgProcessStep step);
    // Settles the promises when no sync has begun; the intro calls it as it ends.
    void settleWithoutSync();
    _gpgProcessStep getGPGstep() const { return m_nGpgStep; }
    void setCloudPath();
    // Asks for an upload when the sync is done. True only when the clock is not trusted and no toast was asked for.
    bool cloudSavedGame(bool toast);
    void cloudLoadGame();
    // Acts on the Java side's integer message 'r'.
    void receiveCloudResult(int result, int value2, int value3);
    void saveCloudDate(bool stamp);
    void compareSaveDate();
    void firstCloudConnent();
    void gpgCompareStep(_gpgCompareStep step);
    void saveMigrationClient();

    // ---- Overlays of the sync, on the running scene.

    void viewLodingLayer(bool show);
    void viewRestartLayer(bool show);
    void viewCompulsionUpdateLayer();
    void gameExit() { viewCompulsionUpdateLayer(); }
    bool isviewviewLodingLayer() const;
    // The wait overlay or the restart popup is up.
    bool isLoadingLayer() const;
    bool isCompulsionUpdateLayer() const;

    // ---- The current play.

    _gameKind m_nGameKind = eGameKind_None;
    int m_nStage = 1;
    int m_nContinueCount = 0;
    int m_nStartTurn = 0;
    int m_nGetItemKind = 0; // the result screen's bonus: 0 and 2 rubies, 1 item 1, 3 item 2
    bool m_bLastStageClear = true;
    bool m_bDebugMode = false;
    bool m_bInputLock = false; // while an overlay of the sync is up
    engine::Vec2 m_vScale{1, 1};
    std::vector<loadMapDataStack> m_pMapBlockArray; // row by row from the top, nine cells a row
    std::vector<int> m_pUIEventArray;               // of _uiEvent
    std::vector<std::function<void()>> m_vecRewardCallback;
    std::vector<std::function<void()>> m_vecPauseCallback;

    // ---- What the player has.

    int m_nRuby = kStartRubies;
    int m_nItemNum1 = kStartItems; // thunder
    int m_nItemNum2 = kStartItems; // extra balls
    int m_nBallKind = kDefaultBallKind;
    std::vector<int> m_pGotBallArray;
    int m_nBonusPoint = 0;
    int m_nClassicBestScore = 0;
    // The stars of each stage of eTab_Stage and eTab_Nonstop, then a 0 for the open stage while there is one.
    std::array<std::vector<int>, 2> m_pStageClearArray{{{0}, {0}}};
    std::array<int, 2> m_nMaxStage{17000, 0}; // 0: not counted yet
    std::vector<bool> m_pAchievementArray = std::vector<bool>(5);
    bool m_bNonstopOpen = false;
    bool m_bTodayTabUnlocked = false;
    bool m_bNoAds = false;
    int m_nVipState = eVipState_None;
    bool m_bVipOfferFlag = false;

    // ---- Options and counters.

    _tabKind m_nTabKind = eTab_Stage;
    int m_nSkin = 0;
    int m_nTempBonusBallMode = kStartBonusBallMode; // 1: the bonus balls of a multi-row descent leave with the volley
    int m_nTempBonusBallRate = kStartBonusBallRate; // percent of the ball count
    bool m_bAgree = false;
    int m_nReviewCount = kNeverPlayed;
    int m_nUserState = 1;                 // 1: the review counter is still of the older scale
    std::array<int, 4> m_arrAccrueInfo{}; // by _accrueKind
    std::string m_pUserID;

    // ---- Daily content. Days are six digits, YYMMDD; times are seconds.

    std::int64_t m_nTimeSkew = kUnknownTimeSkew;
    _timeServerState m_nTimeServerState = eTimeServer_NotSent;
    std::int64_t m_nBackgroundTime = 0;
    std::int64_t m_nRewardTime = 0;
    std::string m_pSaveDay;                  // of the today missions
    std::string m_pQuestDay;                 // of the daily quests
    std::array<int, 2> m_nTodayBonusCount{}; // the daily event: the day last paid, and its place on the track
    std::array<tTodayMission, kTodayMissionCount> m_arrTodayMission;
    int m_nTodayMissionBestScore = 0;
    bool m_bTodayMissionNew = true;
    std::array<tQuestInfo, kQuestCount> m_arrTodayQuest;
    std::array<tQuestInfo, kQuestCount> m_arrMainQuest;
    std::array<int, kLevelledQuestCount> m_nMainQuestLevel{};

    // ---- Promised rewards. The promises go with the progress into the etc file, the marks of their payment with the
    // rubies and items into the game file; a token is dropped from the marks only once its promise is gone from disk.

    std::vector<tOwedReward> m_vecOwedRewards;
    std::vector<int> m_vecPaidRewards; // tokens
    std::array<int, kOwedKindCount> m_arrUnseenRewards{};
    tResultEarned m_tResultEarned;
    int m_nResultApplied = 0; // in the game file: tResultEarned::nQuestMark of the last record whose quests it holds

    // ---- Files and the cloud.

    std::string m_strWritablePath;
    std::string m_strAccountId; // goes into paths only through save::withAccount
    bool m_bSavedGame = false;
    _gpgProcessStep m_nGpgStep = eGpgStep_Start;
    bool m_bCloudBusy = false; // a transfer is outstanding
    bool m_bCloudUploadPending = false;
    bool m_bCloudReloadPending = false;
    const int m_nDataVersion = 2; // of this build's saves
    int m_nClientVer = 1;
    int m_nCloudVer = 1;
    std::int64_t m_nClientDate = 0;
    std::int64_t m_nCloudDate = 0;
    // Whether the save files hold progress that no upload has carried; kept in the flag file, per account. Files that
    // have never travelled are not known to.
    enum class Sent { Unknown, All, NotAll };
    Sent m_eProgressSent = Sent::Unknown;
    // While one lives, saves are the game's own upkeep, such as a new day's, and no progress that asks for an upload.
    class Upkeep {
    public:
        explicit Upkeep(hGameControl& game) : m_game(game), m_bBefore(std::exchange(game.m_bUpkeep, true)) {}
        Upkeep(const Upkeep&) = delete;
        Upkeep& operator=(const Upkeep&) = delete;
        ~Upkeep() { m_game.m_bUpkeep = m_bBefore; }

    private:
        hGameControl& m_game;
        bool m_bBefore;
    };
    bool m_bUpkeep = false;

private:
    // The text form of the persisted fields.
    friend class SaveValues;

    ~hGameControl() override;

    const std::vector<int>& stageRecords(_tabKind tab) const;
    // As the stage file has it, which may be behind the list after a write that failed.
    int storedStageState(int stage, _tabKind tab) const;
    void reportFirstClear(int stage);

    void receiveServerTime(std::int64_t serverTime);
    void pickTodayMissions();
    void moveQuestDay(int day);
    void applyMainQuestLevels();

    std::string accountPath(const char* file) const;
    // The account's file, or the plain-named one while the account has none.
    std::string pathToLoad(const char* file) const;
    void etcGameData_Save(_saveGameDataKind kind, int value, float unused);
    void savedGameData_Save(_saveGameDataKind kind, int value, float unused);
    // False when the file could not be written and holds what it held. Each write also takes along what the file is
    // behind with (m_setUnsaved).
    bool writeEtcFile(engine::Dictionary changes);
    bool writeGameFile(engine::Dictionary changes);
    bool writeSaveFile(SaveValues::File file, engine::Dictionary changes);
    void savedGameData_Load();
    void etcGameData_Load();
    void reSavedGameData();
    void resetGameData_Cloud();
    void resetGameData_Etc();
    void provideBallAndUserId();
    void provideComputerId();
    void settleOwedRewards();
    // Raises the best score and the stars to what the last end screen earned, where a save of them did not happen,
    // and adds its quest progress where the game file does not hold it yet.
    void finishResultSaves();
    // Quest progress without its save; false where the quest takes none.
    bool addQuestProgress(tQuestTabKind tab, int index, int amount);
    bool isEarned(const tOwedReward& reward) const;
    bool awaitsItsStars(const tOwedReward& reward) const;
    void noteTokens();
    int newRewardToken();
    bool isMarked(int token) const;
    bool isPromised(int token) const;
    // Adds the reward to its holding and marks its token; `shown` also keeps it for the main menu to show.
    void credit(const tOwedReward& owed, bool shown);
    // False when the payment could not be written, and nothing of it is kept.
    bool pay(const std::vector<tOwedReward>& rewards, _saveGameDataKind holdings, bool shown);
    // False when their removal could not be written, and they are kept.
    bool dropPromises(const std::function<bool(const tOwedReward&)>& isDropped);
    // What paying a reward changes in memory, so that a payment whose write failed can be taken back.
    struct Payments {
        std::array<int, kOwedKindCount> arrHoldings;
        std::array<int, kOwedKindCount> arrUnseen;
        std::vector<int> vecMarks;
    };
    Payments payments() const;
    void restore(const Payments& before);
    void rePathSaveAll(bool reload);
    void reloadSaveFiles();

    void readCloudDate();
    void loadUnsentProgress();
    // Before a write of the save files: whether it holds more than the sync's own bookkeeping.
    void noteProgress(const engine::Dictionary& changes);
    void noteProgress();
    void setProgressSent(Sent sent);
    void downloadNewerSave();
    void receiveDownload();
    void endFailedTransfer();
    void reloadAfterSync();
    void sendPendingUpload();
    void destroyLodingLayer(float seconds);
    // Progress saves in this run, and how many of them the upload in flight carries.
    int m_nProgressSaves = 0;
    int m_nProgressSavesUploaded = 0;
    // The download in flight was asked for because the cloud's save is newer.
    bool m_bNewerSaveAsked = false;

    std::unique_ptr<engine::TextTable> m_pQuestTextManager;
    bool m_bAccountSwitched = false; // and the screen may still show the previous player
    int m_nLastRewardToken = 0;
    // Made since the files were loaded: a claim may still pay them, so settling leaves them alone.
    std::vector<int> m_vecTokensOfThisRun;
    bool m_bLoaded = false;
    // The promises found at launch, or after a reload, have been settled.
    bool m_bRewardsSettled = false;
    // Values that memory holds ahead of their files, after a write that failed: every later write of their file takes
    // them along from memory, until one works.
    std::set<_saveGameDataKind> m_setUnsaved;
    // Of this installation; the boxes that it shows are those that it paid. It stays out of the files that travel.
    std::string m_strComputerId;
};

inline hGameControl& control() {
    return *hGameControl::getInstance();
}
