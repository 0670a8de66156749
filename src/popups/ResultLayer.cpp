/*
 * Builds the layer that shows a continue offer or an end screen, and holds the pieces those
 * screens share. The public factories store what the screen needs and run an init method. When an
 * offer is over, nextResultLayer removes its panel and carries on, on the same layer, with the
 * screen that m_nNextResult names. The helpers place their pieces on m_pPanel, so setCommonUI must
 * run before them. The dimmer, the ruby panel and the refresh timer belong to the layer and
 * outlast that change.
 */
#include "popups/ResultLayer.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "menus/shopLayer.h"
#include "popups/ResultLayout.h"
#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;
using namespace result;

namespace {

constexpr float kRefreshSeconds = 0.5f;

// Chosen by the kind of the current game and not by the screen, so an offer and the end screen
// after it get the same background.
Sprite* addPanelOfMode(Node* layer) {
    switch (control().m_nGameKind) {
    case eGameKind_Today:
    case eGameKind_TodayClassic:
        return ui::addSprite(layer, kDailyPanel, {ui::windowCentre(), kZPanel});
    case eGameKind_Multiplay:
        return ui::addSprite(layer, "game/result/result_img_resultbg.webp", {ui::inWindow(0.5f, 0.45f), kZPanel});
    default:
        return ui::addSprite(layer, "190709updata/resultpopup/result_img_resultbg.webp",
                             {ui::inWindow(0.5f, 0.43f), kZPanel});
    }
}

Node* animatedFace(const std::string& name, bool loop) {
    Node* face = Node::create();
    // A plain node has no size of its own, and centreOf(face) below needs one, so it borrows that
    // of the continue image.
    face->setContentSize(ui::imageSize("game/result/result_btn_continue_0.webp"));
    face->setCascadeColorEnabled(true);
    face->setCascadeOpacityEnabled(true);
    ui::add(face, ui::animation("spine/210729_featured/" + name, name, loop), ui::centreOf(face))
        ->setSkin(getlanguageWithSpineAniName_11(name));
    return face;
}

Sprite* videoFace(bool forContinue) {
    // The language number ends the file name: for a continue in language 2 it is
    // 191205updata/continue/result_btn_continuead2.webp.
    const char* stem =
        forContinue ? "191205updata/continue/result_btn_continuead" : "190709updata/resultpopup/reward_btn_adreward";
    return Sprite::create(fmt::format("{}{}.webp", stem, bridge().m_nLanguage));
}

} // namespace

ResultLayer::ResultLayer() {
    if (bridge().m_bAdsDisabled)
        g_fMainBtnRatio = kLowMainBtnRatio;
    // On the layer, so that the offer and the end screen that follows it share one pair.
    ui::addDoubleDimmer(this);
    schedule(&ResultLayer::refreshRubyPannel, kRefreshSeconds);
}

ResultLayer::~ResultLayer() {
    // addAdButton reads this global, so it is put back here lest the height set for one screen
    // carry over to the next.
    g_fAdBtnRatio = kUsualAdBtnRatio;
}

ResultLayer* ResultLayer::createEmpty() {
    return autoreleased(new ResultLayer);
}

ResultLayer* ResultLayer::createWithClassic_continue(int turn) {
    ResultLayer* layer = createEmpty();
    layer->m_nTargetScore = turn;
    layer->initWithContinue();
    return layer;
}

ResultLayer* ResultLayer::createWithStage_continue(int stars, _gameResult result) {
    ResultLayer* layer = createEmpty();
    layer->m_nStar = stars;
    layer->m_nGameResult = result;
    layer->initWithContinue();
    return layer;
}

ResultLayer* ResultLayer::createWithNostop_continue(int stars, _gameResult result, Answer accept, Answer decline) {
    ResultLayer* layer = createWithStage_continue(stars, result);
    // Stored only after initWithContinue has run, so the offer is built while m_bNonstop is still
    // false and the answers are empty.
    layer->m_fnContinueYes = std::move(accept);
    layer->m_fnContinueNo = std::move(decline);
    layer->m_bNonstop = true;
    return layer;
}

ResultLayer* ResultLayer::createWithStageMode(int stars, _gameResult result, bool nonstop) {
    ResultLayer* layer = createEmpty();
    // Set before the screen is built, since stageTab() chooses between the stage and nonstop tabs
    // by it.
    layer->m_bNonstop = nonstop;
    layer->initWithStageMode(stars, result);
    return layer;
}

ResultLayer* ResultLayer::createWithNonstopStageMode(int stars, _gameResult result, Answer retry, Answer next,
                                                     Answer home) {
    ResultLayer* layer = createWithStageMode(stars, result, true);
    layer->m_fnRetry = std::move(retry);
    layer->m_fnNext = std::move(next);
    layer->m_fnHome = std::move(home);
    return layer;
}

ResultLayer* ResultLayer::createWith100BallMode(int score) {
    ResultLayer* layer = createEmpty();
    layer->initWith100BallMode(score);
    return layer;
}

ResultLayer* ResultLayer::createWithtTodayMission(_gameResult result) {
    ResultLayer* layer = createEmpty();
    layer->initWithtTodayMission(result);
    return layer;
}

ResultLayer* ResultLayer::createWithMultiMode(int myScore, int enemyScore, bool noRematch) {
    ResultLayer* layer = createEmpty();
    layer->initWithMultiMode(myScore, enemyScore, noRematch);
    return layer;
}

