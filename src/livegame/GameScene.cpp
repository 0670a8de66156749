/*
 * Sets up a stage and handles entering, leaving and the keys. createScene makes the layer and
 * calls SetStage, which builds the layers, HUD and physics world, then fills the board from the
 * map, and last works out what depends on the finished board. Blocks beyond the visible rows wait
 * in one queue per column. A stage with nothing to break is marked as ended and goes home after
 * its transition.
 */
#include "livegame/GameScene.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "livegame/GLESDebugDraw.h"
#include "livegame/MyUtil.h"
#include "livegame/Physics.h"
#include "livegame/Resources.h"
#include "livegame/TextManager.h"
#include "ui/Ui.h"

#include <algorithm>

namespace LiveGame {

using namespace engine;

namespace {

enum LayerZ {
    kBackgroundZ = -1,
    kFlashZ = 10,
    kFieldZ = 20,
    kFrameZ = 21,
    kLauncherZ = 31,
    kEffectLayerZ = 40,
    kUiZ = 42,
    kScoreZ = 43,
    kTutorialZ = 50,
    kDebugDrawZ = 100,
};

// These two order the children of the field layer, not those of the scene.
constexpr int kWallsZ = -10;
constexpr int kDownBarZ = -15;
constexpr int kDefaultBallCount = 50;
constexpr int kUnbeatableScore = 99999999;

} // namespace

Scene* GameScene::createScene(GameMode mode, int stage, std::shared_ptr<GameSceneListener> listener) {
    Scene* scene = Scene::create();
    if (GameScene* layer = engine::create<GameScene>()) {
        layer->SetStage(mode, stage, std::move(listener));
        scene->addChild(layer);
    }
    return scene;
}

// The listener is still null here, so SetStage has to run before the scene is entered.
GameScene::GameScene() {
    InitBlockTables();
    enableKeys();
    scheduleUpdate();
}

GameScene::~GameScene() {
    // A following scene may already have registered with the same listener; without the
    // comparison, the late end of this one would remove it.
    if (m_pListener && m_pListener->GetGameScene() == this)
        m_pListener->SetGameScene(nullptr);
}

void GameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    m_pListener->Game_init2();
    // Leaving waits for the next frame, so the scene is not changed from within its own transition
    // callback.
    if (m_bEnded)
        m_vecDeferredWork.push_back([this] { m_pListener->ChangeScene_Main(false); });
    else if (m_pMetaInfo->m_bDebugStageSkip && m_nStage != m_pMetaInfo->m_nDebugTargetStage)
        RunGameAction(GameAction::NextStage);
}

void GameScene::onExit() {
    // A shop that goes down with the scene still answers, and the pause holds timers that outlive the scene.
    m_vecPopupCallback.clear();
    OnResume();
    Layer::onExit();
}

void GameScene::onKeyReleased(Key key) {
    // Tested before the pause, so that Back still reaches OnClick_Pause while the game is paused.
    if (key == Key::Back)
        return OnClick_Pause(nullptr);
    if (IsPaused())
        return;
    // The digits are short cuts for testing the results; a phone has no such keys.
    switch (key) {
    case Key::Digit1:
        RunGameAction(GameAction::GameResult, {kResultFailed});
        break;
    case Key::Digit2:
        m_nScore = kUnbeatableScore;
        RunGameAction(GameAction::GameResult, {kResultCleared});
        break;
    case Key::Digit3:
        RunGameAction(GameAction::GameResult, {kResultUnrewarded});
        break;
    case Key::Digit4:
        RunGameAction(GameAction::GameOver);
        break;
    default:
        break;
    }
}

void GameScene::SetStage(GameMode mode, int stage, std::shared_ptr<GameSceneListener> listener) {
    m_eMode = mode;
    // Mode, stage and listener are set first because the set-up below works with them; InitObject
    // already asks the listener for language and scale.
    m_nStage = stage;
    m_pListener = std::move(listener);
    m_pListener->SetGameScene(this);
    bridge().sendFireBaseEvent(eAnalytics_NonstopEnter, {GetFireBaseStageNum()});
    control().setQuestClear(eQuestTab_Daily, eDailyQuest_PlayStage, 1);

    InitObject();
    SendFireBaseEvent(fbEventName::Game_Enter, GetFireBaseStageMode(), GetFireBaseStageNum());
    m_strStartTime = MyUtil::GetNowTime();
    // LoadMap replaces this count with the map's own, so only a stage without a map keeps the 50.
    SetBallData(kDefaultBallCount, winSize().width / 2);

    if (const auto map = FileManager::getInstance()->ReadMapFile(stage))
        LoadMap(*map);
    // Taken once the map is loaded and before any block can break, so these values describe the
    // whole stage.
    m_nStarScoreBase = GetStarScore();
    m_nMaxNormalHp = GetNormalBlockMaxHp();
    CalcDownBlockTime();
    BlockColliderCheckStart();
    Preload();
    Refresh();

    // Such a stage would count as cleared at once. It ends without a result and goes home when it has been shown.
    if (!HasBlockToBreak()) {
        log::warning("real-time stage {} has no playable map", stage);
        m_bEnded = true;
    }
}

