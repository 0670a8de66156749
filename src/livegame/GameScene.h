#pragma once

#include "engine/Layer.h"
#include "livegame/BodySprite.h"
#include "livegame/FileManager.h"
#include "livegame/GameSceneListener.h"
#include "livegame/MetaInfo.h"
#include "ui/DigitInk.h"

#include <box2d/b2_world_callbacks.h>

#include <deque>
#include <set>

class b2World;

namespace engine {
class BitmapLabel;
class ProgressTimer;
class SkeletonAnimation;
class TextLabel;
} // namespace engine

namespace LiveGame {

class MyButton;

enum class GameMode { Real, Arcade, Multiplay };

enum class GameAction {
    Shoot = 1,
    CollectBalls = 4,
    UseItem,    // argument: the Item
    GameOver,   // offers a continue
    GameResult, // argument: the StageResult
    Retry,      // argument: 0 at once, 1 after an interstitial
    NextStage,
    GoMain, // argument: passed on to ChangeScene_Main
};

// The last is reported as a success but earns nothing.
enum StageResult { kResultFailed, kResultCleared, kResultUnrewarded };

enum class fbEventName {
    NewRegistered,
    TermsPopup,
    Game_Enter,
    Game_Result,
    ItemsUse,
    Buy,
    Get,
    RubySpend,
    Game_Retry_Menu,
    Game_Retry_Popup,
    Game_Exit,
};

// One stage of the real-time game: balls stream after the finger while the blocks come down on a clock.
//
// The contact callbacks only take notes, in the records and the two refresh lists. Bodies are made, moved and destroyed
// between the physics steps, when those lists are worked off.
class GameScene : public engine::Layer, public b2ContactListener {
public:
    // A new scene that holds the layer. Stages count from 1.
    static engine::Scene* createScene(GameMode mode, int stage, std::shared_ptr<GameSceneListener> listener);

    GameScene();
    ~GameScene() override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float seconds) override;
    void onKeyReleased(engine::Key key) override;

    void BeginContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // False only when an item is refused for lack of rubies.
    bool RunGameAction(GameAction action, const std::vector<int>& arguments = {});
    // Runs one answer of the popup on screen and forgets the others.
    void ResumePopupCallback(int index);
    void ShowPopupPause();

    int GetStage() const { return m_nStage; }
    int GetScore() const { return m_nScore; }
    int GetStarScoreBase() const { return m_nStarScoreBase; }
    int GetBallCount() const { return m_nBallCount; }
    int GetBallsOut() const { return m_nBallsOut; }
    const b2World& GetWorld() const { return *m_pWorld; }
    bool IsStarted() const { return m_bStarted; }
    bool IsEnded() const { return m_bEnded; }
    bool IsPaused() const { return !m_vecPausedActionTargets.empty() || !m_setPausedTargets.empty(); }

    // The block whose anchor is the cell, or null.
    BlockSprite* GetBlock(Cell cell) const;
    // The cells, each once, and the anchors of the bricks that cover them. Without cells: every block's anchor.
    std::vector<Cell> GetBlockList(const std::vector<Cell>& cells = {}) const;
    std::vector<BallSprite*> GetBallList() const;
    // The cell's bottom-left corner; (0, 0) off the grid.
    engine::Vec2 GetBlockPos(Cell cell) const;
    engine::Vec2 GetCellCentre(Cell cell) const { return GetBlockPos(cell) + m_pMetaInfo->m_sizeCell.centre(); }
    static int GetBlockTag(Cell cell) { return cell.column * 100 + cell.row; }
    static int GetBlockDepth(Cell cell) { return cell.column - 100 * cell.row; }
    int GetBlockColorIndex(BlockKind kind, int hp) const;
    // Red at 0, through yellow, green, cyan and blue, to magenta at 1.
    static engine::Color3 GetHpColor(float ratio);
    // Removes every block, without score or effects.
    void ClearBlockList();

    // Where a durability number stands and how large it is drawn.
    struct PlacedNumber;

private:
    using Callback = std::function<void()>;
    // The block's child that holds the digits of its durability.
    static constexpr int kNumberTag = 2;
    // A brick that enters on the entry row reaches two rows higher.
    template <class T>
    using Grid = std::array<std::array<T, kEntryRow + 3>, kColumns>;

    // Which cells are spoken for while a descent is worked out.
    struct Occupancy {
        std::set<Cell> fixed;
        std::set<Cell> taken;

