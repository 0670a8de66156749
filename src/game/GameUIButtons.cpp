/*
 * Builds the HUD's buttons and swaps the bottom row between the aiming set, the volley set and the
 * offer of free balls. setItemUse picks the set, whose show method slides buttons in or out from
 * below the screen, and btnMoveCallback enables them once a slide has ended. m_bAimButtons tells
 * that callback which set was asked for last. Prices, held items and whether this is a match
 * decide what can be pressed.
 */
#include "game/GameUI.h"

#include "core/LocalisedArt.h"
#include "core/hGameControl.h"
#include "core/hNetworkMessage.h"
#include "game/Board.h"
#include "game/GameArt.h"
#include "game/KorvaneGame.h"
#include "game/undoSaveGameInfo.h"
#include "ui/Ui.h"

using namespace engine;
using namespace board;

namespace {

constexpr float kBelowScreen = -256;
constexpr int kZCoolDown = 5;
constexpr int kZBadge = 6;

constexpr const char* kFreeRecallBadge = "game/game_img_balldownfree.webp";
constexpr const char* kPaidRecallBadge = "game/game_img_balldownruby.webp";

// Moves the button's menu. A null button is skipped.
void slide(MenuItem* button, float y, std::function<void()> done = {}) {
    if (!button)
        return;
    Node* menu = button->getParent();
    // Ends a slide still under way along with its pending callback, so two moves never pull at one
    // menu.
    menu->stopAllActions();
    Action move = act::eased(ease::quarticOut(), act::moveTo(0.1f, {menu->getPosition().x, y}));
    menu->runAction(done ? act::sequence(std::move(move), act::call(std::move(done))) : std::move(move));
}

} // namespace

void GameUI::setCommonUI() {
    // Starts below the screen and is made for every game kind, so other methods use it without a
    // null check. The undo button exists only in the classic and stage-like kinds.
    m_pRecallBtn = addHudButton(skinned("game_btn_ballreturndis"), kButtonRecall, {kCentreX, kBelowScreen});
    if (isClassic() || isStageLike())
        m_pUndoBtn = addHudButton("game/game_btn_undoitem.webp", kButtonUndo, {648, kBelowScreen});
    disableVolleyButtons();

    if (isMatch()) {
        // Only a match gives the recall button a badge. refreshReturnBtn takes a missing badge to
        // mean that there is no price to check.
        Sprite* badge = m_pRecallBtn->addChild(Sprite::create(kFreeRecallBadge), 0, kTagRecallBadge);
        badge->setPosition(ui::at(m_pRecallBtn, -0.2f, 0) + ui::at(badge, 0, 0.86f));
    } else {
        m_pBallChangeBtn = addHudButton("game/game_btn_ballchange.webp", kButtonBallChange, {72, m_fTopRowY});
    }

    const ui::Callback handler = ui::handler(this, &GameUI::MenuCallback);
    m_pItem1Btn = ui::button(skinned("game_btn_item1"), kButtonItem1, handler);
    m_pItem2Btn = ui::button(skinned("game_btn_item2"), kButtonItem2, handler);
    ui::addRow(this, {m_pItem1Btn, m_pItem2Btn}, 400, {{kCentreX, m_fBottomRowY}, kZButtons});
    refreshItemNum1();
    refreshItemNum2();
}

bool GameUI::canOfferFreeBalls() const {
    return !isMatch() && (control().m_bNoAds || bridge().m_bRewardAdReady);
}

// The offer comes first, then the volley set, then the aiming set. The enable flag counts only
// together with offer: a call for the aiming set ignores it, and if the free balls are still on
// offer it works out for itself whether their button may be switched on.
void GameUI::setItemUse(bool aim, bool offer, bool enable) {
    if (offer)
        showAdOffer(enable);
    else if (!aim)
        showVolleySet();
    else if (m_nAdItemTurn == 0 && canOfferFreeBalls())
        showAdOffer(!control().m_bNoAds && !m_bAdItemUsed);
    else
        showAimingSet();
}

