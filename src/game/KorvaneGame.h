#pragma once

#include "core/mapRuleInfo.h"
#include "game/BlockKind.h"
#include "game/GameUI.h"

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

#include <array>

namespace engine {
class PhysicsSprite;
class TextLabel;
} // namespace engine

class b2World;
class Block;
class BlockStock;
class guidelineLayer;
class smallGuidelineLayer;
class undoSaveGameInfo;

// The lines that a laser strikes; each is the kind of the laser item.
enum _direction { eDirection_Row = 18, eDirection_Column = 19, eDirection_Cross = 20 };

// x balls are still to be fired, the next from index y.
struct _nVec2 {
    int x = 0;
    int y = 0;
};

// The scene of every turn-based mode. It takes the mode and the stage from hGameControl when it is made.
class KorvaneGame : public GameUI, public b2ContactListener {
public:
    using Ball = engine::PhysicsSprite;

    // Makes a game when there is none, so ask isInstance first from outside a game.
    static KorvaneGame* getInstance();
    static bool isInstance();
    static void destroyInstance();
    static engine::Scene* createScene();

    bool init() override;
    void update(float seconds) override;
    void onExit() override;

    // Deals the game afresh: the same one, or the stage that hGameControl now names.
    void resetBlock();
    // Remakes every ball in the skin that is now in use.
    void setBallChange();
    void setReviewLayer();
    // Leaves for the main menu a moment later.
    void sceneChangeDelay1();

    // ---- Aiming.

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    // Lets go of the aim, if there is one, without firing.
    void dropAim();
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction);

    // ---- The volley.

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void startBallCheck();
    void stopBallCheck();
    // The recall button.
    void setBallCollect();
    void setGameEndBallCollect();
    // At the launch point, showing the next to fly and the new count.
    void addWaitingBalls(int count);
    void setBallCount(int count);
    int ballCount() const { return static_cast<int>(m_pBallArray.size()); }

    // ---- What a hit sets off.

    void removeBlock(int column, int row);
    void makeBlockPiece(Block* block);
    void addBall(int column, int row, int count);
    void boomBlock(int column, int row, _direction direction, int weight);
    // Without a bomb, and with eBlock_RowBlast, it blasts the row.
    void boomBlock_LineAll(Block* bomb, int column, int row, _blockKind kind);

    // ---- Help for the player.

    void useItem1();
    // Free balls that arrive while the player cannot aim are kept until they can.
    void useItem2(bool free);
    void setUndo();
    void setContinueGame();

    // ---- Figures.

    // True when the game is over or has just been cleared; a clear brings up the result.
    bool isEndingCheck();
    // The score that earns three stars.
    int getTargetScore() const;
    // 0 for the weakest bricks to 10 for the strongest on the board.
    int getBlockColorKind(int durability) const;
    // The size class of the board, which spaces the guides' dots: 1 in every mode of this scene, otherwise -1.
    int getBallSize();

    // ---- The network match.

    void networkUpdate(float seconds);
    void resetMultiGame();
    // Ends play; the result follows once the opponent's final score is in.
    void timeUp();

    std::unique_ptr<b2World> m_pWorld;
    // In reverse firing order. Only the last hundred fly, each standing for as many as its user data says.
    engine::RefVector<Ball> m_pBallArray;
    b2Vec2 m_vShotVelocity{0, 0};
    engine::Vec2 m_vLaunchPos;
    engine::Vec2 m_vAimTarget;
    // The weight of the balls that are back.
    int m_nArriveCount = 0;
    int m_nBallCountOffset = 0;
    engine::RefPtr<undoSaveGameInfo> m_pUndoInfo;
    guidelineLayer* m_pGuideLine = nullptr;
    smallGuidelineLayer* m_pSmallGuideLine = nullptr;
    mapRuleInfo m_pMapRule = mapRuleInfo::create();

    // By row from the bottom, then by column. The blocks are children of the scene; null is an empty cell.
    engine::Vec2 m_vCellPos[m_nRowNum][m_nColumnNum];
    Block* m_pBlock[m_nRowNum][m_nColumnNum] = {};
    std::array<engine::RefPtr<BlockStock>, m_nColumnNum> m_pBlockStock;

    // Rows generated since the last laser, and since the last double bricks.
    int m_nLaserCounter = 0;
    int m_nDoubleCounter = 0;

    // Bodies cannot be destroyed inside a step, so hits wait here until it ends: the ball, and what it touched.
    std::vector<std::pair<engine::PhysicsSprite*, engine::PhysicsSprite*>> m_vecContacts;

    // Lent for one volley, by the extra-balls item and by a descent of several rows.
    int m_nItem2BallNum = 0;
    int m_nBonusBallNum = 0;
    // Always equal to the scheduler's time scale.
    float m_fSpeed = 1;
    int m_nSpeedCheckCount = 0;
    // A ball won in this volley has yet to join the others, which holds the volley open.
    bool m_bBallAddPending = false;

