#pragma once

#include "core/GameTypes.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"

#include <array>
#include <deque>
#include <optional>

// The price of a continue in rubies, by the number of continues that the game has already had.
inline constexpr std::array nContinuePay{200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100};

enum _itemGaugeEffect { eItemGauge_Half, eItemGauge_Full };

// The popup that ends every game. A lost game first gets the continue offer; declining it turns the same layer into the
// end screen of the mode. The end screens are also what records stars, best scores and wins.
class ResultLayer : public engine::Layer {
public:
    using Answer = std::function<void()>;

    // The user data of the buttons.
    enum ButtonId {
        eButton_Close = 1,
        eButton_MatchHome = 2,
        eButton_GiveUp = 3,
        eButton_Continue = 4,
        eButton_Share = 5,
        eButton_Quest = 6,
        eButton_NextStage = 7,
        eButton_RetryStage = 8,
        eButton_RetryClassic = 9,
        eButton_OtherMap = 10,
        eButton_Rematch = 11,
        eButton_Shop = 13,
        eButton_VideoRubies = 17,
        eButton_VideoContinue = 18,
        eButton_TakeHalf = 19,
        eButton_TakeFull = 20,
        eButton_VideoHalf = 21,
        eButton_VideoFull = 22,
        eButton_RetryToday = 23,
        eButton_ClaimMission = 24,
        eButton_ClaimLadder = 25,
        eButton_TodayHome = 26,
        eButton_FreeContinue = 27,
    };

    // The offers. The arguments are for the end screen that follows.
    static ResultLayer* createWithClassic_continue(int turn);
    static ResultLayer* createWithStage_continue(int stars, _gameResult result);
    // `accept` takes the price itself; `decline` brings up the result.
    static ResultLayer* createWithNostop_continue(int stars, _gameResult result, Answer accept, Answer decline);

    // The end screens.
    static ResultLayer* createWithStageMode(int stars, _gameResult result, bool nonstop);
    static ResultLayer* createWithNonstopStageMode(int stars, _gameResult result, Answer retry, Answer next,
                                                   Answer home);
    static ResultLayer* createWith100BallMode(int score);
    static ResultLayer* createWithtTodayMission(_gameResult result);
    static ResultLayer* createWithMultiMode(int myScore, int enemyScore, bool noRematch);

    // The rubies of the today-classic steps that lie above `best` and within `reached`.
    static int ladderReward(int best, int reached);

    void onExit() override;
    // Closes the topmost thing; a reward that is on show is claimed, never lost.
    void backKeyCallback();
    // A continue that cost no rubies takes effect a moment from now.
    void delayRewardContinue();
    // The watched video pays for the continue. False when the offer has already been answered or has turned into the
    // end screen; otherwise it takes no further answer from here on.
    bool acceptVideoContinue();

    // The offer's countdown or an end screen's bonus gauge; null when there is neither. The shop resumes it.
    engine::ProgressTimer* m_pGaugeTimer = nullptr;

private:
    enum EndScreen { eEnd_None = 0, eEnd_Classic = 1, eEnd_Stage = 2, eEnd_TodayMission = 5, eEnd_TodayClassic = 6 };
    // What a button does once the interstitial, if one is due, has had its moment.
    enum Step {
        eStep_Home = 14,
        eStep_Retry = 15,
        eStep_NextStage = 16,
        eStep_RetryToday = 23,
        eStep_MissionHome = 24,
        eStep_CloseClaim = 25,
        eStep_TodayHome = 26,
    };

    ResultLayer();
    ~ResultLayer() override;
    static ResultLayer* createEmpty();

    // ---- The frame, and the pieces that several screens show.
    void setCommonUI(int panelTag);
    void initRubyPannel();
    void refreshRubyPannel(float seconds);
    void nextResultLayer();
    engine::Vec2 onPanel(float shareX, float shareY) const;
    engine::MenuItem::Callback buttonHandler();
    engine::Node* addWords(const std::string& name, float shareX, float shareY);
    engine::MenuItem* addCloseButton(ButtonId id, float shareX = 0.98f);
    // `name` is that of the button's skeleton, animation and skins.
    engine::MenuItem* createMainButton(const std::string& name, ButtonId id, bool lively = true);
    void addMainButton(engine::MenuItem* button, float shareY);
    void addAdButton(engine::Sprite* image, ButtonId id);
    void addVideoButton(ButtonId id);
    void disableAdButton();

    // ---- The buttons.
    void buttonCallback(engine::Node* sender);
    void press(int button);
    void pressRewardButton(int button);
    void runAfterInterstitial(Step step);
    void delayEventAction(Step step);
    void openShop();
    void showVideo(_rewardAdKind kind);
    bool closeTopPopup();