void GameScene::InitObject() {
    // Comes first, because InitWorld hangs the walls and the bar into the field layer.
    InitLayers();
    TextManager::getInstance()->LoadTextData(m_pMetaInfo->m_vecLanguageKey.at(m_pListener->Main_GetLanguage()));
    m_pListener->Game_init();

    const Vec2 scale = m_pListener->Main_GetScale();
    setScale(scale);
    // The inverse scale cancels the one of this layer: at 0.8 the picture gets 1.25, and 0.8 *
    // 1.25 = 1, so it keeps its own size.
    ui::addSprite(this, hudImage("ingame_bg"), {ui::windowCentre(), kBackgroundZ})
        ->setScale({1 / scale.x, 1 / scale.y});
    InitHud();
    InitWorld();
}

void GameScene::InitLayers() {
    m_pLauncherLayer = addChild(Node::create(), kLauncherZ);
    m_pFieldLayer = addChild(Node::create(), kFieldZ);
    m_pBlockLayer = m_pFieldLayer->addChild(Node::create());
    m_pBallLayer = m_pFieldLayer->addChild(Node::create());
    m_pFrameLayer = addChild(Node::create(), kFrameZ);
    m_pFlashLayer = addChild(Node::create(), kFlashZ);
    m_pEffectLayer = addChild(Node::create(), kEffectLayerZ);
    m_pUiLayer = addChild(Node::create(), kUiZ);
    m_pScoreLayer = addChild(Node::create(), kScoreZ);
    m_pTutorialLayer = addChild(Node::create(), kTutorialZ);
    if (m_pMetaInfo->m_bNumberLayer)
        InitNumberLayer();
}

void GameScene::InitWorld() {
    m_pWorld = std::make_unique<b2World>(b2Vec2(0, -1));
    m_pWorld->SetContactListener(this);
    if (m_pMetaInfo->m_bDebugDraw)
        addChild(autoreleased(new GLESDebugDraw(*m_pWorld)), kDebugDrawZ);
    InitWalls();
    InitDownBar();
}

// The chain runs up the left side, across the top and down the right, and stays open below. The
// bottom line is a body of its own with its own group, so contacts can tell a landing from a
// bounce.
void GameScene::InitWalls() {
    const Size field = m_pMetaInfo->m_sizeField;
    const Vec2 corner(0, m_pMetaInfo->m_vOrigin.y);

    b2Body* walls = createBody(*m_pWorld, b2_staticBody, corner);
    addOpenChain(*walls, {{}, field.at(0, 1), field.at(1, 1), field.at(1, 0)}, kGroupWall);
    m_pWalls = m_pFieldLayer->addChild(ui::anchored(PhysicsSprite::create(), kAnchorBottomLeft), kWallsZ);
    m_pWalls->setContentSize(field);
    m_pWalls->setBody(walls);
    // The walls' sprite spans the whole field, which makes it the place to receive the touches
    // that aim.
    m_pWalls->setTouchListener({.mode = TouchMode::Share,
                                .began = [this](const Touch& touch) { return onTouchBg_Began(touch); },
                                .moved = [this](const Touch& touch) { onTouchBg_Moved(touch); }});

    addEdge(*createBody(*m_pWorld, b2_staticBody, corner), {}, field.at(1, 0), kGroupBottomLine);
}

