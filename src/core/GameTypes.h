#pragma once

// The enumerations and small records that the screens share. The values are stored, sent or compared as numbers, so
// they never change.

#include <cstdint>

enum _gameKind : int {
    eGameKind_None = -1,
    eGameKind_Intro = 0,
    eGameKind_Agree = 1,
    eGameKind_MainMenu = 3,
    eGameKind_Classic = 4,
    eGameKind_Ball100 = 5,
    eGameKind_Stage = 6,
    eGameKind_Nonstop = 7,
    eGameKind_Multiplay = 8,
    eGameKind_Today = 9,
    eGameKind_TodayClassic = 10,
};

// A tab of the main menu, and the set of maps behind it.
enum _tabKind : int { eTab_Stage, eTab_Nonstop, eTab_TodayMission };

enum _gameResult : int { eGameResult_Clear, eGameResult_Fail };

// Tags by which one class finds a child that another added.
enum _childTag : int {
    // On the main menu.
    eTag_MenuRubyLabel = 10,
    eTag_MenuRubyPanel = 11,
    eTag_MenuShop = 14,
    eTag_MenuExit = 15,
    eTag_MenuPrivacy = 16,
    eTag_MenuTimeReward = 17,
    eTag_MenuMatchWait = 18,
    eTag_MenuNotice = 50,
    eTag_MenuQuest = 53,
    eTag_MenuNoReward = 1213,

    // On the turn-based game.
    eTag_PauseLayer = 103,
    eTag_ResultLayer = 104,
    eTag_MatchNotice = 105,
    eTag_ReviewLayer = 106,
    eTag_ShopLayer = 117,

    // Beside the real-time game, on its scene.
    eTag_LivePause = 10,
    eTag_LiveResult = 11,
    eTag_LiveShop = 12,

    // On a scene.
    eTag_InvitePopup = 1212,
    eTag_MainMenuLayer = 1512,
    eTag_CloudWait = 1818,
    eTag_CloudRestart = 1819,
    eTag_CompulsionUpdate = 1820,

    // On a button.
    eTag_RedDot = 1517,
    eTag_VipBadge = 1518,
};

// Entries of hGameControl::m_pUIEventArray.
enum _uiEvent : int { eUIEvent_ShowRubyTab = 1517, eUIEvent_RefreshBallCells = 1518 };

enum _vipState : int { eVipState_None, eVipState_Active, eVipState_Renewed, eVipState_Ended };

// ---- Languages and texts.

enum _language : int {
    eLanguage_English,
    eLanguage_Korean,
    eLanguage_Japanese,
    eLanguage_TraditionalChinese,
    eLanguage_Spanish,
    eLanguage_Russian,
    eLanguage_Portuguese,
    eLanguage_German,
    eLanguage_French,
    eLanguage_SimplifiedChinese,
    eLanguage_Italian,
    eLanguage_Thai,
    eLanguage_Indonesian,
    eLanguage_Vietnamese,
    eLanguage_Hindi,
    eLanguage_Turkish,
};
constexpr int kLanguageCount = 16;

enum _nationWord : int {
    eNationWord_None = -1,

    // From the per-language text files: hGameControl::getLocalizingName15.
    eNationWord_QuestTabDaily = 5,
    eNationWord_QuestTabMain = 6,
    eNationWord_QuestDaily0 = 7, // and the four that follow
    eNationWord_QuestMain0 = 12, // and the four that follow
    eNationWord_QuestVipBanner1 = 18,
    eNationWord_QuestVipBanner2 = 19,
    eNationWord_VipOffer = 21,
    eNationWord_TimeRetry = 43,
    eNationWord_TimeCheckOk = 44,
    eNationWord_TimeCheckFail = 45,