        void add(BlockKind kind, const std::vector<Cell>& cells) {
            (isFixed(kind) ? fixed : taken).insert(cells.begin(), cells.end());
        }
        bool holds(Cell cell) const { return fixed.contains(cell) || taken.contains(cell); }
    };

    // ---- GameScene.cpp: set-up.
    void SetStage(GameMode mode, int stage, std::shared_ptr<GameSceneListener> listener);
    void InitObject();
    void InitLayers();
    void InitNumberLayer();
    void InitWorld();
    void InitWalls();
    void InitDownBar();
    void Preload();
    void LoadMap(const MapData& map);
    void SetObstacles(int layoutIndex);
    int ScaleMapValue(int value) const;
    bool HasBlockToBreak() const;

    // ---- GameSceneFrame.cpp
    void ReceiveUpdate();
    void StepStream(float seconds);
    // The balls and blocks are drawn between their poses before and after the last step, by the share of a step that
    // the clock has run since.
    void KeepBodyPoses();
    void ShowBodiesBetweenSteps(float share);
    void AdvanceClocks(float seconds);
    float AdvanceItemClocks(float seconds);
    void EndItem(int item);
    void PlayStartBanner();

    // ---- GameSceneBalls.cpp
    bool onTouchBg_Began(const engine::Touch& touch);
    void onTouchBg_Moved(const engine::Touch& touch);
    bool AimAt(engine::Vec2 world);
    void ShotBall();
    // -1 keeps the count, or the launch point.
    void SetBallData(int count, float x);
    void SetBall(int id);
    BallSprite* GetBall(int id, bool create = false);
    void LaunchStep();
    void LaunchBall(float offset);
    void LandStrayBalls();
    bool IsInPlay(engine::Vec2 position) const;
    bool DeleteBall(int id);
    void ClearBallList();
    bool RecycleBall();
    void QueueAllBalls();
    void Refresh_BallList();
    void WarpBall(BallSprite& ball);
    int GetContactDamage(const BallData& ball) const;

    // ---- GameSceneContacts.cpp
    void HitBlock(b2Body& ballBody, BlockData& block);
    engine::Vec2 RevisionAngle(engine::Vec2 direction) const;

    // ---- GameSceneBlocks.cpp
    void InitBlockTables();
    bool SetBlock(Cell cell, int value);
    void AddBlockFixture(b2Body& body, BlockKind kind) const;
    std::vector<BlockSprite*> GetBlockSprites() const;
    // The anchor first.
    std::vector<Cell> GetCoveredCells(BlockKind kind, Cell anchor) const;
    int GetHpPerCell(BlockKind kind, int hp) const;
    int GetNormalBlockMaxHp() const;
    // The map values of all that is on the board or still waits to enter.
    std::vector<int> GetRemainingValues() const;
    int GetStarScore() const;

    // ---- GameSceneBlockLooks.cpp
    void PreloadBlock(BlockKind kind) const;
    std::string GetBlockImagePath(BlockKind kind, int colorIndex) const;
    void Refresh_BlockList();
    // A fade-in of 0 is the usual one.
    bool Refresh_Block(Cell cell, float fadeIn = 0);
    void ApplyPendingDamage(BlockSprite& block);
    void FlashBlock(const BlockSprite& block);
    void RefreshBlockImage(BlockSprite& block);
    void PlaceBlock(BlockSprite& block, float fadeIn);
    void RefreshBlockNumber(BlockSprite& block);
    engine::Node* GetNumberNode(BlockSprite& block);
    engine::Vec2 GetNumberPos(const BlockSprite& block) const;
    void ClearLayerNumber(Cell cell);

    // ---- GameSceneNumbers.cpp
    void MeasureDigits();
    std::vector<PlacedNumber> GetPlacedNumbers() const;
    void FitBlockNumbers();

    // ---- GameSceneColliders.cpp
    void SetHardBlockList(const std::vector<Cell>& cells);
    bool IsHardCell(Cell cell) const;
    void AddFrameImage(Cell corner);
    void AddFrameEdges(Cell start, Cell along, Cell across, int length);
    void SetHardBlockList_Box2dDraw(const std::vector<Cell>& gridPoints);
    void BlockColliderCheckStart();
    void BlockColliderCheck(Cell cell, bool removed);
    void ReopenCellsOf(Cell anchor);
    bool CanEnter(Cell cell, int closedSides) const;