void GameUI::showAimingSet() {
    if (m_pAdItemBtn)
        m_pAdItemBtn->setVisible(false);
    m_bAimButtons = true;
    // Both item buttons were laid out as one row, so moving the menu of the first brings in the
    // second as well. They are enabled not by this slide but by the callback of the recall
    // button's slide out, in hideVolleyButtons.
    slide(m_pItem1Btn, m_fBottomRowY);
    refreshItemNum1();
    refreshItemNum2();
    hideVolleyButtons();
    game().stopBallCheck();
}

void GameUI::showVolleySet() {
    if (m_pAdItemBtn)
        m_pAdItemBtn->setVisible(false);
    m_bAimButtons = false;
    hideItemButtons();
    slide(m_pRecallBtn, m_fBottomRowY, [this] { btnMoveCallback(m_pRecallBtn->getParent(), false); });
    slide(m_pUndoBtn, m_fBottomRowY);
    showAimControls(false);
    game().startBallCheck();
}

void GameUI::showAdOffer(bool enable) {
    // Made at the first offer and from then on only hidden and shown again.
    if (!m_pAdItemBtn)
        addAdItemButton();
    m_pAdItemBtn->setVisible(true);
    // Without enable the button keeps the state it has, so one that was already pressed stays
    // unavailable.
    if (enable)
        ui::setAvailable(m_pAdItemBtn, true);
    hideVolleyButtons();
    hideItemButtons();
    showAimControls(true);
}

void GameUI::addAdItemButton() {
    const bool noAds = control().m_bNoAds;
    m_pAdItemBtn = addHudButton("190709updata/firstfire/game_btn_rewarditem0.webp",
                                noAds ? kButtonFreeAdItem : kButtonAdItem, {633.6f, m_fBottomRowY});

    Sprite* label = languageWithSprite_16(noAds ? "playpass/text_free_ball" : "190709updata/firstfire/game_btn_reward");
    const Vec2 home = ui::at(m_pAdItemBtn, 0.1f, 0) + ui::at(label, 0, 0.5f);
    ui::add(m_pAdItemBtn, ui::anchored(label, kAnchorRight), {home, 0, kTagAdLabel});
    // Swings the label 7 pixels to the left and back, half a second each way, until pressAdItem
    // stops it.
    label->runAction(act::forever(act::sequence(act::moveTo(0.5f, home), act::moveTo(0.5f, home - Vec2(7, 0)))));
}

void GameUI::hideVolleyButtons() {
    slide(m_pRecallBtn, kBelowScreen, [this] { btnMoveCallback(m_pRecallBtn->getParent(), true); });
    slide(m_pUndoBtn, kBelowScreen);
    // Disabled at once, not at the end of the slide, so that neither button can be pressed on its
    // way out.
    disableVolleyButtons();
}

void GameUI::disableVolleyButtons() {
    ui::setAvailable(m_pRecallBtn, false);
    ui::setAvailable(m_pUndoBtn, false);
}

void GameUI::hideItemButtons() {
    slide(m_pItem1Btn, kBelowScreen);
    m_pItem1Btn->setEnabled(false);
    m_pItem2Btn->setEnabled(false);
}

void GameUI::showAimControls(bool shown) {
    for (const int tag : {kTagJoyStickBar, kTagJoyStickTrack})
        if (Node* part = getChildByTag(tag))
            part->setVisible(shown);
    ui::setAvailable(m_pBallChangeBtn, shown);
}

void GameUI::btnMoveCallback(Node* /*menu*/, bool aimingSet) {
    // The set may have been swapped again while the buttons were moving. A callback for the set
    // that is no longer wanted must not enable anything.
    if (aimingSet != m_bAimButtons)
        return;
    if (aimingSet) {
        m_pItem1Btn->setEnabled(!isOutOfReach(control().m_nItemNum1));
        // While m_bBallSaved is set, item 2 is left as it is, so the end of a slide does not bring
        // it back.
        if (!game().m_pUndoInfo->m_bBallSaved)
            ui::setAvailable(m_pItem2Btn, !isOutOfReach(control().m_nItemNum2));
        // The volley may have ended during the slide, and then recall and undo stay disabled.
        // turnState is used so that a popup opened meanwhile does not keep them off.
        showAimControls(true);
    } else if (turnState() == eGameOrder_Shoot || turnState() == eGameOrder_Return) {
        ui::setAvailable(m_pUndoBtn, control().m_nRuby >= kUndoPrice);
        ui::setAvailable(m_pRecallBtn, true);
        // Must come after the recall button is made available, because in a match it can disable
        // it again for want of rubies.
        refreshReturnBtn();
    }
}

