/*
 * Draws one ball skin as a shop cell and answers its tap. The look follows the ownership state
 * kept by the shared game control: resetBallStage compares that state with the one last drawn and
 * rebuilds the children only when they differ. A tap reads the state afresh and, after buying or
 * picking the ball, queues an event for the cells instead of redrawing this one itself.
 */
#include "menus/ballSelectLayer.h"

#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "game/KorvaneGame.h"
#include "menus/widgets/ScrollMenu.h"
#include "ui/Ui.h"

#include <fmt/core.h>

using namespace engine;

namespace {

constexpr float kTouchMinY = 30;
constexpr int kSparkleZ = 10;

// Shares of the frame's height.
constexpr float kUpperLine = 0.68f;
constexpr float kLowerLine = 0.22f;

const char* inUseWord() {
    switch (bridge().m_nLanguage) {
    case eLanguage_Korean:
        return "사용중";
    case eLanguage_Japanese:
        return "使用中";
    default:
        return "USE";
    }
}

void pickBall(int kind) {
    control().m_nBallKind = kind;
    control().gameData_Save(eSaveKind_NowBallKind, kind);
}

// Expects a ball that is not owned yet and enough rubies for it: the kind is appended without a
// look for duplicates, and the price is not compared here.
void buyBall(int kind) {
    control().m_pGotBallArray.push_back(kind);
    pickBall(kind);
    control().addRuby(-control().getBallPrice(kind));
    control().gameData_Save(eSaveKind_GetBallList);
}

} // namespace

ballSelectLayer* ballSelectLayer::createWithBallSelect(int kind) {
    return createWith(&ballSelectLayer::initWithBallSelect, kind);
}

bool ballSelectLayer::initWithBallSelect(int kind) {
    if (!Layer::init())
        return false;
    m_nBallKind = kind;
    resetBallStage();
    return true;
}

void ballSelectLayer::resetBallStage() {
    const _ballState state = control().getHaveGotBallState(m_nBallKind);
    // The shown state starts empty, which equals no real state, so the first call always draws.
    // The exchange records the new state in the same step.
    if (std::exchange(m_nShowState, state) == state)
        return;

    removeAllChildren();
    // The old button went with the children, so this has to come first: it points m_pBallItem at a
    // new one, on which the later steps hang their parts.
    addFrame(state);
    if (state == eBallState_InUse)
        markInUse();
    else if (state == eBallState_NotOwned)
        addPrice();
    ui::add(m_pBallItem, Sprite::createWithSpriteFrameName(control().getBallName(m_nBallKind, 1)),
            ui::at(this, 0.25f, kUpperLine));
    ui::addText(m_pBallItem, fmt::format("{}mm", control().getBallSize(m_nBallKind)), 34,
                ui::at(this, 0.75f, kUpperLine));
}

void ballSelectLayer::addFrame(_ballState state) {
    const char* image = state == eBallState_NotOwned ? "shop/shop_img_notpossess.webp" : kFrameImage;
    m_pBallItem = ui::button(image, m_nBallKind, ui::handler(this, &ballSelectLayer::MenuCallback));
    ui::add(this, ScrollMenu::createwithShop({m_pBallItem}), Vec2{})->m_fTouchMinY = kTouchMinY;
    // The layer takes the button's size because the positions worked out afterwards are shares of
    // the layer.
    setContentSize(m_pBallItem->getContentSize());
}

void ballSelectLayer::markInUse() {
    m_pBallItem->setEnabled(false);
    ui::anchored(ui::addSprite(m_pBallItem, "shop/shop_img_ballframeuse.webp", Vec2{}), kAnchorBottomLeft);
    ui::addText(m_pBallItem, inUseWord(), 28, ui::at(this, 0.5f, kLowerLine));
    ui::playOnce(this, "spine/buy", "buy", {Vec2{}, kSparkleZ});
}

void ballSelectLayer::addPrice() {
    ui::addSprite(m_pBallItem, "shop/shop_img_ruby.webp", ui::at(this, 0.36f, kLowerLine));
    ui::addSprite(m_pBallItem, "shop/shop_img_salecost.webp", ui::at(this, 0.68f, kLowerLine));
}

void ballSelectLayer::MenuCallback(MenuItem*) {
    if (control().m_bInputLock)
        return;
    ui::playClick();

    switch (control().getHaveGotBallState(m_nBallKind)) {
    case eBallState_NotOwned:
        // With a price of 300, a player with 299 rubies is only sent to the ruby tab and nothing
        // is bought; with exactly 300 the purchase goes through.
        if (control().m_nRuby < control().getBallPrice(m_nBallKind))
            return control().m_pUIEventArray.push_back(eUIEvent_ShowRubyTab);
        buyBall(m_nBallKind);
        break;
    case eBallState_Owned:
        pickBall(m_nBallKind);
        break;
    case eBallState_InUse:
        return;
    }

    // A pick changes two cells, this one and that of the ball put away, so the refresh is asked
    // for through the shared event queue.
    control().m_pUIEventArray.push_back(eUIEvent_RefreshBallCells);
    // A game that is under way is told of the new ball as well.
    if (control().m_nGameKind != eGameKind_MainMenu && KorvaneGame::isInstance())
        KorvaneGame::getInstance()->setBallChange();
}