    // ---- GameSceneDamage.cpp
    bool DamageBlock(Cell cell, int damage);
    bool DeleteBlock(Cell cell, bool withEffects);
    void ScoreBlock(const BlockSprite& block);
    void ScatterShards(const BlockSprite& block);
    void Explode(const BlockData& bomb);
    void FireLaser(BlockData& laser);
    void Strike(const std::vector<Cell>& cells, int damage);
    void PlayRowEffect(const char* name, Cell cell, int tag);
    void PlayColumnEffect(const char* name, Cell cell, int tag);
    void DropBonusBalls(const BlockData& item);
    void FloatAway(engine::Node* label, engine::Vec2 from, float seconds, int z, int tag);

    // ---- GameSceneDescent.cpp
    void CalcDownBlockTime();
    engine::Action GetBlockDownAction(engine::Action action) const;
    void DownBlock();
    void MoveBlockDown(BlockSprite& block, Occupancy& occupancy);
    int FindDrop(const BlockData& block, const Occupancy& occupancy) const;
    void EnterNextRow(Occupancy& occupancy);
    void LowerDownBar(const std::set<Cell>& fixed);
    void CheckGameOver();
    void FreezeBlock(bool frozen);
    bool CheckGameClear() const;

    // ---- GameSceneActions.cpp
    void OnClick_Item(engine::Ref* sender, int item);
    void CollectBalls();
    bool UseItem(int item);
    void ApplyItem(int item);
    void StrikeThunder();
    void ReportItemUse(int item);
    void SendToShop(Callback closed);
    void OfferContinue();
    void BuyContinue();
    int GetStarCount() const;
    int RecordStars(int stars);
    void ShowResult(int result);
    void EndStage();
    void LeaveAfterInterstitial(Callback leave);
    void StartStage(int stage);

    // ---- GameScenePause.cpp
    void OnPause();
    void OnResume();
    void ResumeAfterShopping();
    void OnClick_Pause(engine::Ref* sender);
    void OnClick_BallSelect(engine::Ref* sender);
    void QuitStage(fbEventName event, GameAction action, int argument);
    void AskToExit();

    // ---- GameSceneHud.cpp
    void InitHud();
    void InitTopBar();
    void InitStageGauge();
    void InitItemButton(int item);
    void InitLauncher();
    void Refresh();
    void RefreshLauncher();
    void RefreshItemButtons();
    void RefreshController();
    void RefreshProgress();
    void RefreshDebugLabels();
    // kItemCount when none runs.
    int GetRunningItem() const;
    void ShowWaringPanel();
    void HideWaringPanel();
    // "_kr" or "_jp" for the two languages that have art of their own, else empty.
    std::string GetArtSuffix() const;

    // ---- GameSceneTutorial.cpp
    void Refresh_Tutorial();
    int PickTutorialPage() const;

    // ---- GameSceneAnalytics.cpp
    void SendFireBaseEvent(fbEventName name, std::string a, std::string b, std::string c = {}, std::string d = {});
    void SendFireBaseEvent(fbEventName name, const std::vector<std::string>& values);
    std::string GetFireBaseStageMode() const;
    std::string GetFireBaseStageNum() const;
    // kItemCount stands for a continue.
    static std::string GetFireBaseItem(int item);

    const MetaInfo* m_pMetaInfo = MetaInfo::getInstance();
    std::shared_ptr<GameSceneListener> m_pListener;
    std::unique_ptr<b2World> m_pWorld;

    GameMode m_eMode = GameMode::Real;
    int m_nStage = 0;
    std::string m_strStartTime;
    bool m_bStarted = false;    // the start banner is over
    bool m_bFirstTouch = false; // the tip is up and waits for it
    bool m_bEffectIdle = false; // touches are taken
    bool m_bShooting = false;   // never cleared
    bool m_bEnded = false;      // never cleared
    int m_nScore = 0;
    int m_nShownScore = 0;
    int m_nStarScoreBase = 0;
    int m_nCombo = 0;
    int m_nContinueCount = 0;

    // Clocks, in seconds.
    float m_fStep = 1.0f / static_cast<float>(m_pMetaInfo->m_nStepsPerSecond);
    float m_fStepTime = 0;
    float m_fTimeScale = 1;
    float m_fPlayTime = 0;
    float m_fCollectTime = 0;
    float m_fDescentTime = 0;
    float m_fDescentInterval = 0;
    float m_fDescentMoveTime = 0;
    // Gates RevisionAngle. Nothing advances it, so balls keep the direction that the solver gives them.
    float m_fAngleFixTimer = 0;
    std::array<float, kItemCount> m_vecItemTime{};

