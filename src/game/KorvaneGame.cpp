/*
 * Owns the life of the game scene: its single instance, the set-up of board and launch point, the
 * first deal, the frame step and the clearing for a new deal. init prepares the physics world,
 * then initGameInfo chooses the map rule and deals, except in a match, which is polled and dealt
 * later. resetBlock takes the same path again on the existing scene after clearTable has emptied
 * it. The turn count ties the steps together: initStageSet raises it, and in classic modes the
 * number of balls is read from it afterwards.
 */
#include "game/KorvaneGame.h"

#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "game/Block.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/guidelineLayer.h"
#include "game/undoSaveGameInfo.h"
#include "menus/ReviewLayer.h"
#include "ui/Ui.h"

#include <box2d/b2_world.h>

using namespace engine;
using namespace board;

namespace {

// Holds a reference of its own.
KorvaneGame* g_pGame = nullptr;

// The world takes one step a frame, however long the frame took.
constexpr float kStepSeconds = 0.016f;
constexpr int kVelocityIterations = 5;
constexpr int kPositionIterations = 1;

constexpr int kMapStartRows = 9;
constexpr float kMatchPollSeconds = 0.05f;

void addFrame(Node* game) {
    ui::addSprite(game, "game/game_img_frameleft.webp", kFramePositions[1]);
    ui::addSprite(game, "game/game_img_framedown.webp", {kCentreX, kFloorY});
    ui::addSprite(game, "game/game_img_frameright.webp", kFramePositions[2]);
    ui::addSprite(game, "game/game_img_frameup.webp", kFramePositions[0]);
}

void reportMode(_gameKind kind) {
    bridge().sendFireBaseEvent(eAnalytics_ModeEnter, {modeWord(kind)});
}

// Adds one to the given daily quest.
void countDailyQuest(_dailyQuest quest) {
    control().setQuestClear(eQuestTab_Daily, quest, 1);
}

} // namespace

KorvaneGame* KorvaneGame::getInstance() {
    if (!g_pGame) {
        // The pointer is set before init runs, so code reached from init that asks for the game
        // gets this one instead of making a second.
        g_pGame = new KorvaneGame;
        g_pGame->init();
    }
    return g_pGame;
}

bool KorvaneGame::isInstance() {
    return g_pGame != nullptr;
}

void KorvaneGame::destroyInstance() {
    // Cleared before anything else, so isInstance is already false while the old game is being put
    // away.
    KorvaneGame* game = std::exchange(g_pGame, nullptr);
    if (!game)
        return;
    // The game stays on screen to the end of the frame, and must not open a result for its successor meanwhile.
    game->pause();
    game->release();
}

Scene* KorvaneGame::createScene() {
    return ui::sceneWith(getInstance());
}

KorvaneGame::KorvaneGame() : m_pUndoInfo(undoSaveGameInfo::createwithUndoSaveInfo(*this)) {
    // One stock per column, made here because dealing, which starts inside init, fills them.
    for (auto& stock : m_pBlockStock)
        stock = BlockStock::create();
}

KorvaneGame::~KorvaneGame() = default;

bool KorvaneGame::init() {
    if (!GameUI::init())
        return false;
    enableTouch();
    preloadArt();
    // The world must exist before initGameInfo, which may deal bricks and balls straight away.
    initBox2dWorld();
    initGameInfo();
    initJoyStick();
    addFrame(this);
    return true;
}

void KorvaneGame::onExit() {
    GameUI::onExit();
    // The time scale belongs to the scheduler and outlives this scene, so a volley left while sped
    // up would otherwise speed up the next screen.
    resetSpeed();
    // Asked first, so that leaving the scene does not call on a singleton that is not there.
    if (hSound::isInstance())
        sound().Sound_StopBg();
    if (hGameControl::isInstance())
        control().m_nContinueCount = 0;
}

void KorvaneGame::initGameInfo() {
    for (int row = 0; row < m_nRowNum; ++row)
        for (int column = 0; column < m_nColumnNum; ++column)
            m_vCellPos[row][column] = kFirstCell + Vec2(column, row) * kCellSize;
    m_fBallSize = control().getNowBallSize();

    // The hundred-ball mode draws its map at random and uses one fixed rule, whereas the
    // stage-like modes load theirs with the stage.
    if (gameKind() == eGameKind_Ball100) {
        control().m_nStage = random::between(0, kLastDrawn100BallMap);
        m_pMapRule.setMapInfo(mapRuleInfo::createwithMapRuleInfo(100, 10, 1, 0));
    } else if (isStageLike()) {
        loadMapRule();
    }
    resetLaunchPoint();
    // A match is not dealt here, since its stage and opponent come over the network; networkUpdate
    // looks for them 20 times a second.
    if (isMatch())
        schedule(&KorvaneGame::networkUpdate, kMatchPollSeconds);
    else
        dealGame();

    m_pGuideLine = addChild(guidelineLayer::create());
    m_pSmallGuideLine = addChild(smallGuidelineLayer::create());
}

void KorvaneGame::loadMapRule() {
    // If no rule can be loaded for the stage, the default rule is used and the game still starts.
    m_pMapRule.setMapInfo(control().loadStageLv(control().m_nStage, gameKind()).value_or(mapRuleInfo::create()));
}

void KorvaneGame::resetLaunchPoint() {
    // Hundred-ball games start from a random place between 50 and 670; a draw of 0.5 gives 360.
    // Half the ball's size is added to the height, so that the ball rests on the launch line
    // whatever its skin.
    const float x = gameKind() == eGameKind_Ball100 ? 50 + 620 * random::real() : kCentreX;
    m_vLaunchPos = {x, kLaunchY + m_fBallSize / 2};
}

