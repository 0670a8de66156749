/*
 * Turns taps on the HUD and the back key into actions of the game. Taps arrive in MenuCallback and
 * go on to press, which applies the input lock and the end-of-game rule before it acts on the
 * button's number. The two items are paid for through payForItem and take effect only if that
 * succeeds. The back key deals with one open popup at a time and otherwise acts as the pause
 * button.
 */
#include "game/GameUI.h"

#include "core/RunningScreens.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "engine/Director.h"
#include "game/Board.h"
#include "game/KorvaneGame.h"
#include "game/undoSaveGameInfo.h"
#include "menus/shopLayer.h"
#include "popups/PauseLayer.h"
#include "popups/ResultLayer.h"
#include "ui/Ui.h"

using namespace engine;
using namespace board;

namespace {

void countItemQuest() {
    control().setQuestClear(eQuestTab_Main, eMainQuest_UseItem, 1);
}

} // namespace

MenuItem* GameUI::addHudButton(const std::string& image, int button, Vec2 position) {
    return ui::addButton(this, image, button, ui::handler(this, &GameUI::MenuCallback), {position, kZButtons});
}

void GameUI::MenuCallback(Node* sender) {
    press(sender->getUserData());
}

void GameUI::press(int button) {
    // Comes before the click sound, so a locked press is silent too.
    if (control().m_bInputLock)
        return;
    ui::playClick();
    // The buttons are still up between a clear and its result, when there is nothing left to spend on.
    if (turnState() == eGameOrder_End && button != kButtonPause)
        return;
    switch (button) {
    case kButtonRecall:
        game().setBallCollect();
        // Both buttons go off after either one is used, so a recall and an undo cannot both be
        // started from the same showing of the volley set.
        disableVolleyButtons();
        break;
    case kButtonUndo:
        // A cloud download can bring fewer rubies than there were when the button came in.
        if (control().m_nRuby < kUndoPrice)
            return ui::setAvailable(m_pUndoBtn, false);
        countItemQuest();
        game().setUndo();
        disableVolleyButtons();
        break;
    case kButtonBallChange:
        // m_nGameOrder is meant here, not turnState: under a popup it is Pause, and the shop does
        // not open on top.
        if (m_nGameOrder == eGameOrder_Ready)
            openShop(shopLayer::eShopTab_Ball);
        break;
    case kButtonPause:
        pressPause();
        break;
    case kButtonItem1:
        pressItem1();
        break;
    case kButtonItem2:
        pressItem2();
        break;
    case kButtonAdItem:
    case kButtonFreeAdItem:
        pressAdItem(button == kButtonAdItem);
        break;
    }
}

// The button works both ways: with the pause popup up, a press does the same as the back key does
// there.
void GameUI::pressPause() {
    if (auto* pause = getChildByTag<PauseLayer>(eTag_PauseLayer))
        pause->backKeyEventCallback();
    else
        setGamePause();
}

void GameUI::setGamePause() {
    if (getChildByTag(eTag_PauseLayer) || getChildByTag(eTag_ResultLayer))
        return;
    game().dropAim();
    addChild(PauseLayer::create(), kZPause, eTag_PauseLayer);
}

void GameUI::openShop(int tab) {
    game().dropAim();
    addChild(shopLayer::createWithShop(tab), kZShop, eTag_ShopLayer);
}

void GameUI::pressAdItem(bool needsVideo) {
    // Switched off before anything else, so that a second tap cannot claim the same offer.
    ui::setAvailable(m_pAdItemBtn, false);
    if (!needsVideo) {
        bridge().delayNextItem2Use();
        return;
    }
    m_pAdItemBtn->getChildByTag(kTagAdLabel)->stopAllActions();
    bridge().m_nRewardAdKind = eRewardAd_BallAdd;
    bridge().JniMessage(eJni_RewardAd);
}

void GameUI::pressItem1() {
    const bool paid = payForItem(m_pItem1Btn, control().m_nItemNum1, eSaveKind_ItemNum1);
    // Done whether or not the payment went through, so the badge shows the count that is left and,
    // in a match, the button goes off when the next use is out of reach.
    refreshItemNum1();
    if (!paid)
        return;
    game().useItem1();
    setItemNum1_Cooltime();
    game().m_pUndoInfo->resetUndoInfo_Block();
}

void GameUI::pressItem2() {
    const bool paid = payForItem(m_pItem2Btn, control().m_nItemNum2, eSaveKind_ItemNum2);
    refreshItemNum2();
    if (!paid)
        return;
    game().useItem2(false);
    // Unlike item 1, which returns after its cool-down, this one stays off until a later change of
    // buttons enables it.
    ui::setAvailable(m_pItem2Btn, false);
    game().m_pUndoInfo->resetUndoInfo_Ball();
}

// The held count is a reference to the stored one, so it drops in place and the new value is
// saved: 3 held become 2, and no rubies are asked for. Only with none held is the price of 100
// tried.
bool GameUI::payForItem(const MenuItem* button, int& held, _saveGameDataKind saveKind) {
    countItemQuest();
    // Item 1 still wears its cool-down shade. This also stops a press that would otherwise fall
    // through to the shop.
    if (button->getChildByTag(kTagCoolDown))
        return false;
    if (held > 0) {
        control().gameData_Save(saveKind, --held);
        return true;
    }
    if (control().spendRuby(kItemPrice))
        return true;
    if (!isMatch())
        openShop(shopLayer::eShopTab_Ruby);
    return false;
}

void GameUI::onKeyReleased(Key key) {
    if (key != Key::Back || control().isLoadingLayer())
        return;
    // The popups are tried from the highest z-order down, and the short circuit makes one press
    // close just one of them.
    if (removeChildByTag(eTag_ShopLayer) || removeChildByTag(eTag_ReviewLayer))
        return;
    // In a match the notice cannot simply be closed: going back from it leaves for the main menu.
    if (isMatch() && getChildByTag(eTag_MatchNotice)) {
        leaveForMainMenu();
    } else if (removeChildByTag(eTag_MatchNotice)) {
        return;
    } else if (auto* result = getChildByTag<ResultLayer>(eTag_ResultLayer)) {
        result->backKeyCallback();
    } else if (auto* pause = getChildByTag<PauseLayer>(eTag_PauseLayer)) {
        pause->backKeyEventCallback();
    } else if (!isMatch()) {
        // Goes through press, so the input lock and the click sound apply as for a tap. In a match
        // with no popup open, the back key does nothing.
        press(kButtonPause);
    }
}