    // A ball id goes round: ready, flying, returned (parked on the launch line), and ready again at a collection.
    std::deque<int> m_vecReadyBall;
    std::deque<int> m_vecReturnedBall;
    std::vector<int> m_vecRefreshBalls;
    // Each group leaves in one step; its entries are the balls' sideways offsets.
    std::deque<std::vector<float>> m_vecLaunchQueue;
    int m_nLaunchTick = 0;
    int m_nBallCount = 0;
    // The part of the ball count that has been launched and not yet collected.
    int m_nBallsOut = 0;
    int m_nBonusBall = 0;
    float m_fAimAngle = engine::kPi / 2;
    engine::Vec2 m_vLaunchPos;
    engine::Vec2 m_vNextLaunchPos;

    // The map values that wait above each column; the front enters next.
    std::array<std::deque<int>, kColumns> m_vecColumnQueue;
    std::vector<Cell> m_vecRefreshCells;
    // Moved blocks start to glide only while this is set.
    bool m_bDescentRefresh = false;
    // Set when a number changed its length since the numbers were last fitted beside each other.
    bool m_bNumberFitStale = false;
    // The durability that gets the strongest colour.
    int m_nMaxNormalHp = 0;
    Grid<bool> m_vecHardCell{};
    // The closed sides of each cell that balls can reach, or -1; and the anchor of what covers each cell.
    Grid<int> m_vecColliderMask{};
    Grid<Cell> m_vecCellOwner{};

    std::vector<std::pair<BlockKind, std::string>> m_vecBlockImage;
    // By brickIndex. Sizes are in cells, anchors in shares of the sprite.
    const std::vector<std::vector<Cell>>& m_vecBrickCells = m_pMetaInfo->m_vecBrickCells;
    std::vector<engine::Vec2> m_vecBrickSize;
    std::vector<engine::Vec2> m_vecBrickAnchor;
    std::vector<engine::Vec2> m_vecBrickNumberAnchor;
    std::array<engine::RefPtr<engine::Texture>, 10> m_vecDigitTexture;
    ui::DigitInk m_digitInk;
    // Plain, and while an item strengthens the balls.
    std::array<engine::RefPtr<engine::Texture>, 2> m_vecControllerTexture;

    // What OnPause stopped.
    engine::PausedNodes m_vecPausedActionTargets;
    engine::PausedNodes m_setPausedTargets;
    // The answers of the popup on screen.
    std::vector<Callback> m_vecPopupCallback;
    // Run at the start of the next frame.
    std::deque<Callback> m_vecDeferredWork;

    engine::Node* m_pFlashLayer = nullptr;
    engine::Node* m_pFieldLayer = nullptr;
    engine::Node* m_pBlockLayer = nullptr; // holds only BlockSprites, tagged by GetBlockTag
    engine::Node* m_pBallLayer = nullptr;  // holds only BallSprites, tagged by id
    engine::Node* m_pNumberLayer = nullptr;
    engine::Node* m_pFrameLayer = nullptr;
    engine::Node* m_pLauncherLayer = nullptr;
    // A cleared stage shows its result once these two are empty.
    engine::Node* m_pEffectLayer = nullptr;
    engine::Node* m_pScoreLayer = nullptr;
    engine::Node* m_pUiLayer = nullptr;
    engine::Node* m_pTutorialLayer = nullptr;

    engine::PhysicsSprite* m_pWalls = nullptr;
    engine::PhysicsSprite* m_pDownBar = nullptr;
    engine::Sprite* m_pLaunchBall = nullptr;
    engine::Sprite* m_pNextLaunchBall = nullptr;
    engine::Sprite* m_pController = nullptr;
    engine::SkeletonAnimation* m_pWarningAni = nullptr;
    engine::ProgressTimer* m_pStageGauge = nullptr;
    engine::BitmapLabel* m_pBallCountLabel = nullptr;
    engine::BitmapLabel* m_pRemainLabel = nullptr;
    engine::BitmapLabel* m_pScoreLabel = nullptr;
    std::array<engine::TextLabel*, 5> m_pDebugLabel{};
    MyButton* m_pPauseButton = nullptr;
    MyButton* m_pBallSelectButton = nullptr;
    std::array<MyButton*, kItemCount> m_vecItemButtons{};
};

} // namespace LiveGame