    // ---- The continue offer.
    void initWithContinue();
    void addCountdown();
    void startCountdown();
    void addContinueButton();
    void addOfferAdButton();
    void continueEnable();
    void giveUp();
    void buyContinue();
    void watchForContinue();
    void takeFreeContinue();
    void settleOffer();
    void closeOffer();
    void delayContinueGame();
    void setRewardContinue_Nonstop();

    // ---- The screens that feed the bonus gauge: classic, stage and 100 balls.
    void initWithClassicMode(int score);
    void initWithStageMode(int stars, _gameResult result);
    void initWith100BallMode(int score);
    void beginBonusScreen(bool won);
    void addBonusScreenButtons(engine::MenuItem* mainButton, float questY, float closeX = 0.98f);
    void addScoreLabel(int score, float shareY);
    _tabKind stageTab() const { return m_bNonstop ? eTab_Nonstop : eTab_Stage; }
    void addStageTitle();
    void announceStageResult();
    void addClearBanner(float shareY);
    engine::MenuItem* createStageButton();
    void addStarSlots(int lit);
    void recordStars(int oldStars);
    void celebrateStars(int oldStars);
    void viewStarBustEffect(int slot);
    void buttonCreateFun();
    void gaugeAniEndAction();
    void setAddItemLayer();
    void setRiviewLayer();

    // ---- The count-ups, the bonus gauge and its reward board.
    void delayScore();
    void updateScore();
    void updateScore_100Ball();
    void endCountUp(const engine::TimerKey& timer);
    void showCount();
    void addBonusGauge();
    void setGetItem();
    // Saves the bonus points that the screen is to show, with the promises of the boards that they reach and
    // `alsoOwed`, in one write with the record of what earned them (hGameControl::m_tResultEarned). Returns the
    // tokens of `alsoOwed`. The count-up only shows what is saved here.
    std::vector<int> keepPoints(int points, std::vector<tOwedReward> alsoOwed);
    void addBounsPoint(int points);
    std::optional<_itemGaugeEffect> gainPoint();
    void showMark(_itemGaugeEffect mark);
    void addUncountedPoints(bool onScreen);
    void payBoard(_itemGaugeEffect mark, bool onMainMenu);
    void itemGetEffect(_itemGaugeEffect mark);
    void addBlocker();
    void setRewardLayer(_itemGaugeEffect reached);
    void takeReward(_itemGaugeEffect mark);

    // ---- The daily modes and the match.
    void initWithtTodayMission(_gameResult result);
    void showMissionCleared();
    void showMissionFailed();
    void claimMission();
    void initWithtTodayMission_Classic();
    void setTodayMissionRewardLayer();
    void claimLadder();
    void checkFirework();
    void initWithMultiMode(int myScore, int enemyScore, bool noRematch);

    EndScreen m_nNextResult = eEnd_None;
    int m_nTargetScore = -1;
    int m_nCurScore = -1;
    int m_nBestScore = -1;
    // The bonus points that the score or the new stars have earned and the gauge has yet to show.
    int m_nPointsToCome = 0;
    // What the gauge shows; the points themselves are saved when the screen is built.
    int m_nShownPoints = 0;
    bool m_bButtonsShown = false;
    // The layer is on its way out and answers no button. Never cleared.
    bool m_bBusy = false;
    bool m_bMilestone = false;
    // The ladder's rubies that have yet to be claimed.
    int m_nTodayReward = 0;
    // The promise of the mission's rubies, the ladder's or the milestone box; 0 once it is handed over.
    int m_nRewardToken = 0;
    // The promises of the boards that are up, by _itemGaugeEffect; the last is the topmost board's.
    std::array<std::vector<int>, 2> m_arrBoardTokens;
    // The promises of the boards that the gauge has yet to reach, in the order that it reaches them.
    std::deque<int> m_dequeBoardsToCome;

    // The panel and its children; null where the screen has none.
    engine::Sprite* m_pPanel = nullptr;
    engine::Sprite* m_pRewardBg = nullptr;
    engine::MenuItem* m_pShareBtn = nullptr;
    engine::MenuItem* m_pCloseBtn = nullptr;
    engine::MenuItem* m_pMainBtn = nullptr;
    engine::MenuItem* m_pAdBtn = nullptr;

    int m_nStar = 0;
    _gameResult m_nGameResult = static_cast<_gameResult>(-1); // neither, in the modes that have no goal

    // The real-time game is reached through these alone.
    Answer m_fnContinueYes;
    Answer m_fnContinueNo;
    Answer m_fnRetry;
    Answer m_fnNext;
    Answer m_fnHome;
    bool m_bNonstop = false;
};