void KorvaneGame::dealGame() {
    // Must come before the balls, because it raises the turn count that gives their number in
    // classic modes: from 0 it becomes 1 and one ball is added, from 10 it becomes 11 and eleven
    // are. The undo record is reset last, once the board and balls are in place.
    initStageSet(isClassic() ? 1 : kMapStartRows);
    addWaitingBalls(isClassic() ? m_nTurnCount : m_pMapRule.m_nBallNum);
    m_pUndoInfo->resetUndoInfo();
}

void KorvaneGame::initStageSet(int rows) {
    m_nTurnCount += rows;
    stockFirstRows();
    if (!isMatch())
        gameStartAction();
    if (isStageLike()) {
        // Measured before feedRow draws on the stocks, so it is the full height of the map. Column
        // 0 stands for all the columns.
        m_nStockRowCount = static_cast<int>(m_pBlockStock[0]->m_pBlockArray.size());
        resetClearScore();
    }
    // Fills the top rows from the lowest of them upwards. With one row, just the top row is fed.
    for (int row = m_nRowNum - rows; row < m_nRowNum; ++row)
        feedRow(row);
    // Colours depend on the strongest brick on the board, so they are settled after the last row
    // is in.
    recolourBlocks();
}

// Also reports the mode and counts the daily quest, so dealing again through resetBlock counts
// once more. The daily mission and the match count no quest here.
void KorvaneGame::stockFirstRows() {
    const int stage = control().m_nStage;
    switch (gameKind()) {
    case eGameKind_Classic:
    case eGameKind_TodayClassic:
        getClassicInfo();
        reportMode(gameKind());
        countDailyQuest(eDailyQuest_PlayClassic);
        break;
    case eGameKind_Ball100:
        get100BallInfo();
        reportMode(gameKind());
        countDailyQuest(eDailyQuest_PlayBall100);
        break;
    case eGameKind_Stage:
        getStageInfo(stage, true);
        bridge().sendFireBaseEvent(eAnalytics_GameEnter, {std::to_string(stage)});
        countDailyQuest(eDailyQuest_PlayStage);
        break;
    case eGameKind_Today:
    case eGameKind_Multiplay:
        getStageInfo(isMatch() ? bridge().m_nMyStageSelect : stage, true);
        reportMode(gameKind());
        break;
    default:
        break;
    }
}

void KorvaneGame::update(float /*seconds*/) {
    if (control().m_nGameKind == eGameKind_MainMenu || m_nGameOrder == eGameOrder_Pause)
        return;
    // Owed balls are handed over before the step, at the first frame in which the player can aim
    // again.
    if (m_bFreeBallsOwed && m_nGameOrder == eGameOrder_Ready)
        grantOwedBalls();
    // Speeding up lengthens the step and does not add steps: at a speed of 2 the world moves on by
    // 0.032. The contacts gathered meanwhile are dealt with right after it, when bodies may be
    // destroyed.
    m_pWorld->Step(kStepSeconds * m_fSpeed, kVelocityIterations, kPositionIterations);
    handleContacts();
}

void KorvaneGame::resetBlock() {
    control().m_nContinueCount = 0;
    clearTable();
    setGameOrder(eGameOrder_Init);
    // Set before dealGame, which adds the first rows on top of it.
    m_nTurnCount = control().m_nStartTurn;
    // hGameControl may now name another stage, so its rule is read again. Other modes keep the
    // rule they have.
    if (gameKind() == eGameKind_Stage)
        loadMapRule();
    resetLaunchPoint();
    if (!isMatch())
        dealGame();
}

void KorvaneGame::clearTable() {
    stopAllActions();
    // These two are scheduled calls, which stopAllActions does not reach. Left running, they would
    // move rows or open a result on the fresh board.
    unschedule(&KorvaneGame::nextBlock2);
    unschedule(&KorvaneGame::resultCallback);
    dropAim();
    resetSpeed();
    m_nCombo = m_nScore = 0;
    m_nLaserCounter = m_nDoubleCounter = 0;
    m_nItem2BallNum = m_nBonusBallNum = 0;
    m_pUndoInfo->m_bBallSaved = false;
    removeChildrenByTag(kTagWarning);
    removeItemCopies();

    removeAllBalls();
    for (int column = 0; column < m_nColumnNum; ++column) {
        // The stocks are emptied as well, or rows of the last deal would be left over for the
        // next.
        m_pBlockStock[column]->m_pBlockArray.clear();
        for (int row = 0; row < m_nRowNum; ++row)
            discardBlock(column, row);
    }
}

void KorvaneGame::setBallChange() {
    m_fBallSize = control().getNowBallSize();
    // Just the height depends on the ball's size; the place along the line is kept.
    m_vLaunchPos.y = kLaunchY + m_fBallSize / 2;
    preloadBallArt();

    // Read before the balls are removed, since it is the size of the array that removeAllBalls
    // empties.
    const int count = ballCount();
    removeAllBalls();
    addWaitingBalls(count);
}

void KorvaneGame::setReviewLayer() {
    if (!getChildByTag(eTag_ReviewLayer))
        addChild(ReviewLayer::create(), kZReview, eTag_ReviewLayer);
}

void KorvaneGame::showResult(Node* result) {
    // An aim still held would otherwise stay open beneath the result.
    dropAim();
    addChild(result, kZResult, eTag_ResultLayer);
}

void KorvaneGame::sceneChangeDelay1() {
    // The change of scene is left to the scheduler, so that the caller, which may belong to this
    // scene, has returned before the scene is left.
    scheduleOnce(&KorvaneGame::sceneChangeDelay2, 0.01f);
}

void KorvaneGame::sceneChangeDelay2() {
    leaveForMainMenu();
}