void GameUI::refreshReturnBtn() {
    auto* badge = m_pRecallBtn->getChildByTag<Sprite>(kTagRecallBadge);
    if (!badge)
        return;
    // Free recalls are used before the price matters. With none left and 150 rubies, the badge
    // shows the price in grey and the button is disabled, since a recall costs 200.
    const bool free = m_nFreeRecallCount > 0;
    const bool affordable = free || control().m_nRuby >= kRecallPrice;
    badge->setTexture(free ? kFreeRecallBadge : kPaidRecallBadge);
    badge->setColor(affordable ? kWhite : kGrey);
    m_pRecallBtn->setEnabled(affordable);
}

// In a match with no item held, 99 rubies are too few and 100 are enough. In the other kinds this
// is always false, so the button stays usable and a press can open the shop.
bool GameUI::isOutOfReach(int held) const {
    return isMatch() && held < 1 && control().m_nRuby < kItemPrice;
}

void GameUI::refreshItemNum1() {
    refreshItemBadge(m_pItem1Btn, control().m_nItemNum1, kTagItem1Badge);
}

void GameUI::refreshItemNum2() {
    refreshItemBadge(m_pItem2Btn, control().m_nItemNum2, kTagItem2Badge);
}

// Rebuilds the badge from nothing, as a held count and a price are made of different sprites. It
// can only switch the button off; switching it on is left to btnMoveCallback and destroyNodeImg,
// which know when the button may be used.
void GameUI::refreshItemBadge(MenuItem* button, int held, int tag) {
    const auto place = [&](float shareX) { return ui::Place(ui::at(button, shareX, 0.26f), kZBadge, tag); };
    button->removeChildrenByTag(tag);
    if (held > 0) {
        ui::addSprite(button, "game/game_img_xmark.webp", place(0.42f));
        ui::addDigits(button, ui::kBrickDigits, held, kAnchorLeft, place(0.55f));
    } else {
        ui::addSprite(button, "game/game_img_ruby.webp", place(0.3f))->setScale(0.42f);
        ui::addDigits(button, ui::kBrickDigits, kItemPrice, {0.3f, 0.5f}, place(0.55f))->setScale(1.2f);
    }
    if (isOutOfReach(held))
        ui::setAvailable(button, false);
}

void GameUI::setItemNum1_Cooltime() {
    m_pItem1Btn->setEnabled(false);
    Sprite* shade = Sprite::create(skinned("game_btn_item1"));
    shade->setColor(kGrey);
    // The shade empties from 100 to 0 percent within a second. Its tag doubles as the cool-down
    // flag: payForItem refuses as long as a child with this tag is on the button.
    ProgressTimer* overlay = ui::add(m_pItem1Btn, ProgressTimer::createRadial(shade, {0, 0}),
                                     {ui::centreOf(m_pItem1Btn), kZCoolDown, kTagCoolDown});
    overlay->setPercentage(100);
    overlay->runAction(
        act::sequence(act::progressTo(1, 0), act::call([this, overlay] { destroyNodeImg(overlay, m_pItem1Btn); })));
}

void GameUI::destroyNodeImg(Node* overlay, MenuItem* button) {
    if (!button)
        return;
    overlay->removeFromParent();
    const int id = button->getUserData();
    // Worked out anew, because the use that began the cool-down may have taken the last item or
    // the rubies for another.
    if (id == kButtonItem1 || id == kButtonItem2)
        ui::setAvailable(button, !isOutOfReach(id == kButtonItem1 ? control().m_nItemNum1 : control().m_nItemNum2));
}