    // Compiled in: hGameControl::getNationWord.
    eNationWord_exit = 47,
    eNationWord_PackageGuide = 50,
    eNationWord_networkError = 51,
    eNationWord_enemyWaiting = 52,
    eNationWord_enemyExit = 54,
    eNationWord_enemyExit2 = 55,
    eNationWord_multiInvited = 56,
    eNationWord_review = 57,
    eNationWord_rematch = 58,
    eNationWord_giveupNowGame = 59,
    eNationWord_giveupNowGame2 = 60,
    eNationWord_giveupRetry = 61,
    eNationWord_giveupNewGame = 62,
    eNationWord_NotEnoughGold = 63,
    eNationWord_Remove3Line = 65,
    eNationWord_FreeFulladView = 66,
    eNationWord_NoReceived = 68,
    eNationWord_CloudRestart = 69,
    eNationWord_compulsionUpdate = 70,
    eNationWord_NonAdmob = 71,
    eNationWord_getAll = 72,
};

// ---- Balls.

constexpr int kBallKindCount = 35;
constexpr int kDefaultBallKind = 14;

// Answers of hGameControl::getHaveGotBallState.
enum _ballState : int { eBallState_NotOwned, eBallState_Owned, eBallState_InUse };

// ---- Days and quests.

enum _checkToday : int { eCheckToday_ClientDate = -1, eCheckToday_NewDay = 1, eCheckToday_Lock = 2 };

enum _timeServerState : int { eTimeServer_NotSent, eTimeServer_Pending, eTimeServer_Answered, eTimeServer_Failed };

// hGameControl::m_nTimeSkew while the time server has not answered.
constexpr int kUnknownTimeSkew = -1;

constexpr int kTodayMissionCount = 3;

struct tTodayMission {
    unsigned nClear = 0; // 1: cleared
    int nStage = 0;
    bool bNewClear = false; // cleared just now; the main menu stamps it once
};

enum tQuestTabKind : int { eQuestTab_Daily, eQuestTab_Main };

constexpr int kQuestCount = 5;

enum _dailyQuest : int {
    eDailyQuest_FinishOthers,
    eDailyQuest_PlayStage,
    eDailyQuest_PlayClassic,
    eDailyQuest_PlayBall100,
    eDailyQuest_StageResult,
};

enum _mainQuest : int {
    eMainQuest_ClearStage,
    eMainQuest_ClearNonstop,
    eMainQuest_Stars,
    eMainQuest_Continue,
    eMainQuest_UseItem,
};

// The main quests before this one climb through levels.
constexpr int kLevelledQuestCount = 3;

struct tQuestInfo {
    static constexpr int kTaken = -1;

    int nProgress = 0; // kTaken once a daily reward is taken
    int nTarget = 0;
    int nReward = 0; // rubies

    constexpr bool isTaken() const { return nProgress == kTaken; }
    constexpr bool isClaimable() const { return nProgress >= nTarget; }
};

// ---- Saving.

// The ids of hGameControl::gameData_Save. Those without a name have no key.
enum _saveGameDataKind : int {
    eSaveKind_SoundOption = 0,
    eSaveKind_Ruby = 1,
    eSaveKind_Agree = 2,
    eSaveKind_SaveDay = 3,
    eSaveKind_UUID = 4,
    eSaveKind_MultiWinCount = 5,
    eSaveKind_ReviewCount = 6,
    eSaveKind_ItemNum1 = 8,
    eSaveKind_ItemNum2 = 9,
    eSaveKind_ClassicBestScore11 = 11,
    eSaveKind_BonusPoint = 12,
    eSaveKind_Skin = 13,
    eSaveKind_GetBallList = 14,
    eSaveKind_TodayBonusCount = 15,
    eSaveKind_NowBallKind = 17,
    eSaveKind_ItemAndRuby = 18,
    eSaveKind_TempBounsAddBall = 19,
    eSaveKind_TempBounsPixBounsBall = 20,
    eSaveKind_UserState = 21,
    eSaveKind_TabKind = 23,
    eSaveKind_TodayMissionClear = 25,
    eSaveKind_NonstopOpenCheck = 26,
    eSaveKind_TodayMissionBestScore = 27,
    eSaveKind_FirstSub = 30,
    eSaveKind_SubPaymenu = 31,
    eSaveKind_TodayQuestInfo = 33,
    eSaveKind_MainQuestInfo = 34,
    eSaveKind_ClientDate = 36,
    eSaveKind_ClientVer = 37,
    eSaveKind_Firebase_AccrueInfo = 38,
    eSaveKind_RewardOwed = 40,   // the rewards promised and not yet handed over
    eSaveKind_RewardPaid = 41,   // which of those have been handed over
    eSaveKind_RewardUnseen = 42, // what a launch handed over and the main menu has still to show, by _owedKind
    eSaveKind_ResultEarned = 43, // what the last end screen earned outside the etc file
    // In the game file: the mark of the last of those records whose quest progress the file holds.
    eSaveKind_ResultApplied = 44,
};

