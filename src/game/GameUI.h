#pragma once

#include "core/GameTypes.h"
#include "engine/Layer.h"

namespace engine {
class Label;
class MenuItem;
class ProgressTimer;
class Sprite;
} // namespace engine

class KorvaneGame;
class StageTimePannelLayer;

enum _gameOrder : int {
    eGameOrder_Init,       // the start animation runs
    eGameOrder_MatchWait,  // for the opponent
    eGameOrder_MatchReady, // for the start of the match
    eGameOrder_Ready,      // the player may aim
    eGameOrder_Shoot,      // no ball has landed yet
    eGameOrder_AimCancel,  // the finger is still down
    eGameOrder_Return,     // the next launch point is fixed
    eGameOrder_Collect,    // a recall or an undo
    eGameOrder_BottomBall, // items on the bottom row turn into balls
    eGameOrder_BlockDown,
    eGameOrder_Reserved10,
    eGameOrder_Pause, // a pause or shop popup holds the game
    eGameOrder_End,
};

enum _whoIsKind : int { eWhoIs_Me, eWhoIs_Enemy };

// The heads-up display, the buttons and the turn state of the turn-based game. Only ever the base of a KorvaneGame.
class GameUI : public engine::Layer {
public:
    bool init() override;
    void onKeyReleased(engine::Key key) override;

    // ---- The turn state.

    void setGameOrder(_gameOrder order) { m_nGameOrder = order; }
    void setGameOrder(engine::Ref* /*sender*/, _gameOrder order) { m_nGameOrder = order; }
    // Also brings in the aiming buttons when the order is eGameOrder_Ready.
    void setGameOrder_Callback(engine::Ref* sender, _gameOrder order);
    bool isPlayGame() const;
    // The state of the turn itself, seen through a popup that holds the game.
    _gameOrder turnState() const;
    // Fixed when the game is made.
    _gameKind gameKind() const { return m_nKind; }

    // ---- Flow.

    void MenuCallback(engine::Node* sender);
    // Does nothing while the pause popup or a result is up.
    void setGamePause();
    void gameStartAction();
    void startCallback();
    // Plays the same game again.
    void resetGameUI();
    void destroyImg(engine::Node* node);

    // ---- Scores.

    void resetClassicScore();
    void resetClearScore();
    void resetStageScore();
    void setBreakBlockScore(int score);
    // 0 in a game without a star gauge.
    int getNowStarNum() const;

    // ---- The bottom row: the aiming set, the volley set or the first turn's offer of free balls.

    void setItemUse(bool aim, bool offer, bool enable);
    void btnMoveCallback(engine::Node* menu, bool aimingSet);
    void refreshReturnBtn();
    void refreshItemNum1();
    void refreshItemNum2();
    void setItemNum1_Cooltime();
    void destroyNodeImg(engine::Node* overlay, engine::MenuItem* button);

    // ---- The network match.

    void multiMsg_Waiting();
    void delayTimeOver(float seconds);
    void initMulti_TimeGauge();
    void multiMsg_MatchInfo();
    void multiGameStart();
    void initMultiPannelInfo();
    void setMultipannelInfo(_whoIsKind who, int value);
    void setPannelBall();
    engine::Sprite* getMultiInfoImg(_whoIsKind who);
    void updateMulti_TimeGauge(float seconds);
    void stopMulti_Timer();
    // From the end of the VS card to the end of the match, also while the aim is cancelled.
    bool isMatchUnderWay() const;

    static constexpr int m_nColumnNum = 9;
    static constexpr int m_nRowNum = 10;

    // The turn at which a map's last row has entered the board.
    int m_nStockRowCount = 0;
    int m_nBreakBlockCount = 0;
    int m_nStageBlockTotal = 0;
    // What the last brick of this volley scored.
    int m_nCombo = 0;
    int m_nScore = 0;
    int m_nTurnCount = 0;
    int m_nFreeRecallCount = 1;
    float m_fBallSize = 0;

    enum AimMode { eTouch_None, eTouch_Direct, eTouch_JoyStick };
    AimMode m_nTouchMode = eTouch_None;

    float m_fTopRowY = 0;
    float m_fBottomRowY = 79.2f;

    // Nodes of the child tree; null where the game kind has none.
    engine::ProgressTimer* m_pMedalGauge = nullptr;
    engine::MenuItem* m_pPauseBtn = nullptr;
    engine::MenuItem* m_pBallChangeBtn = nullptr;
    engine::MenuItem* m_pAdItemBtn = nullptr;
    engine::MenuItem* m_pRecallBtn = nullptr;
    engine::MenuItem* m_pItem1Btn = nullptr;
    engine::MenuItem* m_pItem2Btn = nullptr;
    engine::MenuItem* m_pUndoBtn = nullptr;
    engine::KeyListener* m_pKeyListener = nullptr;

    bool m_bAimButtons = false;
    bool m_bAdItemUsed = false;
    // The free balls are on offer while this is 0.
    int m_nAdItemTurn = 0;

    // What a pause or shop popup will restore; eGameOrder_Init while there is none.
    _gameOrder m_nPrevGameOrder = eGameOrder_Init;
    _gameOrder m_nGameOrder = eGameOrder_Init;

protected:
    GameUI();

    KorvaneGame& game();
    bool isMatch() const { return m_nKind == eGameKind_Multiplay; }
    bool isClassic() const { return m_nKind == eGameKind_Classic || m_nKind == eGameKind_TodayClassic; }
    bool isStageLike() const { return m_nKind == eGameKind_Stage || m_nKind == eGameKind_Today; }

    // Moves the turn on without breaking the hold of a popup, which then restores the new state.
    void advanceTurn(_gameOrder order);
    // A moment from now, unless the game has ended by then.
    void becomeReadySoon();
    void disableVolleyButtons();
    // "Processing, please wait", over a curtain.
    void showWaitingMessage();
    // The waiting message or the VS card, with its curtain.
    void removeMatchMessage();
    // The player's score, unless the opponent was the last to hear it.
    void sendChangedScore();
    void refillClock();

private:
    bool isHeld() const;
    void sendBannerCommand() const;
    void addBackground();
    void addModeUI();
    engine::MenuItem* addHudButton(const std::string& image, int button, engine::Vec2 position);
    void press(int button);
    void pressPause();
    void pressAdItem(bool needsVideo);
    void pressItem1();
    void pressItem2();
    // Spends a held item or its price. False while the button cools down, and without either, which opens the shop.
    bool payForItem(const engine::MenuItem* button, int& held, _saveGameDataKind saveKind);
    void openShop(int tab);

    void setCommonUI();
    void setClassicUI();
    void setStageUI();
    void setTodayMissionUI();
    void setTodayMission_ClassicUI();
    void set100BallUI();
    void addRowsLeft(engine::Vec2 position, float fontSize);
    void refreshMedalGauge();
    void showVersusCard();

    bool canOfferFreeBalls() const;
    void showAimingSet();
    void showVolleySet();
    void showAdOffer(bool enable);
    void addAdItemButton();
    void hideVolleyButtons();
    void hideItemButtons();
    void showAimControls(bool shown);
    void refreshItemBadge(engine::MenuItem* button, int held, int tag);
    // A match has no shop to turn to.
    bool isOutOfReach(int held) const;

    _gameKind m_nKind;
    StageTimePannelLayer* m_pStarGauge = nullptr;
};