void ResultLayer::onExit() {
    // However the screen goes, the boards that its points reach are kept.
    addUncountedPoints(false);
    if (m_fnContinueYes) {
        // A video that is reported after the offer has gone must find nothing to continue.
        control().destroyRewardCallbackList();
        // The real-time game keeps its own count and only lends it to the offer; it must not price another game's.
        control().m_nContinueCount = 0;
    }
    Layer::onExit();
}

void ResultLayer::setCommonUI(int panelTag) {
    m_pPanel = addPanelOfMode(this);
    m_pPanel->setTag(panelTag);
}

void ResultLayer::initRubyPannel() {
    // The panel hangs on the layer, so the offer's may still be there when the end screen asks for
    // one.
    if (getChildByTag(kTagRubyPanel))
        return;
    // The daily modes put the panel higher, at 0.875 instead of 0.815, so m_nNextResult must be
    // set before this call.
    const bool daily = m_nNextResult == eEnd_TodayMission || m_nNextResult == eEnd_TodayClassic;
    const char* image = "game/result/result_img_rubypannelbg.webp";
    Node* panel =
        ui::addSprite(this, image, {ui::inWindow(0.72f, daily ? 0.875f : 0.815f), kZRubyPanel, kTagRubyPanel});
    ui::addButton(panel, image, eButton_Shop, buttonHandler(), ui::centreOf(panel));
    ui::addDigits(panel, ui::kSmallDigits, control().m_nRuby, kAnchorCentre,
                  {ui::at(panel, 0.58f, 0.5f), 1, kTagRubyCount});
}

void ResultLayer::refreshRubyPannel(float seconds) {
    // A button that was put up without a video wakes here once one is ready. It gets a new face
    // because disableAdButton greyed the old one. The reverse is not done: a button that is awake
    // stays awake if readiness is lost.
    if (bridge().m_bRewardAdReady && m_pAdBtn && !m_pAdBtn->isEnabled() && !m_bBusy) {
        m_pAdBtn->setNormalImage(videoFace(m_pAdBtn->getUserData() == eButton_VideoContinue));
        m_pAdBtn->setEnabled(true);
    }
    if (Node* panel = getChildByTag(kTagRubyPanel))
        ui::setNumber(panel->getChildByTag<Label>(kTagRubyCount), control().m_nRuby);
    if (auto* shop = getChildByTag<shopLayer>(kTagShop))
        shop->refreshRubyPannel(seconds);
}

void ResultLayer::nextResultLayer() {
    // In the real-time game this layer does not become the end screen; moving on is handled as a
    // press on give up.
    if (m_bNonstop) {
        press(eButton_GiveUp);
        return;
    }

    // The buttons go with the panel, while the refresh timer keeps running and would still reach
    // the old ad button through m_pAdBtn. The pointers are therefore cleared before the next
    // screen fills in those it has.
    m_pPanel->removeFromParent();
    m_pGaugeTimer = nullptr;
    m_pAdBtn = m_pCloseBtn = m_pMainBtn = nullptr;
    switch (m_nNextResult) {
    case eEnd_Classic:
        return initWithClassicMode(m_nTargetScore);
    case eEnd_Stage:
        return initWithStageMode(m_nStar, m_nGameResult);
    case eEnd_TodayMission:
        return initWithtTodayMission(m_nGameResult);
    case eEnd_TodayClassic:
        return initWithtTodayMission_Classic();
    case eEnd_None:
        return setCommonUI(kTagEndPanel);
    }
}

Vec2 ResultLayer::onPanel(float shareX, float shareY) const {
    return ui::at(m_pPanel, shareX, shareY);
}

MenuItem::Callback ResultLayer::buttonHandler() {
    return ui::handler(this, &ResultLayer::buttonCallback);
}

Node* ResultLayer::addWords(const std::string& name, float shareX, float shareY) {
    return ui::add(m_pPanel, ui::lettered(name), onPanel(shareX, shareY));
}

MenuItem* ResultLayer::addCloseButton(ButtonId id, float shareX) {
    return ui::addButton(m_pPanel, ui::kCloseImage, id, buttonHandler(), onPanel(shareX, 0.98f));
}

// Does not need the panel, as addMainButton attaches the button later. Only the normal face can
// loop; the pressed one never does.
MenuItem* ResultLayer::createMainButton(const std::string& name, ButtonId id, bool lively) {
    MenuItem* button = MenuItem::create(animatedFace(name, lively), animatedFace(name, false), buttonHandler());
    button->setUserData(id);
    return button;
}

void ResultLayer::addMainButton(MenuItem* button, float shareY) {
    m_pMainBtn = ui::addItem(m_pPanel, button, {onPanel(0.5f, shareY), 0, kTagMainMenu});
}

void ResultLayer::addAdButton(Sprite* image, ButtonId id) {
    m_pAdBtn = ui::addButton(m_pPanel, image, id, buttonHandler(), onPanel(0.5f, g_fAdBtnRatio));
    ui::greyOut(m_pAdBtn->getSelectedImage());
}

void ResultLayer::addVideoButton(ButtonId id) {
    addAdButton(videoFace(id == eButton_VideoContinue), id);
    // The button appears even without a video, grey and disabled, so that refreshRubyPannel has
    // something to wake.
    if (!bridge().m_bRewardAdReady)
        disableAdButton();
}

// Not final: unless m_bBusy is set, refreshRubyPannel enables the button again at its next tick if
// a video is ready. On a screen without an ad button this does nothing.
void ResultLayer::disableAdButton() {
    if (!m_pAdBtn)
        return;
    ui::greyOut(m_pAdBtn->getNormalImage());
    m_pAdBtn->setEnabled(false);
}
