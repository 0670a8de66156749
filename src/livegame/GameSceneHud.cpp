/*
 * Builds the display around the board once and then brings it in line with the game's state.
 * InitHud creates the nodes and must run before Refresh, which uses them without checking. Refresh
 * reads balls, item clocks, aim and score from the scene and writes them into labels, buttons and
 * gauge; update calls it when blocks or balls have changed or the effects start or stop being
 * idle. Clicks go the other way, through callbacks to the scene's OnClick methods.
 */
#include "engine/ClippingNode.h"
#include "livegame/GameScene.h"
#include "livegame/MyButton.h"
#include "livegame/MyUtil.h"
#include "livegame/Resources.h"
#include "ui/Ui.h"

#include <fmt/core.h>

#include <algorithm>

namespace LiveGame {

using namespace engine;

namespace {

constexpr const char* kHudFont = "LiveRes/fonts/num_ingame1.fnt";
// Compared with Main_GetLanguage, so these values must match the positions in
// MetaInfo::m_vecLanguageKey.
constexpr int kKorean = 0;
constexpr int kJapanese = 2;

// Of an item button's children; each is also its z-order.
constexpr int kBadgeTag = 1;
// Higher than the badge's tag, so that the sweep is drawn over the badge.
constexpr int kSweepTag = 3;

constexpr float kButtonTintTime = 0.5f;
// Taken by the index of the debug label, so there must be at least as many places as labels.
constexpr Vec2 kDebugLabelPlaces[] = {{200, 1250}, {200, 1200}, {500, 1250}, {500, 1200}, {200, 1150}};

// Positions in the list of Game_GetSpine_StarGuage.
enum StarAsset { kStarSkeleton, kStarAtlas, kStarAnimation };

BitmapLabel* addNumber(Node* parent, Vec2 position, Vec2 anchor) {
    return ui::add(parent, ui::anchored(BitmapLabel::create("", kHudFont), anchor), position);
}

MyButton* addButton(Node* parent, const std::string& image, const std::string& disabledImage, Vec2 position,
                    std::function<void(Button*)> click) {
    MyButton* button = ui::add(parent, MyButton::create(kButtonTintTime, 0), position);
    button->loadTextures(image, {}, disabledImage);
    button->setClickCallback(std::move(click));
    return button;
}

void addPriceBadge(Node* parent, int price) {
    Sprite* badge = ui::addSprite(parent, hudImage("ingame_bt_rubybuy"), {{114, 64}, kBadgeTag, kBadgeTag});
    ui::setNumber(addNumber(badge, {50, -6}, kAnchorLeft), price);
    ui::addSprite(badge, hudImage("ingame_text_x"), {30, -6});
}

// The button swaps to its disabled picture, but the badge is a separate sprite and has to be
// greyed by shader. It must already exist, which is why InitItemButton adds it before the first
// call.
void setItemEnabled(MyButton* button, bool enabled) {
    button->setEnabled(enabled);
    button->getChildByTag<Sprite>(kBadgeTag)->setShader(enabled ? nullptr : ui::greyShader());
}

// The node must have a child, and T must be the true type of the first one, since the cast is
// unchecked.
template <class T = Node>
T* firstChild(const Node* node) {
    return static_cast<T*>(node->getChildren().front().get());
}

} // namespace

// Other languages get an empty suffix, which selects the common picture.
std::string GameScene::GetArtSuffix() const {
    const int language = m_pListener->Main_GetLanguage();
    return language == kKorean ? "_kr" : language == kJapanese ? "_jp" : "";
}

void GameScene::InitHud() {
    m_pBallSelectButton = addButton(m_pUiLayer, hudImage("ingame_top_bt_ballchange"), {}, {56, 1208},
                                    [this](Button* sender) { OnClick_BallSelect(sender); });
    m_pPauseButton = addButton(m_pUiLayer, hudImage("ingame_top_bt_pause"), {}, {664, 1208},
                               [this](Button* sender) { OnClick_Pause(sender); });
    InitTopBar();
    ui::addSprite(m_pUiLayer, hudImage("ingame_bottom"), {360, 110});
    for (int item = 0; item < kItemCount; ++item)
        InitItemButton(item);

    m_pWarningAni = SkeletonAnimation::create(std::string(kUiSkeleton) + ".json", std::string(kUiSkeleton) + ".atlas");
    // Placed at the height of row 0, and hidden until ShowWaringPanel finds a threat.
    ui::add(m_pUiLayer, m_pWarningAni, {{360, GetCellCentre({}).y}, kEffectZ})->setVisible(false);
    InitLauncher();
    // Without m_bDebugDraw no label is made, so RefreshDebugLabels may run only under the same
    // flag.
    for (std::size_t i = 0; m_pMetaInfo->m_bDebugDraw && i < m_pDebugLabel.size(); ++i)
        m_pDebugLabel[i] = ui::addText(m_pUiLayer, "", 30, kDebugLabelPlaces[i]);
}

void GameScene::InitTopBar() {
    Node* top = m_pUiLayer->addChild(Node::create(), -1);
    ui::addSprite(top, hudImage("ingame_top"), {{360, 1202}, -10});

    const std::string suffix = GetArtSuffix();
    const std::string caption = "ingame_text_line" + suffix;
    // Language art has a folder of its own, named by the suffix without its underscore: "_kr"
    // leads to 04_language/kr/ingame/ingame_text_line_kr.
    ui::addSprite(
        top, suffix.empty() ? hudImage(caption) : imagePath("04_language/" + suffix.substr(1) + "/ingame/" + caption),
        {217, 1198});
    m_pRemainLabel = addNumber(top, {236, 1198}, kAnchorLeft);
    m_pScoreLabel = addNumber(top, {515, 1198}, kAnchorRight);
    m_pStageGauge = ui::addBar(top, hudImage("ingame_top_stage_gage01"), {360, 1220});
    InitStageGauge();
}

void GameScene::InitStageGauge() {
    ui::addSprite(m_pStageGauge, hudImage("ingame_top_stage_gage00"), {ui::centreOf(m_pStageGauge), -1});
    const auto assets = m_pListener->Game_GetSpine_StarGuage();
    int tag = 0;
    for (const float ratio : m_pMetaInfo->m_vecStarRatio) {
        // The mark's tag is its position in m_vecStarRatio, by which RefreshProgress finds it. Its
        // star is added hidden, as the first child, until it is earned.
        Sprite* mark = ui::addSprite(m_pStageGauge, hudImage("ingame_top_stage_gage_star00"),
                                     {ui::at(m_pStageGauge, ratio, 1), 0, tag++});
        ui::add(mark, SkeletonAnimation::create(assets[kStarSkeleton], assets[kStarAtlas]), ui::centreOf(mark))
            ->setVisible(false);
    }
}

void GameScene::InitItemButton(int item) {
    const std::string name = "ingame_bt_item" + MyUtil::IntToString(item + 1);
    const int price = m_pMetaInfo->m_vecItemPrice[item];
    // Items count from 0 but their pictures from 1: item 1 uses ingame_bt_item2 and stands at x =
    // 93 + 178 = 271.
    MyButton* button = addButton(m_pUiLayer, hudImage(name), hudImage(name + "_off"), {93.0f + 178.0f * item, 105},
                                 [this, item](Button* sender) { OnClick_Item(sender, item); });
    addPriceBadge(button, price);
    // Brings button and badge into the same state from the start, because RefreshItemButtons acts
    // only when the button's state differs from the wanted one.
    setItemEnabled(button, false);
    m_vecItemButtons[item] = button;

    // While an item runs, a bright copy of the button spreads over the disabled one along the stencil's alpha ramp.
    Node* sweep = ui::add(button, ClippingNode::create(Sprite::create(hudImage("ingame_bt_item_effect"))),
                          {ui::centreOf(button), kSweepTag, kSweepTag});
    sweep->setVisible(false);
    addPriceBadge(ui::addSprite(sweep, hudImage(name), {{}, 1, 1}), price);
}

void GameScene::InitLauncher() {
    // RefreshController picks by a bool, so the plain picture must come first and the powered one
    // second.
    m_vecControllerTexture = {Texture::load(hudImage("ingame_bottom_controller2")),
                              Texture::load(hudImage("ingame_bottom_controller3"))};
    m_pController = m_pUiLayer->addChild(Sprite::createWithTexture(m_vecControllerTexture[0]));
    // The controller turns about this point, which RefreshController puts on m_vLaunchPos.
    m_pController->setAnchorPoint({0.5f, 0.2727f});
    const Vec2 muzzle = ui::centreOf(m_pController) + Vec2(0, 26);
    // As a child of the controller the guideline turns with the aim, and its bottom anchor keeps
    // its foot at the muzzle.
    ui::anchored(ui::addSprite(m_pController, hudImage("ingame_guideline"), {muzzle, -1}), kAnchorBottom);

    m_pLaunchBall = m_pLauncherLayer->addChild(Sprite::create());
    m_pNextLaunchBall = m_pLauncherLayer->addChild(Sprite::create());
    m_pBallCountLabel = addNumber(m_pUiLayer, {402, m_pMetaInfo->m_vOrigin.y + 9}, kAnchorBottomLeft);
    ui::anchored(ui::addSprite(m_pBallCountLabel, hudImage("ingame_text_x"), {0, 0}), {1, 0});
}

void GameScene::Refresh() {
    RefreshLauncher();
    if (m_bShooting)
        ShowWaringPanel();
    RefreshItemButtons();
    if (m_bFirstTouch)
        Refresh_Tutorial();
    RefreshController();
    if (m_eMode == GameMode::Real)
        RefreshProgress();
    if (m_pMetaInfo->m_bDebugDraw)
        RefreshDebugLabels();
}

void GameScene::RefreshLauncher() {
    // With 50 balls and 20 out the label shows 30. Once all 50 are out during a shot it goes
    // blank, while before a shot even 0 is shown.
    const int atHome = m_nBallCount - m_nBallsOut;
    const bool counted = atHome > 0 || !m_bShooting;
    m_pBallCountLabel->setString(counted ? MyUtil::IntToString(atHome) : "");
    firstChild(m_pBallCountLabel)->setVisible(counted);

    // The ball layer's children are counted as the balls made so far. With 30 of 50 made, the ball
    // at the next launch position is shown; when the last is made, the one at the current position
    // takes over.
    const bool allMade = !m_bShooting || m_nBallCount == m_pBallLayer->getChildrenCount();
    m_pLaunchBall->setVisible(allMade);
    m_pLaunchBall->setPosition(m_vLaunchPos);
    m_pNextLaunchBall->setVisible(!allMade);
    m_pNextLaunchBall->setPosition(m_vNextLaunchPos);
}

// Gives the first item whose clock still runs, or the index past the end when none does.
// RefreshItemButtons takes that as kItemCount and must test for it before using the result as an
// index.
int GameScene::GetRunningItem() const {
    const auto running = std::ranges::find_if(m_vecItemTime, [](float left) { return left > 0; });
    return static_cast<int>(running - m_vecItemTime.begin());
}

void GameScene::RefreshItemButtons() {
    const int item = GetRunningItem();
    const bool running = item != kItemCount;
    const bool enabled = m_bEffectIdle && m_bShooting && !running;
    // The sweep shows on all the buttons while any item runs, not just on the one that was bought.
    for (MyButton* button : m_vecItemButtons) {
        auto* sweep = static_cast<ClippingNode*>(button->getChildByTag(kSweepTag));
        sweep->setVisible(running);
        if (running)
            sweep->setAlphaThreshold(m_vecItemTime[item] / m_pMetaInfo->m_vecItemDuration[item]);
        if (button->isEnabled() != enabled)
            setItemEnabled(button, enabled);
    }
}

void GameScene::RefreshController() {
    const bool powered = m_vecItemTime[kItemPlusBalls1] > 0 || m_vecItemTime[kItemPlusBalls2] > 0;
    m_pController->setTexture(m_vecControllerTexture[powered].get());
    m_pController->setPosition(m_vLaunchPos);
    // The aim is in radians and the picture points straight up unturned: an aim of kPi / 2 gives 0
    // degrees, kPi / 4 gives 45.
    m_pController->setRotation(toDegrees(kPi / 2 - m_fAimAngle));
}

void GameScene::RefreshProgress() {
    // The queue of column 0 stands for the rows still to come. The other mode adds up the hit
    // points on the board and leaves out blocks that have not entered.
    int remaining = static_cast<int>(m_vecColumnQueue[0].size());
    if (m_pMetaInfo->m_bRemainShowsHp) {
        remaining = 0;
        for (const BlockSprite* block : GetBlockSprites())
            remaining += block->m_data.m_nHp;
    }
    ui::setNumber(m_pRemainLabel, remaining);
    ui::setNumber(m_pScoreLabel, m_nScore);

    // The exchange stores the new score and returns the old one, so the gauge moves only on a
    // change. The base is checked because it divides: 300 of 1200 gives 25 percent.
    if (std::exchange(m_nShownScore, m_nScore) != m_nScore && m_nStarScoreBase > 0) {
        // Ends a movement still under way, so that two do not pull the gauge at once.
        m_pStageGauge->stopAllActions();
        m_pStageGauge->runAction(act::progressTo(m_pMetaInfo->m_fGaugeTime, 100.0f * m_nScore / m_nStarScoreBase));
    }
    for (int mark = 0, earned = GetStarCount(); mark < earned; ++mark) {
        auto* star = firstChild<SkeletonAnimation>(m_pStageGauge->getChildByTag(mark));
        // A star already shown is passed over, or its animation would start again at each refresh.
        if (!star->isVisible()) {
            star->setVisible(true);
            star->setAnimation(m_pListener->Game_GetSpine_StarGuage()[kStarAnimation], false);
        }
    }
}

void GameScene::RefreshDebugLabels() {
    m_pDebugLabel[0]->setString(fmt::format("DebugTime : {}", static_cast<int>(m_fPlayTime)));
    m_pDebugLabel[1]->setString(fmt::format("TimeScale : {}", static_cast<int>(100 * m_fTimeScale)));
    m_pDebugLabel[2]->setString(fmt::format("ShotElapsedTime : {}", static_cast<int>(m_fAngleFixTimer)));
    m_pDebugLabel[3]->setString(fmt::format("Combo : {}", m_nCombo));
    m_pDebugLabel[4]->setString(fmt::format("Angle : {:.9f}", m_fAimAngle));
}

// Warns, round after round, for as long as a block is one descent from the bottom or nearer.
void GameScene::ShowWaringPanel() {
    // Row 1 counts because the next descent can bring the block to row 0, where CheckGameOver
    // looks.
    const auto threatens = [](const RefPtr<Node>& child) {
        const BlockData& data = static_cast<const BlockSprite*>(child.get())->m_data;
        return data.m_vCell.row <= 1 && !isItem(data.m_nKind);
    };
    if (m_eMode == GameMode::Multiplay || std::ranges::none_of(m_pBlockLayer->getChildren(), threatens))
        return HideWaringPanel();
    // The pause after hiding is part of the running action, so this also keeps the sound and panel
    // from starting again before the pause is over.
    if (m_pWarningAni->isVisible() || m_pWarningAni->getNumberOfRunningActions() > 0)
        return;

    m_pListener->Audio_PlayEff(kSoundWarning);
    m_pWarningAni->setVisible(true);
    m_pWarningAni->setSkin("warning" + GetArtSuffix());
    m_pWarningAni->setAnimation("warning", true);
    m_pWarningAni->runAction(
        act::sequence(act::delay(m_pMetaInfo->m_fWarningTime), act::hide(), act::delay(m_pMetaInfo->m_fWarningDelay)));
}

// Hides the panel but leaves its action running, so a threat that returns soon waits for the rest
// of the round.
void GameScene::HideWaringPanel() {
    m_pWarningAni->setVisible(false);
}

} // namespace LiveGame
