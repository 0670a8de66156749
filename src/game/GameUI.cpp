/*
 * Builds the screen that the game kinds share, keeps the turn state and runs the start of a game.
 * gameStartAction plays the start animation over a curtain, its end calls startCallback, and that
 * makes the game ready after a short delay. While a pause or shop popup holds the game, the turn's
 * own state is in m_nPrevGameOrder, so turn logic has to read it through turnState and write it
 * through advanceTurn.
 */
#include "game/GameUI.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "core/hSound.h"
#include "engine/Director.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/KorvaneGame.h"
#include "game/StageTimePannelLayer.h"
#include "ui/Ui.h"

using namespace engine;
using namespace board;

namespace {

constexpr float kReadyDelay = 0.2f;

} // namespace

GameUI::GameUI() : m_nKind(control().m_nGameKind) {
    control().checkFullAdCount_Add();
    m_nTurnCount = control().m_nStartTurn;
    sendBannerCommand();
}

// The cast relies on each GameUI being the base of a KorvaneGame. It must not be used from the
// GameUI constructor, when the derived part does not exist yet.
KorvaneGame& GameUI::game() {
    return static_cast<KorvaneGame&>(*this);
}

void GameUI::sendBannerCommand() const {
    bridge().JniMessage(isMatch() ? eJni_AdBannerHide : eJni_AdBannerShow);
}

bool GameUI::init() {
    if (!Layer::init())
        return false;
    m_pKeyListener = enableKeys();
    addBackground();

    const std::string pauseImage = skinned("game_btn_pause");
    // Has to be set before setCommonUI, which puts the ball change button at the same height.
    m_fTopRowY = kCeilingY + 5 + ui::imageSize(pauseImage).height / 2;
    if (!isMatch())
        m_pPauseBtn = addHudButton(pauseImage, kButtonPause, {662.4f, m_fTopRowY});
    setCommonUI();
    addModeUI();
    return true;
}

void GameUI::addBackground() {
    Sprite* background = addChild(Sprite::create(ui::kBackgroundImage), kZBoard, kTagBackground);
    background->setPosition({kCentreX, background->getContentSize().height / 2});
    ui::counterScale(background);
    addChild(Sprite::create("game/game_img_board.webp"), kZBoard)->setPosition({kCentreX, kMiddleY});

    const bool noAds = control().m_bNoAds;
    Sprite* banner = Sprite::create(noAds ? "playpass/banner_title.webp" : "global/banner_zone.webp");
    const float drop = banner->getContentSize().height * (noAds ? 0.5f : 0.18f);
    ui::add(this, banner, {{kCentreX, winSize().height - drop}, kZBoard, kTagBackground});
}

void GameUI::destroyImg(Node* node) {
    if (node)
        node->removeFromParent();
}

void GameUI::setGameOrder_Callback(Ref* /*sender*/, _gameOrder order) {
    // The buttons are chosen before the state moves on. The state then goes through advanceTurn,
    // so becoming ready under a popup does not end its hold.
    if (order == eGameOrder_Ready)
        setItemUse(true, false, true);
    advanceTurn(order);
}

// Depends on the order of the enum: the states from Ready up to just before Pause count, except
// AimCancel. It reads m_nGameOrder directly, so it is false while a popup holds the game.
bool GameUI::isPlayGame() const {
    return m_nGameOrder >= eGameOrder_Ready && m_nGameOrder < eGameOrder_Pause && m_nGameOrder != eGameOrder_AimCancel;
}

// Both halves are needed: a popup node without the Pause order does not hold the game, and without
// a popup m_nPrevGameOrder is not to be read as the turn's state.
bool GameUI::isHeld() const {
    return m_nGameOrder == eGameOrder_Pause && (getChildByTag(eTag_PauseLayer) || getChildByTag(eTag_ShopLayer));
}

_gameOrder GameUI::turnState() const {
    return isHeld() ? m_nPrevGameOrder : m_nGameOrder;
}

void GameUI::advanceTurn(_gameOrder order) {
    (isHeld() ? m_nPrevGameOrder : m_nGameOrder) = order;
}

void GameUI::becomeReadySoon() {
    runAfter(kReadyDelay, [this] {
        // Checked when the delay is over, not when it begins. turnState also finds an End that was
        // stored beneath a popup.
        if (turnState() != eGameOrder_End)
            setGameOrder_Callback(this, eGameOrder_Ready);
    });
}

void GameUI::gameStartAction() {
    sound().Sound_Effect(sfx::kStart);
    m_nBreakBlockCount = 0;
    // A curtain that is already up is kept, so a restart does not darken the screen twice.
    if (!getChildByTag(kTagCurtain))
        ui::addDoubleDimmer(this, {ui::windowCentre(), kZCurtain, kTagCurtain});

    // A restart may come while the last one still plays.
    removeChildByTag(kTagStartAnimation);
    const bool portuguese = bridge().m_nLanguage == eLanguage_Portuguese;
    ui::playOnce(this, portuguese ? "spine/start_pt_br" : "spine/start", portuguese ? "start_pt_br" : "animation",
                 {ui::windowCentre(), kZStartAnimation, kTagStartAnimation}, [this] { startCallback(); });
}

void GameUI::startCallback() {
    sendBannerCommand();
    ui::setNumber(getChildByTag<Label>(kTagStageNumber), control().m_nStage);
    m_bAdItemUsed = false;
    m_nAdItemTurn = canOfferFreeBalls() ? 0 : 1;
    // Brings the offer up before the game is ready. When Ready then asks for the aiming set,
    // setItemUse shows the offer again as long as m_nAdItemTurn is 0 and free balls can be
    // offered.
    if (m_nAdItemTurn == 0)
        setItemUse(false, true, true);
    removeChildrenByTag(kTagCurtain);
    becomeReadySoon();
    if (m_pStarGauge)
        m_pStarGauge->initData(game().getTargetScore());
}

void GameUI::resetGameUI() {
    if (m_pStarGauge)
        m_pStarGauge->resetStar_Zero();
    game().resetBlock();
    resetClassicScore();
    resetClearScore();
    control().checkFullAdCount_Add();
    disableVolleyButtons();
}