// What an end screen earned that lives in other files: kept in the etc file, in the write that saves its bonus points,
// so that a launch can finish the saves that the screen was not given the time for. It only ever raises a record.
struct tResultEarned {
    int nClassicBest = 0;
    _tabKind nTab = eTab_Stage;
    int nStage = 0; // none
    int nStars = 0;
    // Of a stage screen that earned quest progress: the stars held before, and the mark that the game file takes
    // (eSaveKind_ResultApplied) in the one write that adds the progress. 0: no quest progress.
    int nOldStars = 0;
    int nQuestMark = 0;
};

// ---- Rewards that a screen has promised.

enum _owedKind : int { eOwed_Ruby, eOwed_ItemNum1, eOwed_ItemNum2 };
constexpr int kOwedKindCount = eOwed_ItemNum2 + 1;

// A reward saved before the progress that earns it, because that progress lives in another file, holds only once the
// progress is saved too: without it the player can still earn the reward.
enum _owedCondition : int {
    eOwedIf_Always,
    eOwedIf_StageCleared,   // the stage of eTab_Stage in nConditionValue
    eOwedIf_NonstopCleared, // the stage of eTab_Nonstop
    eOwedIf_RewardTime,     // the play-time reward claimed at the device time in nConditionValue
};

struct tOwedReward {
    // Above every token that the save files held when it was made, so a mark of payment left on disk never matches
    // a later promise. Tokens are not unique over all time: once a promise and its mark are gone, its number may
    // come back.
    int nToken = 0;
    _owedKind nKind = eOwed_Ruby;
    int nAmount = 0;
    _owedCondition nCondition = eOwedIf_Always;
    std::int64_t nConditionValue = 0;
};

// Indices of hGameControl::m_arrAccrueInfo.
enum _accrueKind : int { eAccrue_Interstitials, eAccrue_RewardAds, eAccrue_Purchases, eAccrue_ItemsUsed };

// ---- The cloud.

enum _savedGameKind : int {
    eSavedGame_GameInfo,
    eSavedGame_StageInfo1,
    eSavedGame_StageInfo2,
    eSavedGame_EtcGameInfo,
    eSavedGame_CloudDate,
};

enum _gpgProcessStep : int {
    eGpgStep_None,
    eGpgStep_Start,
    eGpgStep_SignedIn,
    eGpgStep_PlayerId,
    eGpgStep_CloudLoad,
    eGpgStep_Failed,
    eGpgStep_Ready,
};

enum _gpgCompareStep : int {
    eGpgCompare_DataVersion,
    eGpgCompare_SaveTime,
    eGpgCompare_ClientVer,
    eGpgCompare_StoreVersion,
    eGpgCompare_Migrate,
    eGpgCompare_MigrateNoUpload,
};

// The first value of the Java side's integer message 'r'.
enum _cloudResult : int {
    eCloudResult_DateFetched = 4,
    eCloudResult_Downloaded = 5,
    eCloudResult_Uploaded = 6,
    eCloudResult_TransferFailed = 8,
    eCloudResult_ServiceFailed = 9,
    eCloudResult_NoSnapshot = 10, // the second value is the _savedGameKind that the cloud lacks
};

// ---- The Java side.

