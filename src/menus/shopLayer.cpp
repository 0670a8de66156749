/*
 * Builds the shop popup and connects it to the screen below. initWithShop lays out the parts and
 * ButtonCallback turns presses into tab changes or messages to the platform bridge, while update
 * and a timer pick up what other code leaves in the shared game control. On entering over a
 * turn-based game the shop keeps that game's order and pauses it; on leaving it undoes this,
 * unless the whole scene goes too. holdGame and releaseGame work as a pair through m_pGame and
 * m_bKeptGameOrder.
 */
#include "menus/shopLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "game/KorvaneGame.h"
#include "popups/ResultLayer.h"
#include "ui/Ui.h"

using namespace engine;

namespace {

constexpr int kRubyLabelTag = 10;
constexpr int kNoticeLabelTag = 11;
constexpr float kRubyRefreshSeconds = 0.5f;

// The Korean store requires this line on the limits of refunds.
constexpr const char* kRefundNotice = "구매 후 7일이 경과되었거나 혹은 사용 시 청약 철회가 불가능한 상품입니다.";

void resumeCountdown(Node* screen) {
    if (auto* result = dynamic_cast<ResultLayer*>(screen); result && result->m_pGaugeTimer)
        result->m_pGaugeTimer->resume();
}

// An open pause popup decides first, so its ad is asked for even in multiplayer. The banner comes
// back only outside multiplayer, for a result screen or a game in play.
void bringBackAd(const GameUI& game) {
    const bool hasBanner = control().m_nGameKind != eGameKind_Multiplay;
    if (game.getChildByTag(eTag_PauseLayer))
        bridge().JniMessage(eJni_AdMidShow);
    else if (hasBanner && (game.getChildByTag(eTag_ResultLayer) || game.isPlayGame()))
        bridge().JniMessage(eJni_AdBannerShow);
}

} // namespace

shopLayer* shopLayer::createWithShop(int tab) {
    return createWith(&shopLayer::initWithShop, tab);
}

shopLayer* shopLayer::createWithNonstop_Shop(int tab, std::function<void()> closed) {
    shopLayer* shop = createWithShop(tab);
    if (shop)
        shop->m_funcNonstopCallback = std::move(closed);
    return shop;
}

bool shopLayer::initWithShop(int tab) {
    if (!Layer::init())
        return false;
    const bool noAds = control().m_bNoAds;

    ui::addDoubleDimmer(this);
    m_pBoard = addChild(Sprite::create("shop/shop_board.webp"));
    const Size board = m_pBoard->getContentSize();
    m_pBoard->setPosition({ui::windowCentre().x, 0.51f * board.height});

    if (noAds)
        ui::addSprite(m_pBoard, "playpass/bi_playpass.webp", board.at(0.3f, 0.945f));
    else
        ui::addSprite(m_pBoard, "shop/shop_board_icon.webp", board.at(0.1f, 0.945f));
    if (!noAds && bridge().m_nLanguage == eLanguage_Korean)
        addRefundNotice();
    ui::addButton(m_pBoard, ui::kCloseImage, eButton_Close, buttonHandler(), {board.width - 40, 1.013f * board.height});
    initRubyPannel();

    initRubyTab();
    initBallTab();
    if (!noAds)
        initPackageTab();
    // A request for eShopTab_Package also ends on the rubies, so this never asks for the tab that
    // a player without ads lacks.
    showTab(tab == eShopTab_Ball ? eShopTab_Ball : eShopTab_Ruby);

    scheduleUpdate();
    schedule(&shopLayer::refreshRubyPannel, kRubyRefreshSeconds);
    return true;
}

void shopLayer::addRefundNotice() {
    const Vec2 position = ui::at(m_pBoard, 0.065f, 1.02f);
    ui::addButton(m_pBoard, "mainmenu/bt_view.webp", eButton_Notice, buttonHandler(), position);
    ui::anchored(ui::addText(m_pBoard, kRefundNotice, 16, {position + Vec2{50, 0}, 0, kNoticeLabelTag}), kAnchorLeft);
}