private:
    KorvaneGame();
    ~KorvaneGame() override;

    // KorvaneGame.cpp
    void initGameInfo();
    void initStageSet(int rows);
    void stockFirstRows();
    void loadMapRule();
    void dealGame();
    // Removes every ball and brick and cancels all that a turn has under way.
    void clearTable();
    void resetLaunchPoint();
    void sceneChangeDelay2();
    void showResult(engine::Node* result);

    // KorvaneGameWorld.cpp
    void initBox2dWorld();
    Block* makeBox(engine::Vec2 cell, Block* block);
    void placeBlock(Block* block, int column, int row);
    // Without score or effect.
    void discardBlock(int column, int row);
    Ball* makeBall(engine::Vec2 position);
    Ball* addBallSpriteAtPosition(engine::Vec2 position);
    engine::Sprite* getBallImg() const;
    void removeAllBalls();
    void removeLastBall();
    void destroyBody(engine::PhysicsSprite* sprite);
    // From the bottom row up.
    std::vector<Block*> breakableBlocks() const;

    // KorvaneGameAim.cpp
    void initJoyStick();
    void setJoyStickMove(engine::Vec2 point);
    void resetJoyStick();
    bool isOnJoyStick(engine::Vec2 point) const;
    bool isAimFinger(const engine::Touch& touch) const;
    void aimDirectly(engine::Vec2 point);
    void aimThrough(engine::Vec2 point);
    void showBounce(engine::Vec2 position, float rotation);
    void cancelAim();
    void hideGuides();

    // KorvaneGameFlight.cpp
    void fireVolley();
    void startBall(engine::Ref* sender, _nVec2 next);
    void flashWall(int wallTag);
    void handleContacts();
    void removeContacts(engine::PhysicsSprite* sprite);
    void speedChecker(float seconds);
    void showSpeedBadge();
    void setSpeed(float speed);
    void resetSpeed();
    void ballPosCheck(float seconds);

    // KorvaneGameReturn.cpp
    void landBall(Ball* ball);
    void sendHome(Ball* ball, engine::Action way);
    void parkBall(Ball* ball);
    void checkBallAllArrive(Ball* ball);
    void endVolley();
    void returnLentBalls();
    void subtractionBall();
    bool payForRecall();
    void setGameUndoBallCollect();

    // KorvaneGameRows.cpp
    void getClassicInfo();
    void getStageInfo(int stage, bool load);
    void get100BallInfo();
    // Returns the number of breakable bricks.
    int queueMapCells();
    bool hasStock() const;
    // Fills the free cells of the row from the stocks.
    void feedRow(int row);

    // KorvaneGameTurn.cpp
    void startNextTurn();
    void nextBlock1();
    void nextBlock2();
    void setDescendBlock(engine::Ref* sender, int rows);
    void shiftRows(bool bonus);
    void slideDown(Block* block, bool bonus);
    void nextDownCheck(Block* block);
    void judgeBottomRow();
    void checkDangerRow();
    void loseGame();
    void viewWarningScreen();
    void resultCallback(float seconds);

    // KorvaneGameEffects.cpp
    void addBall_BottomInput(int column, int row, int count);
    void dropBallItem(int column, int row, int count, void (KorvaneGame::*landed)(engine::Node*));
    void addBall_BallArrive(engine::Node* copy);
    void addBall_BallArrive_BottomInput(engine::Node* copy);
    void releaseWonBalls(engine::Node* copy, float seconds, void (KorvaneGame::*arrived)(Ball*));
    void bottomInput_checkBallAllArrive(Ball* ball);
    bool areWonBallsUnderWay() const;
    void removeItemCopies();
    void reversiBlockPiece(Block* block);
    void scatterPieces(Block* block, const char* particles);
    // The ends are included, and may lie off the board.
    template <class Function>
    void forEachBlockIn(int firstColumn, int lastColumn, int firstRow, int lastRow, Function function);

    // KorvaneGameItems.cpp
    void countItemUse(const char* effect, const char* item);
    void reportItemUse(const char* item) const;
    void lendBalls(int count);
    void grantOwedBalls();
    void restoreBoard();
    void undoNextEvent();

    // KorvaneGameMatch.cpp
    bool isReadyFor(int event) const;
    void answerHandshake();
    void startMatch();
    void refreshMatchScores();
    void endMatchPlay();
    void finishMatch(_jniMessage ending);
    bool judgeOnFinalScores();
    void giveUpFinalScore(float seconds);
    void abandonMatch();
    void leftByOpponent();
    void showMatchResult();
    void showConnectionLost(_nationWord nationWord);

    // KorvaneGameScore.cpp
    void scoreBlock(Block* block);
    void setDamageNum(engine::Vec2 position, int unused, engine::Size blockSize, int value);
    void recolourBlocks();

    // Children that a volley needs too often to search a thousand balls for their tags.
    engine::WeakRef<engine::TextLabel> m_pBallCountLabel;
    std::array<engine::WeakRef<engine::Node>, 3> m_pWallFlash;

    int m_nBallSizeKind = -1;
    int m_nAimFinger = 0;
    bool m_bFreeBallsOwed = false;

    // A side judges a match only on the final scores of both; ended, it waits here for the opponent's.
    enum class MatchEnd { Playing, AwaitingScore, Over };
    MatchEnd m_eMatchEnd = MatchEnd::Playing;
};