// The bar rests out of sight, three cells and one pixel above the ceiling: with a field 1000 high
// and cells of 60, its lower edge is 1181 above the origin. It is as large as the field, so
// however far it comes down, it leaves no gap above its lower edge. Being kinematic, it is not
// pushed back by the balls that hit it.
void GameScene::InitDownBar() {
    const Size field = m_pMetaInfo->m_sizeField;
    const float restingY = m_pMetaInfo->m_vOrigin.y + field.height + 1 + 3 * m_pMetaInfo->m_sizeCell.height;
    b2Body* body = createBody(*m_pWorld, b2_kinematicBody, {0, restingY});
    addPolygon(*body, rectangle({}, field), kGroupWall);

    m_pDownBar = m_pFieldLayer->addChild(PhysicsSprite::create(hudImage("ingame_down_bar")), kDownBarZ);
    m_pDownBar->setAnchorPoint(kAnchorBottomLeft);
    m_pDownBar->setContentSize(field);
    m_pDownBar->setBody(body);
    m_pDownBar->setVisible(false);
    for (const float x : {216.0f, 503.0f})
        ui::anchored(ui::addSprite(m_pDownBar, hudImage("ingame_down_linebar"), {{x, 5}, -1}), kAnchorBottom);
}

// Everything that can appear during play is read now, so that no frame waits for the disk.
void GameScene::Preload() {
    for (const char* skeleton : {kEffectSkeleton, kUiSkeleton, kWarpSkeleton})
        ui::preloadAnimation(skeleton);
    BitmapLabel::preload(kScoreFont);
    text::measure("+0123456789", {.font = kSystemFont, .size = kBonusFontSize});
    for (std::size_t digit = 0; digit < m_vecDigitTexture.size(); ++digit)
        m_vecDigitTexture[digit] = Texture::load(imagePath("bricks/num_block_" + std::to_string(digit)));
    MeasureDigits();

    // A set, so each kind is loaded once however often it occurs. The kinds come from the board
    // and the queues, so LoadMap must have run.
    std::set<BlockKind> kinds{BlockKind::Square};
    for (const int value : GetRemainingValues())
        kinds.insert(kindOf(value));
    for (const BlockKind kind : kinds)
        PreloadBlock(kind);
}

void GameScene::LoadMap(const MapData& map) {
    m_nBallCount = map.m_nBallCount;
    SetObstacles(map.m_nHardBlockIndex);

    // The file starts with the top row, and the lowest enters first.
    for (std::size_t i = 0; i < map.m_vecValue.size(); ++i)
        m_vecColumnQueue[i % kColumns].push_front(ScaleMapValue(map.m_vecValue[i]));
    // Each column's front now holds its lowest value: of 22 values, column 3 gets numbers 3 and
    // 14, and 14 is in front. Filling starts at row 1, as a breakable block on row 0 ends the
    // game. Of 20 map rows, 14 are placed and 6 wait. An empty cell uses up its row too, which
    // keeps the gaps of the map.
    for (int column = 0; column < kColumns; ++column) {
        auto& queue = m_vecColumnQueue[column];
        for (int row = 1; row <= kEntryRow && !queue.empty(); ++row) {
            SetBlock({column, row}, queue.front());
            queue.pop_front();
        }
    }
}

void GameScene::SetObstacles(int layoutIndex) {
    const auto layouts = FileManager::getInstance()->ReadBlockHardFile();
    // An index that names no layout means a stage without obstacles.
    if (layoutIndex < 0 || layoutIndex >= std::ssize(layouts))
        return;
    std::vector<Cell> hardCells;
    for (const auto& [cell, kind] : layouts[layoutIndex]) {
        SetBlock(cell, mapValue(kind, 0));
        // Only full squares go into the list, and none from above the entry row, where no ball
        // goes.
        if (kind == BlockKind::HardSquare && cell.row <= kEntryRow)
            hardCells.push_back(cell);
    }
    SetHardBlockList(hardCells);
}

// The cap keeps the durability from spilling into the kind. A SquareDouble of 6000 would become 2
// * 10000 + 12000 = 32000, which reads as Glass with 2000; capped, it is 29999. The scale table
// covers the multi-cell bricks alone, so it is read only for them.
int GameScene::ScaleMapValue(int value) const {
    const BlockKind kind = kindOf(value);
    int factor = kind == BlockKind::SquareDouble ? 2 : 1;
    if (isMultiCell(kind))
        factor = m_pMetaInfo->m_vecBrickHpScale[brickIndex(kind)];
    return mapValue(kind, std::min(hpOf(value) * factor, kMaxHp));
}

// Counts the waiting blocks as well as those on the board. Items and obstacles do not count, nor
// does a breakable block with durability 0.
bool GameScene::HasBlockToBreak() const {
    return std::ranges::any_of(GetRemainingValues(),
                               [](int value) { return isBreakable(kindOf(value)) && hpOf(value) > 0; });
}

} // namespace LiveGame