void shopLayer::initRubyPannel() {
    m_nRubyShown = control().m_nRuby;
    ui::addText(m_pBoard, std::to_string(m_nRubyShown), 28, {ui::at(m_pBoard, 0.855f, 0.943f), 0, kRubyLabelTag});
}

void shopLayer::refreshRubyPannel(float) {
    const int rubies = control().m_nRuby;
    // exchange stores the new count and returns the old one, so the label is rewritten only on a
    // change: with 120 shown and 150 owned it returns 120, keeps 150 and the label is set.
    if (std::exchange(m_nRubyShown, rubies) != rubies)
        ui::setNumber(m_pBoard->getChildByTag<Label>(kRubyLabelTag), rubies);
}

MenuItem::Callback shopLayer::buttonHandler() {
    return ui::handler(this, &shopLayer::ButtonCallback);
}

void shopLayer::ButtonCallback(MenuItem* sender) {
    ui::playClick();
    switch (const int id = sender->getUserData()) {
    case eButton_Close:
        return removeFromParent();
    case eButton_RubyTab:
        return showTab(eShopTab_Ruby);
    case eButton_BallTab:
        return showTab(eShopTab_Ball);
    case eButton_PackageTab:
        return showTab(eShopTab_Package);
    case eButton_Notice:
        return bridge().JniMessage(eJni_ShopNotice);
    // Product buttons carry their store index, 0 to 8, and the ids above start at 100, so the two
    // can't meet. A new product's index has to stay below 100.
    default:
        return bridge().JniMessage(eJni_Purchase, id);
    }
}

void shopLayer::update(float) {
    auto& events = control().m_pUIEventArray;
    if (events.empty())
        return;
    // Takes one event a frame, oldest first. A value that is not handled below is dropped as well.
    const int event = events.front();
    events.erase(events.begin());

    if (event == eUIEvent_ShowRubyTab)
        showTab(eShopTab_Ruby);
    else if (event == eUIEvent_RefreshBallCells)
        refreshBallCells();
}

void shopLayer::onEnter() {
    Layer::onEnter();
    if (control().m_nGameKind != eGameKind_MainMenu && KorvaneGame::isInstance())
        holdGame();
}

void shopLayer::onExit() {
    Layer::onExit();
    // When the whole scene is leaving there is nothing to go back to, and an answer would reach the next game.
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || !scene->isRunning())
        return;

    if (m_pGame)
        releaseGame();
    resumeCountdown(getParent());
    // The member is emptied before the call, so the callback can't run a second time even if it
    // leads back here.
    if (m_funcNonstopCallback && control().m_nGameKind == eGameKind_Nonstop)
        std::exchange(m_funcNonstopCallback, nullptr)();
}

void shopLayer::holdGame() {
    m_pGame = KorvaneGame::getInstance();
    bridge().JniMessage(eJni_AdBannerHide);

    // A game already at eGameOrder_Pause is held by another popup. Writing that order into
    // m_nPrevGameOrder would lose the one the game has to go back to.
    m_bKeptGameOrder = m_pGame->m_nGameOrder != eGameOrder_Pause;
    if (m_bKeptGameOrder)
        m_pGame->m_nPrevGameOrder = m_pGame->m_nGameOrder;
    // An ended game is not paused, so releaseGame doesn't find it at eGameOrder_Pause and leaves
    // it ended.
    if (m_pGame->m_nGameOrder != eGameOrder_End)
        m_pGame->setGameOrder(eGameOrder_Pause);
}

void shopLayer::releaseGame() {
    // A pause popup that came over the shop holds the turn from now on, and gives the kept state back itself.
    if (m_bKeptGameOrder && !m_pGame->getChildByTag(eTag_PauseLayer)) {
        const _gameOrder kept = std::exchange(m_pGame->m_nPrevGameOrder, eGameOrder_Init);
        // A game that has ended, or gone on, under the shop stays as it now is.
        if (m_pGame->m_nGameOrder == eGameOrder_Pause)
            m_pGame->setGameOrder(kept);
    }
    bringBackAd(*m_pGame);
}