// Commands of hNetworkMessage::JniMessage.
enum _jniMessage : int {
    eJni_MultiQuickStart = 20,
    eJni_PeerNation = 21,
    eJni_PeerWinInfo = 22,
    eJni_PeerStageSelect = 23,
    eJni_PeerStart = 24,
    eJni_PeerScore = 25,
    eJni_PeerEnd = 26,
    eJni_PeerH = 27,
    eJni_PeerRematch = 28,
    eJni_PeerDisconnect = 30,
    eJni_PeerLeave = 31,
    eJni_SignIn = 40,
    eJni_Sidebar7 = 41,
    eJni_CloudSave = 42,
    eJni_CloudLoad = 43,
    eJni_PlayIdDone = 44,
    eJni_UpdateQuit = 48,
    eJni_Purchase = 51,
    eJni_Sidebar4 = 60,
    eJni_Sidebar5 = 61,
    eJni_InviteAccept = 64,
    eJni_PeerTimeOut = 66,
    eJni_ShowLeaderBoard = 70,
    eJni_ShowAchievement = 71,
    eJni_LeaderBoardScore = 73, // plus the _leaderBoardList
    eJni_Achievement = 78,
    eJni_AdMidShow = 80,
    eJni_AdMidHide = 81,
    eJni_AdBannerShow = 82,
    eJni_AdBannerHide = 83,
    eJni_Interstitial = 84,
    eJni_RewardAd = 86,
    eJni_Option2 = 90,
    eJni_Option3 = 91,
    eJni_Share = 92,
    eJni_Help = 94,
    eJni_ShopNotice = 98,
    eJni_SubscriptionPage = 99,
    eJni_MoreGames = 101,
    eJni_StorePage = 102,
    eJni_Market = 104,
    eJni_VipInfo = 106,
    eJni_VipPrivacy = 107,
    eJni_VipPrivacy2 = 108,
    eJni_Attribution = 110,
    eJni_ExitPopup = 115,
    eJni_IntroInit = 122,
};

// Commands of hNetworkMessage::sendStringMessage.
enum _stringMessage : int { eString_UserId = 53, eString_Analytics = 120 };

// What the rewarded video that is playing pays for.
enum _rewardAdKind : int {
    eRewardAd_ResultRuby = 0,
    eRewardAd_BallAdd = 1,
    eRewardAd_Bonus5x10 = 2,
    eRewardAd_Bonus10x10 = 3,
    eRewardAd_Continue = 4,
    eRewardAd_ContinueRuby = 5,
    eRewardAd_MainRuby = 7,
};

enum _analyticsName : int {
    eAnalytics_Stage = 0,
    eAnalytics_GameEnter = 1,
    eAnalytics_GameResult = 2,
    eAnalytics_NonstopEnter = 3,
    eAnalytics_NonstopResult = 4,
    eAnalytics_ModeEnter = 5,
    eAnalytics_ModeResult = 6,
    eAnalytics_Continue = 7,
    eAnalytics_ItemUse = 8,
    eAnalytics_RewardAD = 10,
    eAnalytics_Stage50 = 11,
    eAnalytics_Stage100 = 12,
    eAnalytics_ItemUse10 = 13,
    eAnalytics_ItemUse20 = 14,
    eAnalytics_ItemUse40 = 15,
    eAnalytics_NullEvent = 17,
};

enum _adJustEvent : int { eAdjust_StageClear = 0, eAdjust_ItemUse = 2 };

enum _achieveType : int { eAchieve_TotalStar };

enum _leaderBoardList : int {
    eLeaderBoard_StageStar,
    eLeaderBoard_ClassicScore,
    eLeaderBoard_MultiWin,
    eLeaderBoard_NonstopStar,
};

// ---- The network match.

enum _matchMessage : int {
    eMatchMsg_EnemyName = 200,
    eMatchMsg_Handshake = 203,
    eMatchMsg_Start = 204,
    eMatchMsg_EnemyScore = 206,
    eMatchMsg_End = 207,
    eMatchMsg_EnemyLeft = 209,
    eMatchMsg_Rematch = 210,
    eMatchMsg_Disconnected = 211,
};

// The value of a disconnect event whose cause is this player's own link to the match server, not the opponent.
inline constexpr int kOwnConnectionLost = 1;
